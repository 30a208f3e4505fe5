#pragma once

#include <array>

#include "engine/core/clock.h"
#include "engine/core/event_hook.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

namespace veltora {

namespace detail {
class Dispatcher;
}

/// One behaviour of a scene object. Subclasses override the handlers that they need; each runs inside a boundary and
/// may add, destroy, re-parent or deactivate anything, the component itself included.
/// A constructor only sets defaults: it also runs for templates and copies, and `Owner` is not known yet.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject& Owner() const;
  /// The object's name.
  const std::string& Name() const { return Owner().name; }
  /// "Root/Child (Type)".
  std::string ObjectPath() const override;

  /// Another component of the same object. `Require` throws when there is none.
  template <class T>
  Ref<T> Get() const {
    return Owner().Get<T>();
  }
  template <class T>
  T& Require() const {
    if (T* found = Get<T>().Get()) return *found;
    throw Error("Its object needs a {}", NameOfType(typeid(T)));
  }

  /// `MarkObjectChanged` for its object, or `MarkPictureChanged` while it is on none.
  void MarkObjectChanged() const;

  bool IsEnabled() const { return enabled_; }
  /// Runs `OnEnabled` or `OnDisabled` before it returns, on an active object and a real change.
  void SetEnabled(bool enabled);
  /// True from just before `OnEnabled` until just before `OnDisabled`.
  bool IsActiveAndEnabled() const { return running_; }
  /// True from just before `OnCreated` on.
  bool IsCreated() const { return created_; }

  /// Removes this component, not its object, at the end of the frame. Twice is harmless.
  void Destroy();
  void DestroyNow();
  bool IsDestructionPending() const;

  /// Runs the routine at once to its first wait, possibly to its end. Disabling the component, deactivating its object
  /// or destroying either stops it. On an inactive object nothing is started.
  RoutineHandle Start(Routine routine);
  void StopRoutines();

  /// Timed invocations count scaled seconds and, unlike routines, go on while the component is disabled.
  RoutineHandle InvokeAfter(float delay, std::function<void()> action);
  RoutineHandle InvokeRepeating(float delay, float period, std::function<void()> action);
  void CancelInvocations();

  void NotifyFieldsChanged() final;
  static void Describe(TypeBuilder<Component>& type);

 protected:
  /// Once, when the object is first active, even if the component is disabled. Everything that is loaded, copied or
  /// activated together is created before any of it is enabled.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  /// Once, before the component's first frame.
  virtual void OnStarted() {}
  /// By now its routines are stopped and it has stopped listening.
  virtual void OnDisabled() {}
  /// Only for a component that was created. Handles to it and to what dies with it still work.
  virtual void OnDestroyed() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}

  // See `Notice`.
  virtual void OnAboutToRender() {}
  virtual void OnRectangleResized() {}
  /// A direct child came, went or changed its place among its siblings.
  virtual void OnChildrenChanged() {}
  /// The object or one of its ancestors has a new parent.
  virtual void OnParentChanged() {}

  /// Subscribes until this component is next disabled; call it from `OnEnabled`. `handler` is a member function or a
  /// callable that takes all the event's values, the first, or none. `source` is a signal or hook, something with an
  /// `onChanged` or a `ChangeSignal()`, or a `Ref` to such a thing. An absent source is ignored.
  template <class Source, class Handler>
  SubscriptionId Listen(Source&& source, Handler handler) {
    if constexpr (kIsRef<std::remove_cvref_t<Source>> || std::is_pointer_v<std::remove_cvref_t<Source>>) {
      return source ? Listen(*source, std::move(handler)) : SubscriptionId::None;
    } else if constexpr (requires { source.ChangeSignal(); }) {
      return Listen(source.ChangeSignal(), std::move(handler));
    } else if constexpr (requires { source.onChanged; }) {
      return Listen(source.onChanged, std::move(handler));
    } else {
      return source.AddWhile(ListeningScope(), this, std::move(handler));
    }
  }
  /// Ends every `Listen` now.
  void StopListening() {
    if (activity_) activity_->listening.reset();
  }

 private:
  friend class SceneObject;
  friend class detail::Dispatcher;
  friend class Application;

  enum Loop : std::uint8_t { kPhysicsLoop, kFrameLoop, kLateLoop, kLoopCount };
  static constexpr std::int32_t kNowhere = -1;

  // Override these like the other handlers. They are private because the defaults take the component off the list.
  virtual void OnPhysicsStep();
  virtual void OnFrame();
  virtual void OnLateFrame();

  void EnsureCreated();
  /// Brings `running_` into line with the flags. Safe to call at any time, any number of times.
  void Refresh();
  void RunDestroyed();
  void Forget();
  std::weak_ptr<const void> ListeningScope();
  RoutineHandle Launch(std::vector<RoutineHandle>& list, Routine routine);

  /// What a component keeps once it starts a routine, an invocation or a subscription. Most never do, and a scene
  /// holds many components, so it is made on first use and lasts as long as the component.
  struct Activity {
    std::vector<RoutineHandle> routines;
    std::vector<RoutineHandle> invocations;
    std::shared_ptr<const void> listening;
  };
  Activity& Activities();

  SceneObject* owner_ = nullptr;
  std::unique_ptr<Activity> activity_;
  std::array<std::int32_t, kLoopCount> placeInLoop_{kNowhere, kNowhere, kNowhere};
  std::int32_t placeInIndex_ = kNowhere;
  std::uint8_t unhandledLoops_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;
  bool started_ = false;
  bool doomed_ = false;
  bool dying_ = false;
};

namespace detail {
std::vector<Component*> FindComponents(ComponentTest test, Search search);
}

/// Every `T` in the loaded scenes, oldest first. `T` may be a base class or an interface.
template <class T>
std::vector<Ref<T>> FindAll(Search search = Search::ActiveOnly) {
  return detail::CastAll<T>(detail::FindComponents(&detail::IsA<T>, search));
}

template <class T>
Ref<T> FindFirst(Search search = Search::ActiveOnly) {
  const std::vector<Component*> found = detail::FindComponents(&detail::IsA<T>, search);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

}  // namespace veltora
