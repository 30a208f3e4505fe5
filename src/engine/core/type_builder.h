#pragma once

#include <bit>

#include "engine/core/value_types.h"

// What a `Describe` function is written with. Source files include it; headers only need to name `TypeBuilder`.
//
//     void Blinker::Describe(TypeBuilder<Blinker>& type) {
//       type.Fields(FIELD(target), FIELD(period));
//       type.Properties(PROPERTY(Speed));
//       type.Operations(OPERATION(Switch), OVERLOAD(Show), OVERLOAD(Show, float));
//     }

#define VELTORA_DESCRIBED typename std::remove_reference_t<decltype(type)>::Self
#define VELTORA_MEMBER(member) &std::remove_reference_t<decltype(type)>::Self::member

/// An authored field, public or private. A trailing underscore is not part of its name.
#define FIELD(member) FIELD_AS(#member, member)
/// An authored field whose name in content cannot be its name in C++.
#define FIELD_AS(name, member) ::veltora::detail::MakeField<VELTORA_DESCRIBED>(name, VELTORA_MEMBER(member))

/// The pair `name()` and `Set<name>(value)`. Hooks may call it by either name, and clips may animate it.
#define PROPERTY(name) PROPERTY_AS(#name, name, Set##name)
#define PROPERTY_AS(name, getter, setter) \
  ::veltora::detail::MakeProperty<VELTORA_DESCRIBED, VELTORA_MEMBER(getter), VELTORA_MEMBER(setter)>(name, #setter)
/// A property that can only be written. On a record it gives content another way to fill the fields.
#define SETTER(name, setter) \
  ::veltora::detail::MakeProperty<VELTORA_DESCRIBED, nullptr, VELTORA_MEMBER(setter)>(name, #setter)

/// A member function, static or not, that hooks and messages may call. One that returns a routine starts it.
#define OPERATION(name) OPERATION_AS(#name, VELTORA_MEMBER(name))
/// One of several operations of the same name, picked by its parameter types.
#define OVERLOAD(name, ...) OPERATION_AS(#name, ::veltora::detail::Overload<__VA_ARGS__>::Of(VELTORA_MEMBER(name)))
/// An operation under any name. A lambda takes the described object first: `[](Blinker& self) { self.Show(1); }`.
#define OPERATION_AS(name, ...) ::veltora::detail::MakeOperation<VELTORA_DESCRIBED, __VA_ARGS__>(name)

namespace veltora::detail {

template <class T, class Value, class Declaring>
FieldInfo MakeField(std::string_view name, Value Declaring::* member) {
  Value T::* const inDescribed = member;
  // A pointer to a data member is its offset, which spares an accessor function for each of several thousand fields.
  return {name, &ValueTypeOf<Value>(), nullptr, std::bit_cast<std::ptrdiff_t>(inDescribed)};
}

template <class... Parameters>
struct Overload {
  template <class Result, class Class>
  static constexpr auto Of(Result (Class::*member)(Parameters...)) {
    return member;
  }
  template <class Result, class Class>
  static constexpr auto Of(Result (Class::*member)(Parameters...) const) {
    return member;
  }
  template <class Result>
  static constexpr auto Of(Result (*function)(Parameters...)) {
    return function;
  }
};

/// What an argument is held in while the call is made.
template <class Parameter, class Bare = std::remove_cvref_t<Parameter>>
using Held = std::conditional_t<std::is_same_v<Bare, std::string_view>, std::string, Bare>;

template <class... Values>
struct Parameters {
  static_assert((kIsPlain<Values> && ...), "Hooks can pass only plain values and `Ref`s to an operation");
  static constexpr std::span<const ValueType* const> kTypes = kPlainTypes<Values...>;

  template <class T, auto Function>
  static bool Invoke(void* instance, std::span<const AnyValue> arguments) {
    return Convert<T, Function>(Edit<T>(instance), arguments, std::index_sequence_for<Values...>{}, Values{}...);
  }

  template <class T, auto Function, std::size_t... I>
  static bool Convert(T& self, [[maybe_unused]] std::span<const AnyValue> arguments, std::index_sequence<I...>,
                      Values... values) {
    if (!(kTypes[I]->set(&values, arguments[I]) && ...)) return false;
    const auto call = [&]() -> decltype(auto) {
      if constexpr (std::is_member_function_pointer_v<decltype(Function)>) {
        return (self.*Function)(std::move(values)...);
      } else if constexpr (std::is_pointer_v<decltype(Function)>) {
        return Function(std::move(values)...);
      } else {
        return Function(self, std::move(values)...);
      }
    };
    if constexpr (requires { typename decltype(call())::StartedOnComponent; }) {
      static_cast<typename decltype(call())::StartedOnComponent&>(self).Start(call());
    } else {
      static_cast<void>(call());
    }
    return true;
  }
};

template <class Result, class Class, class... P>
Parameters<Held<P>...> ParametersOf(Result (Class::*)(P...));
template <class Result, class Class, class... P>
Parameters<Held<P>...> ParametersOf(Result (Class::*)(P...) const);
template <class Result, class... P>
Parameters<Held<P>...> ParametersOf(Result (*)(P...));
template <class Result, class Lambda, class Self, class... P>
Parameters<Held<P>...> ParametersAfterSelf(Result (Lambda::*)(Self, P...) const);
template <class Lambda>
auto ParametersOf(Lambda) -> decltype(ParametersAfterSelf(&Lambda::operator()));

template <class T, auto Function>
OperationInfo MakeOperation(std::string_view name) {
  using Taken = decltype(ParametersOf(Function));
  return {name, Taken::kTypes, nullptr, &Taken::template Invoke<T, Function>};
}

template <class T, auto Getter, auto Setter>
PropertyInfo MakeProperty(std::string_view name, std::string_view setterName) {
  static_assert(decltype(ParametersOf(Setter))::kTypes.size() == 1, "A setter takes one value");
  const OperationInfo setter = MakeOperation<T, Setter>(setterName);
  PropertyInfo property{name, setter.parameters[0], nullptr, setter};
  if constexpr (std::is_member_function_pointer_v<decltype(Getter)>) {
    property.get = [](void* self) { return ToAnyValue((Edit<T>(self).*Getter)()); };
  } else if constexpr (std::is_pointer_v<decltype(Getter)>) {
    property.get = [](void*) { return ToAnyValue(Getter()); };
  }
  return property;
}

}  // namespace veltora::detail
