#pragma once

#include "engine/ui/controls/track_control.h"

namespace veltora {

class Scrollbar : public TrackControl {
 public:
  Scrollbar() { tabStop = false; }

  /// 0..1. A vertical bar usually runs `BottomToTop`, so that 1 is the top.
  float Value() const { return value_; }
  void SetValue(float value);
  /// The part of the content that shows: 1 when all of it does.
  float Size() const { return size_; }
  void SetSize(float size);

  static void Describe(TypeBuilder<Scrollbar>& type);

 private:
  float HandlePosition() const override;
  void MoveHandleTo(float position) override;
  void StepBy(int steps) override { SetValue(value_ + static_cast<float>(steps) * 0.1f); }
  void PlaceParts() override;
  /// However long the content, the handle stays large enough to take hold of.
  float HandleSize() const { return Clamp(size_, 0.08f, 1); }

  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace veltora
