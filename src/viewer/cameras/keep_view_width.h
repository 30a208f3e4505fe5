#pragma once

#include "engine/core/geometry.h"
#include "engine/scene/component.h"

namespace veltora {

class Rectangle;

/// Widens its camera's field of view on a narrow screen, so that what was framed for a wide one stays in sight.
/// It takes charge of the field of view, starting from the authored one.
///
/// Given an `area`, a rectangle of an overlay interface, it frames for that part of the screen instead: the view is
/// centred there, and what the authored view showed from top to bottom fits its height (or its width, by the same rule
/// of the narrowest shape). Panels beside the area then hide nothing of what the camera looks at. Each of the
/// `covers` that is shown takes its side of the area away, the side across which more of the area is left, and the
/// view glides to the new framing.
class KeepViewWidth final : public Component {
 public:
  float narrowestAspect = 1;  ///< Narrower views show as much from left to right as one of this shape does.
  Ref<Rectangle> area;
  std::vector<Ref<Rectangle>> covers;
  float gap = 12;          ///< Kept between a cover and the view, in screen pixels.
  float glideTime = 0.4f;  ///< Seconds in which the view moves to its new place after a cover shows or hides.
  /// Kept over the part of the screen that the view is framed for, so that what lies on the view, such as the
  /// labels of its points, can keep out from under the covers too. It fills its parent but for offsets.
  Ref<Rectangle> framedArea;

  static void Describe(TypeBuilder<KeepViewWidth>& type);

 private:
  void OnStarted() override;
  void OnLateFrame() override;
  /// The part of the screen to frame for.
  Rect Framed(const Rect& whole) const;

  std::optional<float> authoredFieldOfView_;
  // The framing glides from one place to the next.
  std::optional<Rect> from_, to_, shown_;
  float elapsed_ = 0;
  Vec2 screen_{0};
};

}  // namespace veltora
