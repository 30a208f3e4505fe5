#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/any_value.h"
#include "engine/core/function_ref.h"

namespace veltora {

struct AuthoredCalls;

enum class ValueKind {
  // These pass through `get` and `set`.
  Bool,
  Integer,
  Real,
  Text,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Rotation,
  Color,
  Reference,
  Any,
  // These hold other values.
  Record,
  List,
  Optional,  ///< Handled as a list of at most one element.
  Map,       ///< Keyed by text.
  Hook,
};

struct Enumerator {
  std::string_view name;
  std::int64_t value;
};

/// How to handle a value of one C++ type through a `void*`. Only the entries that suit `kind` are set.
struct ValueType {
  ValueKind kind;
  const std::type_info* cppType;  ///< For a reference, that of its target.
  void (*assign)(void* to, const void* from);

  AnyValue (*get)(const void* value);
  /// False, changing nothing, when `from` is of another kind or out of range. Integers convert to reals, whole reals
  /// to integers, names to enumerators and HTML texts to colours.
  bool (*set)(void* value, const AnyValue& from);

  std::span<const Enumerator> (*enumerators)();
  /// Reference: whether it can point to `target`.
  bool (*accepts)(const Object& target);
  /// Record: its description. Reference: that of its target, or null for an interface.
  const TypeInfo& (*described)();

  const ValueType& (*element)();  ///< List, optional and map.
  std::size_t (*size)(const void* list);
  void (*resize)(void* list, std::size_t size);  ///< A map can only be emptied.
  void (*readElement)(const void* list, std::size_t index, FunctionRef<void(const void*)> reader);
  void (*editElement)(void* list, std::size_t index, FunctionRef<void(void*)> editor);
  std::vector<std::string> (*keys)(const void* map);
  void* (*entry)(void* map, const std::string& key);  ///< Adds the entry when it is missing.

  AuthoredCalls& (*calls)(void* hook);
  std::span<const ValueType* const> eventValues;  ///< Hook. Null for a value that calls cannot receive.

  bool IsPlain() const { return kind <= ValueKind::Any; }
  /// For messages and documents: "number", "list of Camera".
  std::string Name() const;
};

struct FieldInfo {
  std::string_view name;
  const ValueType* type;
  const TypeInfo* declaredBy;
  std::ptrdiff_t offset;
};

struct OperationInfo {
  std::string_view name;
  std::span<const ValueType* const> parameters;
  const TypeInfo* declaredBy;
  /// False, without calling, when an argument does not convert.
  bool (*invoke)(void* self, std::span<const AnyValue> arguments);
};

struct PropertyInfo {
  std::string_view name;
  const ValueType* type;
  AnyValue (*get)(void* self);  ///< Null for a property that can only be written.
  OperationInfo setter;         ///< Named "Set" and the property's name.
};

/// The one description of a component, asset or record. Its lists include what is inherited, base first.
class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  const TypeInfo* Base() const { return base_; }
  /// Whether this is `other` or derives from it.
  bool Is(const TypeInfo& other) const;

  std::span<const FieldInfo> Fields() const { return fields_; }
  std::span<const PropertyInfo> Properties() const { return properties_; }
  std::span<const OperationInfo> Operations() const { return operations_; }
  const FieldInfo* FindField(std::string_view name) const;
  const PropertyInfo* FindProperty(std::string_view name) const;
  /// The field or property of a record that a bare value in content stands for; empty when there is none.
  std::string_view Shorthand() const { return shorthand_; }

  /// False for records and abstract types.
  bool CanCreate() const { return create_ != nullptr; }
  /// A new object with default fields that belongs to nothing yet. Throws unless `CanCreate`.
  std::unique_ptr<Object> Create() const;
  /// Records that `object` is of this type.
  void Stamp(Object& object) const { object.type_ = this; }
  /// A new record as value-initialisation leaves it; null for objects, and for records that cannot be made without
  /// arguments.
  std::shared_ptr<void> MakeRecord() const { return makeRecord_ ? makeRecord_() : nullptr; }

 private:
  friend class TypeBuilderBase;
  friend struct Instance;

  std::string name_;
  const TypeInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  void* (*fromObject_)(Object*) = nullptr;
  Object* (*create_)() = nullptr;
  std::shared_ptr<void> (*makeRecord_)() = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<PropertyInfo> properties_;
  std::vector<OperationInfo> operations_;
  std::string_view shorthand_;
};

/// An object or a record seen through its description.
struct Instance {
  const TypeInfo* type;
  void* data;

  static Instance Of(Object& object);
  /// The part of the instance that is of the base type `base`.
  void* As(const TypeInfo& base) const;
  void* Address(const FieldInfo& field) const { return static_cast<std::byte*>(As(*field.declaredBy)) + field.offset; }
  bool Invoke(const OperationInfo& operation, std::span<const AnyValue> arguments) const;
  /// Empty for a property that can only be written.
  AnyValue Get(const PropertyInfo& property) const;
};

/// The part of `TypeBuilder` that does not depend on the type.
class TypeBuilderBase {
 public:
  /// Replaces the name taken from C++; for instances of templates.
  void Name(std::string name) { info_.name_ = std::move(name); }
  /// Lets content write a bare value in place of this record; it goes to the named field or property.
  void Shorthand(std::string_view member) { info_.shorthand_ = member; }

  template <std::same_as<FieldInfo>... Items>
  void Fields(const Items&... fields) {
    (Add(fields), ...);
  }
  template <std::same_as<PropertyInfo>... Items>
  void Properties(const Items&... properties) {
    (Add(properties), ...);
  }
  template <std::same_as<OperationInfo>... Items>
  void Operations(const Items&... operations) {
    (Add(operations), ...);
  }

  /// A new description that lasts as long as the process.
  static TypeInfo& NewType(const std::type_info& type, void* (*fromObject)(Object*), Object* (*create)(),
                           std::shared_ptr<void> (*makeRecord)());
  void Inherit(const TypeInfo& base, void* (*toBase)(void*));
  explicit TypeBuilderBase(TypeInfo& info) : info_(info) {}

 private:
  void Add(FieldInfo field);
  void Add(PropertyInfo property);
  void Add(OperationInfo operation);

  TypeInfo& info_;
};

class Asset;
class DataAsset;
class Component;

template <class T>
const TypeInfo& TypeOf();

namespace detail {

template <class T>
T* DescribedBy(void (*)(TypeBuilder<T>&));

template <class T, class Base>
void Inherit(TypeBuilderBase& builder) {
  builder.Inherit(TypeOf<Base>(), [](void* self) -> void* { return static_cast<Base*>(static_cast<T*>(self)); });
}

/// Gives `T` the first of `Roots` that it derives from as its base, which `TypeBuilder::Base` may then narrow.
template <class T, class Root, class... Roots>
void InheritRoot(TypeBuilderBase& builder) {
  if constexpr (std::is_convertible_v<T*, Root*> && !std::is_same_v<T, Root>) {
    Inherit<T, Root>(builder);
  } else if constexpr (sizeof...(Roots) > 0) {
    InheritRoot<T, Roots...>(builder);
  }
}

}  // namespace detail

/// Handed to `static void Describe(TypeBuilder<T>& type)`. Its helpers are in type_builder.h.
template <class T>
class TypeBuilder : public TypeBuilderBase {
 public:
  using Self = T;
  using TypeBuilderBase::TypeBuilderBase;

  /// Takes over the description of a base class. Not needed for `Component`, `Asset` and `DataAsset`, nor in a class
  /// that has no `Describe` of its own.
  template <class Parent>
  void Base() {
    detail::Inherit<T, Parent>(*this);
  }
};

template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    void* (*fromObject)(Object*) = nullptr;
    Object* (*create)() = nullptr;
    std::shared_ptr<void> (*makeRecord)() = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      fromObject = [](Object* object) -> void* { return static_cast<T*>(object); };
      if constexpr (std::is_default_constructible_v<T>) create = []() -> Object* { return new T; };
    } else if constexpr (std::is_default_constructible_v<T>) {
      makeRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    TypeInfo& made = TypeBuilderBase::NewType(typeid(T), fromObject, create, makeRecord);
    TypeBuilder<T> builder(made);
    using Described = std::remove_pointer_t<decltype(detail::DescribedBy(&T::Describe))>;
    if constexpr (std::is_same_v<Described, T>) {
      detail::InheritRoot<T, Component, DataAsset, Asset, Object>(builder);
      T::Describe(builder);
    } else {
      detail::Inherit<T, Described>(builder);
    }
    return made;
  }();
  return info;
}

/// A new object that knows its type and belongs to nothing yet. See `MakeAsset` and `SceneObject::Add`.
template <class T, class... Args>
std::unique_ptr<T> MakeObject(Args&&... args) {
  std::unique_ptr<T> object(new T(std::forward<Args>(args)...));
  TypeOf<T>().Stamp(*object);
  return object;
}

}  // namespace veltora
