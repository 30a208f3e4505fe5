/*
 * Links the living stores into a stack and sends lookups to the innermost one only. Indices are
 * process-wide, so the same index serves each store in turn.
 */
#include "engine/core/slots.h"

#include <atomic>
#include <utility>

#include "engine/core/log.h"

namespace veltora {
namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the innermost store
SlotStore* current = nullptr;

}  // namespace

SlotStore::SlotStore() : previous_(std::exchange(current, this)) {}

SlotStore::~SlotStore() {
  while (!creationOrder_.empty()) {
    // The slot is emptied and its index popped before the value dies, so a destructor that asks
    // for it again adds a fresh entry, which the loop takes next.
    const std::shared_ptr<void> newest = std::move(values_[creationOrder_.back()]);
    creationOrder_.pop_back();
  }
  current = previous_;
}

std::size_t SlotStore::NewIndex() {
  static std::atomic<std::size_t> next = 0;
  return next++;
}

void* SlotStore::Find(std::size_t index) {
  return current && index < current->values_.size() ? current->values_[index].get() : nullptr;
}

void* SlotStore::Keep(std::size_t index, std::shared_ptr<void> value) {
  if (!current) throw Error("No application is running");
  if (index >= current->values_.size()) current->values_.resize(index + 1);
  current->values_[index] = std::move(value);
  current->creationOrder_.push_back(index);
  return current->values_[index].get();
}

}  // namespace veltora
