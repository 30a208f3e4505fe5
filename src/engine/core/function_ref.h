/*
 * Wraps a callable as two plain pointers, with no copy and no allocation: one to the callable and
 * one to a function that knows its type and casts it back.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace veltora {

template <class Signature>
class FunctionRef;

/// A callable parameter that is used during the call and not kept.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  // Leaves out FunctionRef itself, so that copying one copies its pointers and does not wrap the
  // original.
  template <class F>
    requires std::is_invocable_r_v<Result, F&, Args...> && (!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
  FunctionRef(F&& callable)
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* target, Args... args) {
          return static_cast<Result>((*static_cast<std::remove_reference_t<F>*>(target))(std::forward<Args>(args)...));
        }) {}

  Result operator()(Args... args) const { return call_(callable_, std::forward<Args>(args)...); }

 private:
  // Not owned: the callable has to outlive each call.
  void* callable_;
  Result (*call_)(void*, Args...);
};

}  // namespace veltora
