#pragma once

#include <deque>
#include <map>

#include "data/snapshots/data_sets.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps snapshots of a data set in memory, as a queue and in named slots.
class SerializedDataSetSaveBehaviour final : public Component {
 public:
  Ref<SerializableDataSet> data;

  void Push();
  /// Restores the *oldest* snapshot of the queue and forgets it.
  void Pop();
  /// Empties the queue; the slots stay.
  void Clear() { saveHistory_.clear(); }

  // Content relies on these two names, although each says the opposite of what it does.
  /// Restores the data from a slot.
  void SaveToSlot(const std::string& slotName);
  /// Stores the data in a slot.
  void RestoreSlot(const std::string& slotName);
  void ClearSlot(const std::string& slotName);

  static void Describe(TypeBuilder<SerializedDataSetSaveBehaviour>& type);

 private:
  bool RequireSlot(const std::string& slotName) const;

  std::deque<std::string> saveHistory_;
  std::map<std::string, std::string> mSlot_;
};

}  // namespace veltora
