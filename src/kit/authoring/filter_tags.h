#pragma once

#include "engine/core/asset.h"
#include "kit/values/ranges.h"

// Tags that authors attach to content. They only hold data.
namespace veltora {

struct FilterTagDescription {
  enum class FilterTagType { StringSingleTag, StringMultiTag, BooleanTag, FloatTag, FloatRangeTag };

  std::string tagName;
  FilterTagType tagType = FilterTagType::StringSingleTag;
  std::vector<std::string> stringValueList;

  static void Describe(TypeBuilder<FilterTagDescription>& type);
};

/// The tags that one group offers.
class VeltoraFilterAsset final : public DataAsset {
 public:
  std::string filterGroupName = "filterGroupName";
  std::vector<FilterTagDescription> tagsDescriptionList;

  static void Describe(TypeBuilder<VeltoraFilterAsset>& type);
};

struct FilterTagItem {
  std::string tagName;
  std::vector<std::string> stringValueList;
  bool booleanValue = false;
  float numericValue = 0;
  RangeFloat numericRange;

  static void Describe(TypeBuilder<FilterTagItem>& type);
};

/// The values that something has for the tags of one group.
struct FilterTagList {
  std::string filterGroup;
  std::vector<FilterTagItem> tagsList;

  static void Describe(TypeBuilder<FilterTagList>& type);
};

}  // namespace veltora
