/*
 * Matches UI rectangles, cameras and corner radii to something else: two screen points, another
 * rectangle, the screen's shape or a place among siblings. The components work independently,
 * except that the round caps listen to a signal component on their parent, which they add if it
 * has none. Some act when enabled, some on each frame, and some when their rectangle is resized or
 * their parent changes.
 */
#include "widgets/fitters/rect_fitters.h"

#include "engine/core/type_builder.h"
#include "engine/render/components/camera.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"
#include "kit/services/helpers.h"

namespace veltora {

void UIRectLine::Describe(TypeBuilder<UIRectLine>& type) {
  type.Fields(FIELD(content), FIELD(minDisplaySize), FIELD(localStartPos), FIELD(localRotation), FIELD(localDeltaX));
  type.Operations(OPERATION(SetLine), OPERATION(SetDirty));
}

void UIRectLine::SetLine(Vec2 screenStartPosition, Vec2 screenEndPostion) {
  const Ref<SceneObject> parent = Owner().Parent();
  if (!parent) return;
  const std::optional<Vec2> start = ScreenPointToLocal(*parent, screenStartPosition, nullptr);
  const std::optional<Vec2> end = ScreenPointToLocal(*parent, screenEndPostion, nullptr);
  // Nothing is stored unless both points convert, so a failure leaves the earlier line whole.
  if (!start || !end) return;
  localStartPos = *start;
  const Vec2 d = *end - *start;
  // From (0, 0) to (30, 40) the angle is about 53.1 degrees and the length 50.
  localRotation = Helpers::SignedAngle({1, 0}, d);
  localDeltaX = glm::length(d);
  SetDirty();
}

void UIRectLine::SetDirty() {
  if (!IsActiveAndEnabled()) return;
  Rectangle& rect = GetRectangle();
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  // With the pivot in the middle of the left edge, the position is the line's start and the
  // rotation turns about it, so the far edge lands on the end point.
  rect.SetPivot({0, 0.5f});
  Owner().SetLocalPosition(Vec3(localStartPos, 0));
  Owner().SetLocalEuler({0, 0, localRotation});
  // The anchors coincide, so the size delta is the size itself; keeping y preserves the thickness.
  rect.SetSizeDelta({localDeltaX, rect.SizeDelta().y});
  if (content) content->SetActive(minDisplaySize < localDeltaX);
}

void UIRectLine::OnFrame() {
  // Enabling only sets the flag; the line is applied on the next frame update, once for each
  // enabling.
  if (!std::exchange(m_DelayedSetDirty, false)) return;
  SetDirty();
}

void FitToTargetUi::Describe(TypeBuilder<FitToTargetUi>& type) {
  type.Fields(FIELD(target));
  type.Operations(OPERATION(FitTo));
}

void FitToTargetUi::FitTo() {
  if (!target) return;
  Rectangle& rect = GetRectangle();
  SceneObject& own = Owner();
  const SceneObject& other = target->Owner();
  // A position is that of the pivot, so the pivots must agree before equal positions make the
  // rectangles coincide.
  rect.SetPivot(target->Pivot());
  own.SetPosition(other.Position());
  own.SetRotation(other.Rotation());
  const Ref<SceneObject> parent = own.Parent();
  const Vec3 parentScale = parent ? parent->WorldScale() : Vec3(1);
  const Vec3 scale = other.WorldScale();
  // Dividing by the parent's scale gives the local scale that restores the target's world scale: 2
  // under a parent of 4 becomes 0.5. A parent axis scaled to 0 yields 0 instead of a division by
  // zero.
  const auto divide = [](float x, float by) { return by != 0 ? x / by : 0.0f; };
  own.SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
  // Anchors brought together make the size delta the full size, whatever the size of the parent.
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  rect.SetSizeDelta(target->Size());
}

void CopyLayoutProperty::Describe(TypeBuilder<CopyLayoutProperty>& type) {
  type.Fields(FIELD(m_TargetLayout));
  type.Properties(PROPERTY(TargetLayout));
  type.Operations(OPERATION(SetLayoutDirty));
}

void CopyLayoutProperty::OnCreated() {
  RectanglePart::OnCreated();
  SetTargetLayout(m_TargetLayout);
}

void CopyLayoutProperty::SetTargetLayout(Ref<Rectangle> target) {
  m_TargetLayout = std::move(target);
  // The element is looked up only here, so one added to the target later goes unnoticed until the
  // target is set again.
  itargetLayout_ = m_TargetLayout ? m_TargetLayout->Owner().Get<LayoutElement>() : nullptr;
  SetLayoutDirty();
}

void CopyLayoutProperty::SetLayoutDirty() {
  if (IsActiveAndEnabled()) MarkSizesDirty(Owner());
}

LayoutSizes CopyLayoutProperty::AskedSizes(int axis) {
  // Without a source each size is left without an opinion, so this component asks nothing of the
  // layout.
  return itargetLayout_ ? itargetLayout_->AskedSizes(axis) : LayoutSizes{kNoOpinion, kNoOpinion, kNoOpinion};
}

int CopyLayoutProperty::LayoutPriority() const { return itargetLayout_ ? itargetLayout_->LayoutPriority() : 0; }

void AspectRatioFitterBasedOnScreenSize::Describe(TypeBuilder<AspectRatioFitterBasedOnScreenSize>&) {}

void AspectRatioFitterBasedOnScreenSize::OnCreated() { aspectRatioFitter_ = Get<AspectFitter>(); }

void AspectRatioFitterBasedOnScreenSize::OnEnabled() {
  const Screen& screen = Slot<Screen>();
  if (aspectRatioFitter_ && screen.Height() > 0) {
    aspectRatioFitter_->SetAspectRatio(static_cast<float>(screen.Width()) / static_cast<float>(screen.Height()));
  }
}

void SetCanvasWorldCam::Describe(TypeBuilder<SetCanvasWorldCam>&) {}

void SetCanvasWorldCam::OnStarted() { canvas_ = Get<Canvas>(); }

void SetCanvasWorldCam::OnFrame() {
  if (!cachedCamera_ || !cachedCamera_->Owner().IsActiveInHierarchy()) {
    cachedCamera_ = nullptr;
    for (const Ref<Camera>& camera : Camera::AllEnabled()) {
      if (camera->cullingMask & static_cast<int>(Owner().LayerBit())) {
        cachedCamera_ = camera;
        break;
      }
    }
  }
  // The canvas is written only when a different camera is found. While no camera draws the layer
  // it keeps the last one, and if that same camera returns nothing is written.
  if (cachedCamera_ && cachedCamera_ != previousCamera_ && canvas_) {
    canvas_->camera = cachedCamera_;
    previousCamera_ = cachedCamera_;
  }
}

void UiRectCamSize::Describe(TypeBuilder<UiRectCamSize>& type) {
  type.Fields(FIELD(targetCamera));
  type.Operations(OPERATION(UpdateCamera));
}

void UiRectCamSize::OnCreated() {
  RectanglePart::OnCreated();
  if (targetCamera) targetCamera->rect = {0, 0, 1, 1};
}

void UiRectCamSize::OnEnabled() {
  if (targetCamera) UpdateCamera();
}

void UiRectCamSize::OnRectangleResized() {
  // The update is deferred, and UpdateCamera checks the camera again because it may be gone by
  // then.
  if (IsActiveAndEnabled() && targetCamera) Start(Helpers::InvokeWaitEndFrame([this] { UpdateCamera(); }, 1));
}

Rect UiRectCamSize::GetScreenCoordinates(const Rectangle& rectangle) {
  const std::array<Vec3, 4> corners = rectangle.WorldCorners();
  // Corners 0 and 2 are opposite ones. World units equal screen pixels only on an overlay canvas,
  // which is why UpdateCamera checks the mode before using this.
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void UiRectCamSize::UpdateCamera() {
  if (!targetCamera) return;
  // Searched for until a canvas is found, then kept while that canvas exists.
  if (!rootCanvas_) {
    const Ref<Canvas> nearest = Owner().GetInParents<Canvas>();
    if (nearest) rootCanvas_ = &nearest->Root();
  }
  const Screen& screen = Slot<Screen>();
  if (!rootCanvas_ || rootCanvas_->ActualMode() != Canvas::Mode::Overlay || screen.Width() <= 0 ||
      screen.Height() <= 0) {
    targetCamera->rect = {0, 0, 1, 1};
    return;
  }
  const Rect pixels = GetScreenCoordinates(GetRectangle());
  const float width = static_cast<float>(screen.Width()), height = static_cast<float>(screen.Height());
  // The camera's rectangle is in fractions of the screen: 480 pixels of a 1920 pixel width become
  // 0.25.
  targetCamera->rect = {pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height};
}

void VeltoraRoundCapSettings::Settings::Describe(TypeBuilder<Settings>& type) {
  type.Name("VeltoraRoundCapSettings.Settings");
  type.Fields(FIELD(m_Mode), FIELD(m_OneEdgeMode), FIELD(m_Radius), FIELD(m_RadiusUL), FIELD(m_RadiusUR),
              FIELD(m_RadiusLL), FIELD(m_RadiusLR));
}

void VeltoraRoundCapSettings::Settings::ApplyTo(RoundedImage& image) const {
  // The image's corners: upper left, upper right, lower right, lower left.
  Vec4 radii(m_Radius);
  if (m_Mode == Mode::Corners) {
    radii = {m_RadiusUL, m_RadiusUR, m_RadiusLR, m_RadiusLL};
  } else if (m_Mode == Mode::OneEdge) {
    const float r = m_Radius;
    switch (m_OneEdgeMode) {
      case Edge::Left:
        radii = {r, 0, 0, r};
        break;
      case Edge::Top:
        radii = {r, r, 0, 0};
        break;
      case Edge::Right:
        radii = {0, r, r, 0};
        break;
      case Edge::Bottom:
        radii = {0, 0, r, r};
        break;
    }
  }
  image.SetRadii(radii);
}

void VeltoraRoundCapSettings::Describe(TypeBuilder<VeltoraRoundCapSettings>& type) {
  type.Fields(FIELD(targets), FIELD(startSettings), FIELD(middleSettings), FIELD(endSettings), FIELD(singleSettings));
  type.Operations(OPERATION(Process));
}

void VeltoraRoundCapSettings::OnEnabled() {
  if (const Ref<SceneObject> parent = Owner().Parent()) {
    Listen(parent->GetOrAdd<VeltoraRoundCapSettingsParent>()->onChangeEvent, &VeltoraRoundCapSettings::Process);
  }
  // The signal announces only later changes, so the present place among the siblings is applied at
  // once.
  Process();
}

void VeltoraRoundCapSettings::OnParentChanged() {
  if (!IsActiveAndEnabled()) return;
  // Without this, the cap would go on answering the row it has left.
  StopListening();
  OnEnabled();
}

void VeltoraRoundCapSettings::Process() {
  const Ref<SceneObject> parent = Owner().Parent();
  const int n = parent ? parent->ChildCount() : 1, i = Owner().SiblingIndex();
  // The lone case comes first, because an only child is also both first and last. Of three
  // children, index 0 takes the start settings, 1 the middle and 2 the end; an object without a
  // parent counts as alone.
  const Settings& chosen = n == 1 ? singleSettings : i == 0 ? startSettings : i == n - 1 ? endSettings : middleSettings;
  for (const Ref<RoundedImage>& image : targets) {
    if (image) chosen.ApplyTo(*image);
  }
}

void VeltoraRoundCapSettingsParent::Describe(TypeBuilder<VeltoraRoundCapSettingsParent>&) {}

}  // namespace veltora
