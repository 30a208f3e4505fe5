/*
 * Stores snapshots of a data set as JSON text, either in a queue or under slot names. Each one is
 * written out in full when taken, so later changes to the data do not alter it.
 */
#include "data/snapshots/serialized_data_set_save_behaviour.h"

#include "engine/core/type_builder.h"

namespace veltora {

void SerializedDataSetSaveBehaviour::Describe(TypeBuilder<SerializedDataSetSaveBehaviour>& type) {
  type.Fields(FIELD(data));
  type.Operations(OPERATION(Push), OPERATION(Pop), OPERATION(Clear), OPERATION(SaveToSlot), OPERATION(RestoreSlot),
                  OPERATION(ClearSlot));
}

void SerializedDataSetSaveBehaviour::Push() { saveHistory_.push_back(data->Serialize().Write()); }

void SerializedDataSetSaveBehaviour::Pop() {
  if (saveHistory_.empty()) return;
  // The text is moved out before pop_front destroys its element. After two pushes, the first Pop
  // restores the first snapshot and the next Pop the second.
  const std::string oldest = std::move(saveHistory_.front());
  saveHistory_.pop_front();
  data->Deserialize(oldest);
}

void SerializedDataSetSaveBehaviour::SaveToSlot(const std::string& slotName) {
  // RequireSlot has to come first, because at() throws for a name that is not stored.
  if (RequireSlot(slotName)) data->Deserialize(mSlot_.at(slotName));
}

void SerializedDataSetSaveBehaviour::RestoreSlot(const std::string& slotName) {
  // Replaces an earlier snapshot under the same name.
  mSlot_.insert_or_assign(slotName, data->Serialize().Write());
}

void SerializedDataSetSaveBehaviour::ClearSlot(const std::string& slotName) {
  if (RequireSlot(slotName)) mSlot_.erase(slotName);
}

bool SerializedDataSetSaveBehaviour::RequireSlot(const std::string& slotName) const {
  if (mSlot_.contains(slotName)) return true;
  LogWarning("Slot does not exits : {}", slotName);
  return false;
}

}  // namespace veltora
