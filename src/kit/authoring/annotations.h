#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

// Hints on how an authoring tool should present a field. They only hold data: the running program never reads them.
namespace veltora {

class TypeInfo;

struct ColorHtmlPropertyAttribute {};
struct QualitySettingAttribute {};
struct QelnUniqueIdAttribute {};

/// Greys out or hides a field depending on other fields.
struct ConditionalHideAttribute {
  std::string ConditionalSourceField;
  std::string ConditionalSourceField2;
  std::vector<std::string> ConditionalSourceFields;
  std::vector<bool> ConditionalSourceFieldInverseBools;
  bool HideInInspector = false;
  bool Inverse = false;
  bool UseOrLogic = false;
  bool InverseCondition1 = false;
  bool InverseCondition2 = false;
  int enumIndex = 0;
  std::vector<int> enumIndexes;

  /// A template, so that a text literal does not turn into a bool.
  explicit ConditionalHideAttribute(std::same_as<bool> auto hide) : HideInInspector(hide) {}
  explicit ConditionalHideAttribute(std::string field, bool hide = false, bool inverse = false)
      : ConditionalHideAttribute(std::move(field), 0, hide, inverse) {}
  ConditionalHideAttribute(std::string field, int index, bool hide = false, bool inverse = false)
      : ConditionalSourceField(std::move(field)), HideInInspector(hide), Inverse(inverse), enumIndex(index) {}
  ConditionalHideAttribute(std::vector<std::string> fields, bool hide, bool inverse)
      : ConditionalHideAttribute(std::move(fields), {}, {}, hide, inverse) {}
  ConditionalHideAttribute(std::vector<std::string> fields, std::vector<bool> inversions, bool hide, bool inverse)
      : ConditionalHideAttribute(std::move(fields), {}, std::move(inversions), hide, inverse) {}
  ConditionalHideAttribute(std::vector<std::string> fields, std::vector<int> indexes, std::vector<bool> inversions,
                           bool hide, bool inverse)
      : ConditionalSourceFields(std::move(fields)),
        ConditionalSourceFieldInverseBools(std::move(inversions)),
        HideInInspector(hide),
        Inverse(inverse),
        enumIndexes(std::move(indexes)) {}
};

struct EnumFlagsAttribute {
  std::string name;
};

struct EnumSwitchTargetPropertyAttribute {
  std::string enumName;
  std::vector<std::string> targetProperties;
};

struct SceneNameAttribute {
  bool enableOnly = false;
  bool useFullPath = false;
  int selectedValue = 0;
};

/// Offers the files of the read-only data folder.
struct StreamingAssetsAttribute {
  int selectedValue = 0;
  bool folderOnly = false;
  std::string filter;
  std::string ignoreFile = ".meta;.DS_Store";

  explicit StreamingAssetsAttribute(std::string offered) : filter(std::move(offered)) {}
  StreamingAssetsAttribute(bool foldersOnly, std::string offered, std::string ignored)
      : folderOnly(foldersOnly), filter(std::move(offered)), ignoreFile(std::move(ignored)) {}
};

struct QelnArrayToolsAttribute {
  enum class ArrayOption { Default, DisplayShortIndex, HideIndex };
  ArrayOption options = ArrayOption::Default;
};

/// Offers the built-in resources of a type, or their folders.
struct QelnResourceFieldAttribute {
  bool folderOnly = false;
  const TypeInfo* resourceType = nullptr;

  explicit QelnResourceFieldAttribute(const TypeInfo& objetType) : resourceType(&objetType) {}
  explicit QelnResourceFieldAttribute(bool showFolderOnly) : folderOnly(showFolderOnly) {}
};

struct QelnTextBlockAttribute {
  float minSize = 0;
  float maxSize = 0;
};

/// The height of a multi-line text box.
struct VeltoraTextAreaAttribute {
  int minLines = 3;
  int maxLines = 3;
};

}  // namespace veltora
