#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/core/object.h"

namespace veltora {

enum class SubscriptionId : std::uint64_t { None };

/// The part of `Signal` that does not depend on its arguments.
class SignalBase {
 public:
  SignalBase() = default;
  /// Subscriptions are not copied, and assigning keeps the ones already there.
  SignalBase(const SignalBase&) {}
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): copies nothing
  SignalBase& operator=(const SignalBase&) { return *this; }
  SignalBase(SignalBase&&) noexcept = default;
  SignalBase& operator=(SignalBase&&) noexcept = default;

  /// Removes the last-added occurrence of (owner, operation), if there is one.
  template <class Method>
    requires std::is_member_function_pointer_v<Method>
  void Remove(const Object* owner, Method operation) {
    RemoveLast(owner, KeyOf(operation));
  }
  void Remove(SubscriptionId id);
  void RemoveAll(const Object* owner);
  /// Whether (owner, operation) is subscribed.
  template <class Method>
    requires std::is_member_function_pointer_v<Method>
  bool Has(const Object* owner, Method operation) const {
    return Contains(owner, KeyOf(operation));
  }
  /// Removes every subscription. The authored calls of a hook stay.
  void Clear() { subscriptions_.reset(); }
  std::size_t ListenerCount() const;

 protected:
  using Key = std::array<std::byte, 16>;
  using Handler = std::function<void(const void* const* arguments)>;
  struct Subscription;
  using Snapshot = std::shared_ptr<std::vector<Subscription>>;

  template <class Method>
  static Key KeyOf(const Method& operation) {
    Key key{};
    if constexpr (std::is_member_function_pointer_v<Method>) {
      static_assert(sizeof operation <= sizeof key);
      std::memcpy(key.data(), &operation, sizeof operation);
    }
    return key;
  }

  SubscriptionId Subscribe(const Object* owner, std::weak_ptr<const void> scope, Key key, Handler handler);
  Snapshot TakeSnapshot();
  static void Deliver(const Snapshot& snapshot, const void* const* arguments);

 private:
  void RemoveLast(const Object* owner, const Key& key);
  bool Contains(const Object* owner, const Key& key) const;
  /// The list, no longer shared with a raise in progress.
  std::vector<Subscription>& Editable();

  Snapshot subscriptions_;
};

/// An event that code listens to. Raising is synchronous, in subscription order, over a snapshot, and may nest.
/// Each handler runs inside a boundary. A component normally subscribes with `Component::Listen`.
template <class... Args>
class Signal : public SignalBase {
 public:
  /// Subscribes until the handler is removed or `owner` dies. `handler` is an operation of the owner or any callable;
  /// it takes all the signal's arguments, only the first, or none.
  template <class Owner, class F>
  SubscriptionId Add(Owner* owner, F handler) {
    return AddWhile(owner ? owner->GetLifeline() : std::weak_ptr<Lifeline>(), owner, std::move(handler));
  }

  /// The subscription also ends when `scope` expires.
  template <class Owner, class F>
  SubscriptionId AddWhile(std::weak_ptr<const void> scope, Owner* owner, F handler) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      return Subscribe(owner, std::move(scope), KeyOf(handler), Adapt(handler, OwnerOf(handler, owner)));
    } else {
      return Subscribe(owner, std::move(scope), {}, Adapt(std::move(handler)));
    }
  }

  void Raise(const Args&... args) {
    const void* const arguments[] = {&args..., nullptr};
    Deliver(TakeSnapshot(), arguments);
  }

 private:
  template <std::size_t Index>
  using Argument = std::tuple_element_t<Index, std::tuple<Args...>>;

  template <class Member, class Class, class Owner>
  static Class* OwnerOf(Member Class::*, Owner* owner) {
    return dynamic_cast<Class*>(owner);
  }

  template <class F, class... Bound>
  static Handler Adapt(F handler, Bound... bound) {
    return [handler = std::move(handler), bound...]([[maybe_unused]] const void* const* arguments) mutable {
      if constexpr (std::is_invocable_v<F&, Bound..., const Args&...>) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
          std::invoke(handler, bound..., *static_cast<const Argument<I>*>(arguments[I])...);
        }(std::index_sequence_for<Args...>{});
      } else if constexpr (std::is_invocable_v<F&, Bound...>) {
        std::invoke(handler, bound...);
      } else {
        std::invoke(handler, bound..., *static_cast<const Argument<0>*>(arguments[0]));
      }
    };
  }
};

}  // namespace veltora
