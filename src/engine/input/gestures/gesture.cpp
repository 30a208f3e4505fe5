/*
 * Tracks the pointers held by one gesture and turns them into hooks for derived classes. The first
 * landing calls OnFirstPointer, each Follow remeasures before OnFollow, and both the last lift and
 * Cancel end in Finish.
 */
#include "engine/input/gestures/gesture.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/render/screen/screen.h"

namespace veltora {

void Gesture::Describe(TypeBuilder<Gesture>& type) { type.Operations(OPERATION(Cancel)); }

Vec2 Gesture::NormalizedScreenPosition() const { return position_ / Vec2(Slot<Screen>().Size()); }

Vec2 Gesture::PreviousNormalizedScreenPosition() const { return previousPosition_ / Vec2(Slot<Screen>().Size()); }

void Gesture::Cancel() {
  if (!pointers_.empty()) Finish(false);
}

void Gesture::Take(const Pointer& pointer) {
  pointers_.push_back(&pointer);
  landings_.push_back(pointer.position);
  MeasureCentroid();
  if (pointers_.size() > 1) return;
  hit_ = pointer.pressHit;
  farthest_ = 0;
  OnFirstPointer();
}

void Gesture::Follow() {
  for (std::size_t i = 0; i < pointers_.size(); ++i) {
    // Only grows until the next first pointer: a finger that goes 40 pixels out and comes back
    // still leaves 40.
    farthest_ = std::max(farthest_, glm::distance(landings_[i], pointers_[i]->position));
  }
  MeasureCentroid();
  OnFollow();
}

void Gesture::Drop(const Pointer& pointer, bool released) {
  const auto held = std::ranges::find(pointers_, &pointer);
  if (held == pointers_.end()) return;
  if (pointers_.size() == 1) return Finish(released);
  // The index comes from `held`, so this goes before the erase that invalidates it. Follow pairs
  // both lists by index.
  landings_.erase(landings_.begin() + (held - pointers_.begin()));
  pointers_.erase(held);
  MeasureCentroid();
}

void Gesture::Finish(bool released) {
  // A listener called from OnLastPointer may cancel this gesture again; that nested call does
  // nothing.
  if (finishing_) return;
  const ScopedFlag finishing(finishing_);
  OnLastPointer(released);
  pointers_.clear();
  landings_.clear();
}

void Gesture::MeasureCentroid() {
  position_ = previousPosition_ = {};
  for (const Pointer* pointer : pointers_) {
    position_ += pointer->position / static_cast<float>(pointers_.size());
    previousPosition_ += pointer->previousPosition / static_cast<float>(pointers_.size());
  }
}

}  // namespace veltora
