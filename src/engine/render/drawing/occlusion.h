#pragma once

#include <deque>
#include <span>

#include "engine/render/drawing/stage.h"
#include "engine/render/gpu/gpu_handle.h"

namespace veltora {

class Painter;

/// What a view that is drawn frame after frame found hidden behind nearer opaque surfaces, which the driver would
/// otherwise shade in full. After the opaque items are drawn, the box round an item is tested against their depth;
/// while it stays out of sight the item is left out, and its box is tested in every frame. A box found in sight brings
/// its item back in the frame after, and that frame is drawn even when nothing else changed. The boxes of drawn items
/// are tested in turn, one frame in four. The tests start with a view's second frame. Where the eye could be cut off
/// from a box, its item is always drawn, and so is a left-out item whose box moved across the screen by more than a
/// smooth step since the last frame. An item of few triangles whose box is small on the screen, such as a screw of a
/// machine, is drawn without a test, which would cost as much as drawing it.
class Occlusion {
 public:
  /// Takes the answers of the last frames for this frame's opaque items, in the order they are drawn; each is one of
  /// `all`, the stage's items, whose order stays from frame to frame while the scene does.
  void Start(std::span<const DrawItem* const> items, std::span<const DrawItem> all, const View& view);
  /// Whether the item at `index` of those given to `Start` is left out in this frame.
  bool IsLeftOut(std::size_t index) const;
  /// Tests the boxes that are due against the depth drawn so far, and says how many.
  int TestBoxes(Painter& painter);
  /// Whether an answer now in shows that an item left out in the last frame is in sight. One still on its way is asked
  /// again at the next check, so that a slow device never keeps the frames coming.
  bool HasRevealed() const;

 private:
  /// At the place of its item among the stage's items.
  struct Record {
    std::uint64_t mesh = 0;  ///< With its part, the item whose record it is.
    int subMesh = 0;
    bool isLeftOut = false;
    bool isUntested = false;  ///< Too small and simple for a test to pay, so drawn in this frame.
    GpuHandle query;
    bool asked = false;       ///< Whether its box was tested in the last frame.
    Mat4 box;                 ///< Places a unit cube round the item, slightly larger than its bounds.
    std::uint64_t frame = 0;  ///< The last that had the item.
    int turn = 0;             ///< Which of the frames in turn tests its box while it is drawn.
  };

  /// Whether the query of a record has answered, and if so whether anything passed.
  static std::optional<bool> Answer(const Record& record);
  bool IsDue(const Record& record) const;

  std::deque<Record> records_;  ///< Which keeps each one in its place, query and all, as more are added.
  std::vector<Record*> frame_;  ///< This frame's items' records, in their order.
  std::size_t kept_ = 0;        ///< Records that the last frame had.
  std::uint64_t frames_ = 0;
  Mat4 lastViewProjection_{1};  ///< Of the last frame, which the records' boxes were tested in.
};

/// The tests of a view into one target, or none when the view is not one that is drawn frame after frame.
Occlusion* OcclusionOf(const View& view, const RenderTexture& target);
/// Whether any view's last frame left out an item that its answers now show in sight.
bool AnyLeftOutItemRevealed();
/// Drops every view's answers: each view's next frame draws all its items.
void ForgetOcclusion();
/// Drops the answers of the views of one viewer, with their queries, as when its camera is gone.
void ForgetOcclusionOf(std::uint64_t viewer);

}  // namespace veltora
