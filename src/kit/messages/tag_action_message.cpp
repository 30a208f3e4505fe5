/*
 * Evaluates a two-level boolean expression over named flags: an or over groups, each of them an
 * and over tags, with an optional inversion at each level. The flags live in one table in a slot,
 * which the components share. Setting or clearing flags touches only that table; a result is
 * raised when DoTest runs.
 */
#include "kit/messages/tag_action_message.h"

#include <algorithm>
#include <map>

#include "engine/core/type_builder.h"

namespace veltora {
namespace {

struct TagTable {
  std::map<std::string, bool> values;
};

}  // namespace

void TagActionMessage::TagItem::Describe(TypeBuilder<TagItem>& type) {
  type.Fields(FIELD(tagName), FIELD(invert));
  type.Shorthand("tagName");
}

void TagActionMessage::TagAndOp::Describe(TypeBuilder<TagAndOp>& type) {
  type.Fields(FIELD(andOpList), FIELD(invert));
  type.Shorthand("andOpList");
}

void TagActionMessage::TagOrOp::Describe(TypeBuilder<TagOrOp>& type) {
  type.Fields(FIELD(orOpList), FIELD(invert));
  type.Shorthand("orOpList");
}

void TagActionMessage::Describe(TypeBuilder<TagActionMessage>& type) {
  type.Fields(FIELD(operation), FIELD(testOnEnable), FIELD(onTestResult));
  type.Operations(OPERATION(DoTest), OPERATION(SetTagValueOn), OPERATION(SetTagValueOff), OPERATION(ClearAllTag));
}

// Comparing with `invert` flips the result when it is set, so an inverted tag that was never set
// counts as true.
bool TagActionMessage::TagItem::GetValue() const { return GetTagValue(tagName) != invert; }
bool TagActionMessage::TagAndOp::GetValue() const {
  // An empty group is true before the inversion, and so false when inverted.
  return std::ranges::all_of(andOpList, &TagItem::GetValue) != invert;
}
bool TagActionMessage::TagOrOp::GetValue() const {
  // Without groups the result is false, or true when inverted.
  return std::ranges::any_of(orOpList, &TagAndOp::GetValue) != invert;
}

bool TagActionMessage::GetTagValue(const std::string& tagName) {
  const auto& values = Slot<TagTable>().values;
  // A lookup with find adds no entry for an unknown tag, as operator[] would.
  const auto found = values.find(tagName);
  return found != values.end() && found->second;
}

void TagActionMessage::sSetTagValue(const std::string& tagName, bool value) {
  Slot<TagTable>().values[tagName] = value;
}
void TagActionMessage::sClearAllTag() { Slot<TagTable>().values.clear(); }

void TagActionMessage::OnEnabled() {
  if (testOnEnable) DoTest();
}

}  // namespace veltora
