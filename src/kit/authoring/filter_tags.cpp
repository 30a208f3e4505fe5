/*
 * Lists the fields of the filter tag types for the type builder; nothing here checks that the
 * values of a tag suit its type or that an item's name matches a described tag.
 */
#include "kit/authoring/filter_tags.h"

#include "engine/core/type_builder.h"

namespace veltora {

void FilterTagDescription::Describe(TypeBuilder<FilterTagDescription>& type) {
  type.Fields(FIELD(tagName), FIELD(tagType), FIELD(stringValueList));
}

void VeltoraFilterAsset::Describe(TypeBuilder<VeltoraFilterAsset>& type) {
  type.Fields(FIELD(filterGroupName), FIELD(tagsDescriptionList));
}

void FilterTagItem::Describe(TypeBuilder<FilterTagItem>& type) {
  type.Fields(FIELD(tagName), FIELD(stringValueList), FIELD(booleanValue), FIELD(numericValue), FIELD(numericRange));
}

void FilterTagList::Describe(TypeBuilder<FilterTagList>& type) { type.Fields(FIELD(filterGroup), FIELD(tagsList)); }

}  // namespace veltora
