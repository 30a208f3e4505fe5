#pragma once

#include "data/variables/references.h"
#include "engine/input/gestures/transform_gestures.h"
#include "engine/input/pointers/touch_layers.h"
#include "kit/values/platform_filter.h"

namespace veltora {

/// Judges a gesture by the kind and number of its pointers, the buttons held and the running platform. The first
/// item that accepts decides; an empty list accepts nothing.
struct GesturePointerFilter {
  struct AGesturePointerFilter {
    virtual ~AGesturePointerFilter() = default;
    virtual bool IsValid(const Gesture& gesture) const = 0;
  };
  /// Any pointer, in a number within bounds.
  struct GesturePointerFilterAny : AGesturePointerFilter {
    int minPointers = 1;
    int maxPointers = 10;
    bool IsValid(const Gesture& gesture) const override;
    static void Describe(TypeBuilder<GesturePointerFilterAny>& type);
  };
  /// The first pointer is a finger.
  struct GesturePointerFilterTouch final : GesturePointerFilterAny {
    bool IsValid(const Gesture& gesture) const override;
    static void Describe(TypeBuilder<GesturePointerFilterTouch>& type);
  };
  /// The first pointer is the mouse, with the buttons in `buttonStates`.
  struct GesturePointerFilterMouse : AGesturePointerFilter {
    ButtonState buttonStates = ButtonState::Nothing;
    bool needAllButton = false;    ///< Every flag of `buttonStates` must be reported, else one is enough.
    bool allowOnlyChecked = true;  ///< A reported flag outside `buttonStates` rejects.
    bool IsValid(const Gesture& gesture) const override;
    bool ButtonsPass(ButtonState reported) const;
    static void Describe(TypeBuilder<GesturePointerFilterMouse>& type);

   protected:
    bool IsValidFor(const Gesture& gesture, PointerKind kind) const;
  };
  /// The first pointer is a pen, with the buttons in `buttonStates`.
  struct GesturePointerFilterPen final : GesturePointerFilterMouse {
    bool IsValid(const Gesture& gesture) const override;
    static void Describe(TypeBuilder<GesturePointerFilterPen>& type);
  };
  struct GesturePointerFilterItem {
    enum class FilterType { any, touch, mouse, pen };

    bool usePlateformFilter = true;
    PlatformFilter platformFilter;
    FilterType filterType = FilterType::any;
    GesturePointerFilterAny filterAny;
    GesturePointerFilterTouch filterTouch;
    GesturePointerFilterMouse filterMouse;
    GesturePointerFilterPen filterPen;

    bool IsValid(const Gesture& gesture) const;
    static void Describe(TypeBuilder<GesturePointerFilterItem>& type);
  };

  std::vector<GesturePointerFilterItem> gesturePointerFilters;

  bool IsValid(const Gesture& gesture) const;
  static void Describe(TypeBuilder<GesturePointerFilter>& type);
};

/// Counts taps that follow each other within `tapDelay` and lets one action through at the end of such a run, when
/// the count lies within bounds. A copy starts idle.
struct TapPointerFilter {
  int minTap = 1;
  int maxTap = 10;
  float tapDelay = 0.5f;  ///< Quiet seconds, of scaled time, that end a run.

  TapPointerFilter() = default;
  TapPointerFilter(const TapPointerFilter& other);
  TapPointerFilter& operator=(const TapPointerFilter& other);

  /// Registers a tap and gives the end-of-run wait, which the owner starts on itself. A wait that a later tap or
  /// `DisableFilter` supersedes ends without acting.
  Routine FilterTap(Component& owner, std::function<void(Vec2)> action, Vec2 position);
  /// Ends a pending run without acting; the owner calls it when it is disabled.
  void DisableFilter(Component& owner);
  int CurrentCount() const { return run_->count; }

  static void Describe(TypeBuilder<TapPointerFilter>& type);

 private:
  struct Run {
    int count = 0;
    std::uint64_t generation = 0;
  };
  static Routine Wait(std::shared_ptr<Run> run, std::uint64_t generation, float delay, int minTap, int maxTap,
                      std::function<void(Vec2)> action, Vec2 position);

  std::shared_ptr<Run> run_ = std::make_shared<Run>();
};

/// Turns the screen transform gesture of its object into four shared floats: x, y, rotation and scale.
class VeltoraScreenTransformGesture final : public Component {
 public:
  enum class InputType {
    CumulatedPixelScreenPosition,
    CumulatedNormalizedScreenPosition,
    DeltaPixelScreenPosition,
    DeltaNormalizedScreenPosition
  };

  GesturePointerFilter gestureFilter;
  FloatReference scaleX{1}, scaleY{1}, scaleRotation{1}, scaleScale{1};
  InputType inputType = InputType::DeltaNormalizedScreenPosition;
  Ref<FloatVariable> inputX, inputY, inputRotation, inputScale;

  void SendInput();
  Vec2 OutputValue() const { return outputValue; }

  static void Describe(TypeBuilder<VeltoraScreenTransformGesture>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override { outputValue = Vec2(0); }
  void OnStartedOrCompleted();
  void OnTransformed();

  Ref<TransformGestureBase> panGesture;
  Vec2 outputValue{0};
  Vec2 deltaPixel{0}, deltaNormalized{0};
  float deltaRotation = 0;
  float deltaScale = 0;
};

/// A touch layer that claims every pointer over an interface element, so that gestures made on the interface never
/// reach the scene behind it.
class uiCameraLayer final : public TouchLayer {
 public:
  bool forceLayerAtTop = true;

  bool Hit(const Pointer& pointer, PointerHit& hit) override;
  Kind GetKind() const override { return Kind::Interface; }
  static void Describe(TypeBuilder<uiCameraLayer>& type);

 private:
  void OnCreated() override;
};

/// Keeps the touch layers of its object at the end of the recognizer's list while it is enabled.
class RegisterCameraTouchLayer final : public Component {
 private:
  void OnEnabled() override;
  void OnDisabled() override;

  std::vector<Ref<TouchLayer>> camLayers;
  bool isInit = false;
};

/// Moves the touch layers of its object and children to fixed places of the recognizer's list, a few frames after it
/// is enabled.
class VeltoraChangeLayerOrder final : public Component {
 public:
  int frameDelay = 1;
  int defaultStandardOrder = 2;
  int defaultFullscreenOrder = -1;  ///< -1: the end.
  bool forceOnEnable = false;       ///< On every enable, not only the first.

  static void Describe(TypeBuilder<VeltoraChangeLayerOrder>& type);

 private:
  void OnEnabled() override;
  Routine Reorder();

  bool isInit = false;
};

/// Pan settings kept for authors; nothing reads them.
class TouchPanNavAbstractBehaviour final : public Component {
 public:
  Vec2 panSpeed{0};
  bool invertXAxis = false;
  bool invertYAxis = false;
  float velocityFactor = 0.9f;

  static void Describe(TypeBuilder<TouchPanNavAbstractBehaviour>& type);
};

}  // namespace veltora
