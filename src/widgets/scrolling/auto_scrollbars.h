#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class CanvasGroup;
class Scrollbar;
class ScrollView;

/// Hides the scrollbars of its scroll view while the content fits (and then, with `alsoDisableScrolling`, stops
/// scrolling on that axis). With `onlyShowOnDrag`, bars show while the user handles the list and fade out 2 s after.
class AutoHideUIScrollbar final : public Component,
                                  public PointerEnterHandler,
                                  public PointerExitHandler,
                                  public ScrollHandler,
                                  public BeginDragHandler,
                                  public EndDragHandler {
 public:
  /// One of the scroll view's bars.
  struct ScrollbarClass {
    Ref<Scrollbar> bar;
    bool active = true;  ///< The content does not fit along its axis.
    bool allowTimer = false;
    Ref<CanvasGroup> canvas;
    bool mVisible = true;
    bool m_ActiveTimer = false;
    float currentTime = 0;

    bool Visible() const { return mVisible; }
    void SetVisible(bool visible);
    void ActiveTimer();
    void DisableTimer();
    void Hide();
    void UpdateTimer(float deltaTime);
  };

  bool alsoDisableScrolling = true;
  bool onlyShowOnDrag = true;
  static constexpr float disableRange = 0.99f;

  const std::optional<ScrollbarClass>& Vertical() const { return scrollbarVertical_; }
  const std::optional<ScrollbarClass>& Horizontal() const { return scrollbarHorizontal_; }

  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;
  void OnScroll(const PointerEvent& event) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

  static void Describe(TypeBuilder<AutoHideUIScrollbar>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  /// A drag cut short here gets no end: the next hover must not be taken for part of it.
  void OnDisabled() override { pointerDrag_ = false; }
  void Init();
  void Interact();
  template <class F>
  void ForEach(F&& action);

  Ref<ScrollView> scrollRect_;
  std::optional<ScrollbarClass> scrollbarVertical_, scrollbarHorizontal_;
  bool isInit_ = false;
  bool pointerDrag_ = false;
};

/// Centres content that fits inside the view and starts content that does not at its top (or left), by the pivot.
class AutoAlignScrollContentPivot final : public Component {
 public:
  bool autoAlignVertical = true;
  float verticalContentFitPivot = 0.5f;
  float verticalContentFillPivot = 0;
  bool autoAlignHorizontal = true;
  float horizontalContentFitPivot = 0.5f;
  float horizontalContentFillPivot = 0;
  static constexpr float disableRange = 0.99f;

  static void Describe(TypeBuilder<AutoAlignScrollContentPivot>& type);

 private:
  struct Record {
    Ref<Scrollbar> bar;
    bool active = true;
  };

  void OnEnabled() override;
  void OnFrame() override;
  void Align(int axis, bool fills);

  Ref<ScrollView> scrollRect_;
  std::optional<Record> scrollbarVertical_, scrollbarHorizontal_;
  bool isInit_ = false;
};

/// Lets a user in the stereo view scroll by looking at zones above and below a scrollbar.
class VRScrollbar final : public Component {
 public:
  Ref<Scrollbar> scrollbar;
  Ref<SceneObject> hoverUp, hoverDown;
  Ref<BooleanVariable> applicationVrState;  ///< True in the stereo view.
  float speedFactor = 1;

  /// The direction and speed of scrolling, from the zones.
  void UpdateFactor(float value) { factor_ = value; }
  static void Describe(TypeBuilder<VRScrollbar>& type);

 private:
  void OnCreated() override;
  void OnFrame() override;
  bool InVr() const { return applicationVrState && applicationVrState->Value(); }

  float factor_ = 0;
};

}  // namespace veltora
