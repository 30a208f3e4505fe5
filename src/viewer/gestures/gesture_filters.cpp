/*
 * Sits between the recognizer and the code that acts on gestures. The filters decide whether a
 * gesture counts, by pointer, button and platform, and the tap filter holds an action back until a
 * run of taps has ended. The screen transform component passes accepted steps through its pointer
 * filter and writes the scaled results to shared variables. The layer components decide which
 * layers the recognizer asks and in what order, some of them only after a wait, so that the list
 * may change after they are enabled.
 */
#include "viewer/gestures/gesture_filters.h"

#include "engine/core/type_builder.h"
#include "engine/input/pointers/gesture_recognizer.h"

namespace veltora {
namespace {

const Pointer* FirstPointer(const Gesture& gesture) {
  const PointerList& pointers = gesture.ActivePointers();
  return pointers.empty() ? nullptr : pointers.front();
}

}  // namespace

// Gesture filters.

void GesturePointerFilter::GesturePointerFilterAny::Describe(TypeBuilder<GesturePointerFilterAny>& type) {
  type.Fields(FIELD(minPointers), FIELD(maxPointers));
}

bool GesturePointerFilter::GesturePointerFilterAny::IsValid(const Gesture& gesture) const {
  // Both bounds are inclusive.
  return minPointers <= gesture.PointerCount() && gesture.PointerCount() <= maxPointers;
}

void GesturePointerFilter::GesturePointerFilterTouch::Describe(TypeBuilder<GesturePointerFilterTouch>& type) {
  type.Fields(FIELD(minPointers), FIELD(maxPointers));
}

bool GesturePointerFilter::GesturePointerFilterTouch::IsValid(const Gesture& gesture) const {
  const Pointer* first = FirstPointer(gesture);
  // Only the first pointer has to be a finger; the count takes in all pointers of the gesture,
  // whatever their kind.
  return first && first->kind == PointerKind::Touch && GesturePointerFilterAny::IsValid(gesture);
}

void GesturePointerFilter::GesturePointerFilterMouse::Describe(TypeBuilder<GesturePointerFilterMouse>& type) {
  type.Fields(FIELD(buttonStates), FIELD(needAllButton), FIELD(allowOnlyChecked));
}

bool GesturePointerFilter::GesturePointerFilterMouse::ButtonsPass(ButtonState reported) const {
  const int b = static_cast<int>(reported), s = static_cast<int>(buttonStates);
  // The flags are compared as bits. With 01 wanted and 11 reported, the extra 10 rejects here; if
  // extras are allowed, 11 passes the next line.
  if (allowOnlyChecked && (b & ~s) != 0) return false;
  // When no flag is wanted, the "all" form holds for whatever gets this far, and the "one is
  // enough" form never does.
  return needAllButton ? (b & s) == s : (b & s) != 0;
}

bool GesturePointerFilter::GesturePointerFilterMouse::IsValidFor(const Gesture& gesture, PointerKind kind) const {
  const Pointer* first = FirstPointer(gesture);
  // The number of pointers plays no part here, and only the buttons of the first one are read.
  return first && first->kind == kind && ButtonsPass(first->buttons);
}

bool GesturePointerFilter::GesturePointerFilterMouse::IsValid(const Gesture& gesture) const {
  return IsValidFor(gesture, PointerKind::Mouse);
}

void GesturePointerFilter::GesturePointerFilterPen::Describe(TypeBuilder<GesturePointerFilterPen>& type) {
  type.Fields(FIELD(buttonStates), FIELD(needAllButton), FIELD(allowOnlyChecked));
}

bool GesturePointerFilter::GesturePointerFilterPen::IsValid(const Gesture& gesture) const {
  return IsValidFor(gesture, PointerKind::Pen);
}

void GesturePointerFilter::GesturePointerFilterItem::Describe(TypeBuilder<GesturePointerFilterItem>& type) {
  type.Fields(FIELD(usePlateformFilter), FIELD(platformFilter), FIELD(filterType), FIELD(filterAny), FIELD(filterTouch),
              FIELD(filterMouse), FIELD(filterPen));
}

bool GesturePointerFilter::GesturePointerFilterItem::IsValid(const Gesture& gesture) const {
  // The platform is judged before the pointers, so an item for another platform rejects whatever
  // the gesture is.
  if (usePlateformFilter && !platformFilter.CheckPlatform()) return false;
  switch (filterType) {
    case FilterType::any:
      return filterAny.IsValid(gesture);
    case FilterType::touch:
      return filterTouch.IsValid(gesture);
    case FilterType::mouse:
      return filterMouse.IsValid(gesture);
    case FilterType::pen:
      return filterPen.IsValid(gesture);
  }
  // Reached only when the stored type is none of the listed values.
  return false;
}

void GesturePointerFilter::Describe(TypeBuilder<GesturePointerFilter>& type) {
  type.Fields(FIELD(gesturePointerFilters));
}

bool GesturePointerFilter::IsValid(const Gesture& gesture) const {
  return std::ranges::any_of(gesturePointerFilters,
                             [&](const GesturePointerFilterItem& item) { return item.IsValid(gesture); });
}

// Taps.

TapPointerFilter::TapPointerFilter(const TapPointerFilter& other)
    : minTap(other.minTap), maxTap(other.maxTap), tapDelay(other.tapDelay) {}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): copies plain settings only
TapPointerFilter& TapPointerFilter::operator=(const TapPointerFilter& other) {
  // The run is deliberately not assigned, so the two filters never share a count. A wait already
  // under way here goes on with the settings it was given at its tap.
  minTap = other.minTap;
  maxTap = other.maxTap;
  tapDelay = other.tapDelay;
  return *this;
}

void TapPointerFilter::Describe(TypeBuilder<TapPointerFilter>& type) {
  type.Fields(FIELD(minTap), FIELD(maxTap), FIELD(tapDelay));
}

Routine TapPointerFilter::FilterTap(Component&, std::function<void(Vec2)> action, Vec2 position) {
  // A wait under way is superseded; it will see that it is no longer the last one.
  run_->count = run_->count > 0 ? run_->count + 1 : 1;
  // The new generation makes each earlier wait fail its check. Three quick taps give counts and
  // generations 1, 2 and 3: the first two waits end silently, and the third acts with a count of 3
  // at the position of the last tap. Settings are handed over by value, so changing them later
  // affects only later taps.
  return Wait(run_, ++run_->generation, tapDelay, minTap, maxTap, std::move(action), position);
}

void TapPointerFilter::DisableFilter(Component&) {
  run_->count = 0;
  // The pending wait cannot be stopped from here, but it finds another generation when it wakes
  // and leaves.
  ++run_->generation;
}

Routine TapPointerFilter::Wait(std::shared_ptr<Run> run, std::uint64_t generation, float delay, int minTap, int maxTap,
                               std::function<void(Vec2)> action, Vec2 position) {
  // Works on the shared run and on copies, never on the filter itself, so the filter may be
  // destroyed during the wait.
  co_await Seconds(delay);
  // One frame more, in which a further tap can still supersede this wait.
  co_await NextFrame();
  if (run->generation != generation) co_return;
  // Cleared before the action is called, so that a tap registered from within it starts a new run
  // at 1.
  const int count = std::exchange(run->count, 0);
  ++run->generation;
  // A run outside the bounds is still used up: with a maximum of 2, three taps do nothing, and the
  // next tap counts as the first.
  if (minTap <= count && count <= maxTap && action) action(position);
}

// The screen transform gesture as shared values.

void VeltoraScreenTransformGesture::Describe(TypeBuilder<VeltoraScreenTransformGesture>& type) {
  type.Fields(FIELD(gestureFilter), FIELD(scaleX), FIELD(scaleY), FIELD(scaleRotation), FIELD(scaleScale),
              FIELD(inputType), FIELD(inputX), FIELD(inputY), FIELD(inputRotation), FIELD(inputScale));
  type.Operations(OPERATION(SendInput));
}

void VeltoraScreenTransformGesture::OnEnabled() {
  if (!panGesture) panGesture = Get<TransformGestureBase>();
  // Without a gesture nothing is listened to, and the shared variables keep their values.
  if (!panGesture) {
    LogError("Error ScreenTransformGesture component not found");
    return;
  }
  Listen(panGesture->onStarted, &VeltoraScreenTransformGesture::OnStartedOrCompleted);
  Listen(panGesture->onTransformed, &VeltoraScreenTransformGesture::OnTransformed);
  Listen(panGesture->onCompleted, &VeltoraScreenTransformGesture::OnStartedOrCompleted);
  outputValue = Vec2(0);
  SendInput();
}

void VeltoraScreenTransformGesture::OnStartedOrCompleted() {
  // Serves both ends of a gesture: cumulated values start afresh with each one, and x and y return
  // to zero when it is over.
  outputValue = Vec2(0);
  SendInput();
}

void VeltoraScreenTransformGesture::OnTransformed() {
  // A rejected step sends nothing, so the variables keep what the last accepted step or reset gave
  // them.
  if (!gestureFilter.IsValid(*panGesture)) return;
  deltaPixel = panGesture->ScreenPosition() - panGesture->PreviousScreenPosition();
  deltaNormalized = panGesture->NormalizedScreenPosition() - panGesture->PreviousNormalizedScreenPosition();
  switch (inputType) {
    case InputType::CumulatedPixelScreenPosition:
      // The cumulated types add up and the delta types replace: steps of 3 and then 4 pixels end
      // at 7 in the former and at 4 in the latter.
      outputValue += deltaPixel;
      break;
    case InputType::CumulatedNormalizedScreenPosition:
      outputValue += deltaNormalized;
      break;
    case InputType::DeltaPixelScreenPosition:
      outputValue = deltaPixel;
      break;
    case InputType::DeltaNormalizedScreenPosition:
      outputValue = deltaNormalized;
      break;
  }
  deltaRotation = panGesture->DeltaRotation();
  // The gesture reports a factor, with 1 for no change. Less 1, it rests at zero like the other
  // outputs: 1.05 becomes 0.05, and 0.95 becomes -0.05.
  deltaScale = panGesture->DeltaScale() - 1;
  SendInput();
}

void VeltoraScreenTransformGesture::SendInput() {
  // Each variable is optional, and each scale is read anew at every sending.
  if (inputX) inputX->SetValue(scaleX.Value() * outputValue.x);
  if (inputY) inputY->SetValue(scaleY.Value() * outputValue.y);
  if (inputRotation) inputRotation->SetValue(scaleRotation.Value() * deltaRotation);
  if (inputScale) inputScale->SetValue(scaleScale.Value() * deltaScale);
}

// Touch layers.

void uiCameraLayer::Describe(TypeBuilder<uiCameraLayer>& type) {
  type.Base<TouchLayer>();
  type.Fields(FIELD(forceLayerAtTop));
}

void uiCameraLayer::OnCreated() {
  displayName = "UiCanvasLayer : " + Name();
  // The component is passed as a parameter, not captured, because the closure is gone before the
  // coroutine resumes. The reference is tested after the wait, as the component may have been
  // destroyed by then.
  Start([](Ref<uiCameraLayer> self) -> Routine {
    co_await EndOfFrame();
    if (self) Recognizer().AddLayer(self, self->forceLayerAtTop ? 0 : -1);
  }(this));
}

bool uiCameraLayer::Hit(const Pointer& pointer, PointerHit& hit) {
  // The layer's own test must pass first. After that the pointer is claimed only if the interface
  // test is set and reports an element; otherwise it is left to the other layers.
  if (!TouchLayer::Hit(pointer, hit)) return false;
  const auto& interface = Slot<HitTests>().interface;
  return interface && interface(pointer.position, hit);
}

void RegisterCameraTouchLayer::OnEnabled() {
  if (!isInit) {
    isInit = true;
    // Collected at the first enable only; a layer added to the object later is not registered by
    // this component.
    camLayers = Owner().GetAll<TouchLayer>();
  }
  for (const Ref<TouchLayer>& layer : camLayers) {
    if (layer) Recognizer().AddLayer(layer, -1);
  }
}

void RegisterCameraTouchLayer::OnDisabled() {
  for (const Ref<TouchLayer>& layer : camLayers) {
    // A layer may have been destroyed since it was collected, hence the test.
    if (layer) Recognizer().RemoveLayer(layer);
  }
}

void VeltoraChangeLayerOrder::Describe(TypeBuilder<VeltoraChangeLayerOrder>& type) {
  type.Fields(FIELD(frameDelay), FIELD(defaultStandardOrder), FIELD(defaultFullscreenOrder), FIELD(forceOnEnable));
}

void VeltoraChangeLayerOrder::OnEnabled() {
  // `isInit` is set at the end of the reordering, not here, so an enable that comes before that
  // starts another one.
  if (!isInit || forceOnEnable) Start(Reorder());
}

Routine VeltoraChangeLayerOrder::Reorder() {
  for (int frame = 0; frame < frameDelay; ++frame) co_await NextFrame();
  // Gathered after the wait, so that layers created during those frames are included. A delay of
  // zero or less does not wait at all.
  const std::vector<Ref<TouchLayer>> layers = Owner().GetAllInChildren<TouchLayer>();
  for (const Ref<TouchLayer>& layer : layers) {
    if (layer->GetKind() == TouchLayer::Kind::Camera) Recognizer().AddLayer(layer, defaultStandardOrder);
  }
  // A second pass, so that full-screen layers are placed after all the camera layers and, at the
  // default -1, end up behind them. Interface layers are not moved by either pass.
  for (const Ref<TouchLayer>& layer : layers) {
    if (layer->GetKind() == TouchLayer::Kind::FullScreen) Recognizer().AddLayer(layer, defaultFullscreenOrder);
  }
  isInit = true;
}

void TouchPanNavAbstractBehaviour::Describe(TypeBuilder<TouchPanNavAbstractBehaviour>& type) {
  type.Fields(FIELD(panSpeed), FIELD(invertXAxis), FIELD(invertYAxis), FIELD(velocityFactor));
}

}  // namespace veltora
