#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace veltora {

/// Holds all class-wide state and every engine service of one run, so that quitting leaves nothing behind.
/// The application owns one. A test of code that needs no scene can simply put one on its stack.
class SlotStore {
 public:
  /// Becomes the current store until it is destroyed.
  SlotStore();
  /// Destroys the slots, newest first. One that is asked for after its turn is made afresh and destroyed again.
  ~SlotStore();
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;

  static std::size_t NewIndex();
  static void* Find(std::size_t index);
  /// Throws when no store exists.
  static void* Keep(std::size_t index, std::shared_ptr<void> value);

 private:
  SlotStore* previous_;
  std::vector<std::shared_ptr<void>> values_;
  std::vector<std::size_t> creationOrder_;
};

template <class T>
std::size_t SlotIndex() {
  static const std::size_t index = SlotStore::NewIndex();
  return index;
}

/// The running application's `T`, or null when nothing has asked for it yet.
template <class T>
T* FindSlot() {
  return static_cast<T*>(SlotStore::Find(SlotIndex<T>()));
}

/// The running application's one `T`, made on first use. Main thread only. Use it in place of a static variable.
template <class T>
T& Slot() {
  if (T* value = FindSlot<T>()) return *value;
  return *static_cast<T*>(SlotStore::Keep(SlotIndex<T>(), std::make_shared<T>()));
}

}  // namespace veltora
