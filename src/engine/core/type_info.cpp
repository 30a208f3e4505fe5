/*
 * Builds the runtime descriptions of C++ types and uses them to reach into values. NewType makes
 * an empty description, Inherit puts a base's members in front, and the Add overloads append the
 * type's own, so the lists run from base to most derived. An Instance pairs a description with an
 * untyped pointer. Before a member is used, As follows the base links and converts that pointer to
 * the part that declares the member.
 */
#include "engine/core/type_info.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace veltora {
namespace {

/// The most derived one wins.
template <class Member>
const Member* FindNamed(const std::vector<Member>& members, std::string_view name) {
  // The lists are base first, so searching from the back lets a redeclared member hide the
  // inherited one. The returned pointer is valid only until the list changes.
  const auto found = std::ranges::find(members.rbegin(), members.rend(), name, &Member::name);
  return found == members.rend() ? nullptr : &*found;
}

template <class Member>
void ReplaceInherited(std::vector<Member>& members, std::size_t before, const std::vector<Member>& inherited) {
  // The first `before` entries must be exactly those of the old base. With 2 inherited and 3 own
  // members, a new base with 5 gives a list of 8, the own 3 still last.
  members.erase(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(before));
  members.insert(members.begin(), inherited.begin(), inherited.end());
}

}  // namespace

std::string ValueType::Name() const {
  switch (kind) {
    case ValueKind::Bool:
      return "true or false";
    case ValueKind::Integer:
      return "whole number";
    case ValueKind::Real:
      return "number";
    case ValueKind::Text:
      return "text";
    case ValueKind::Vec2:
      return "2D vector";
    case ValueKind::Vec3:
      return "3D vector";
    case ValueKind::Vec4:
      return "4D vector";
    case ValueKind::Rotation:
      return "rotation";
    case ValueKind::Color:
      return "colour";
    case ValueKind::Any:
      return "any value";
    case ValueKind::List:
      // The element may itself be a container, so names nest, as in "list of optional number".
      return "list of " + element().Name();
    case ValueKind::Optional:
      return "optional " + element().Name();
    case ValueKind::Map:
      return "table of " + element().Name();
    case ValueKind::Hook:
      return "event hook";
    case ValueKind::Enum:
    case ValueKind::Reference:
    case ValueKind::Record:
      break;
  }
  // An interface has no description, so its name comes from the C++ type, which for a reference is
  // that of the target.
  return described ? described().Name() : NameOfType(*cppType);
}

// Descriptions are compared by address, which works because TypeOf keeps a single one for each
// type.
bool TypeInfo::Is(const TypeInfo& other) const { return this == &other || (base_ && base_->Is(other)); }

const FieldInfo* TypeInfo::FindField(std::string_view name) const { return FindNamed(fields_, name); }

const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const { return FindNamed(properties_, name); }

std::unique_ptr<Object> TypeInfo::Create() const {
  if (!create_) throw Error("{} cannot be created on its own", name_);
  std::unique_ptr<Object> object(create_());
  Stamp(*object);
  return object;
}

// The cast to the described class may move the address, so the object's own pointer cannot serve
// as data. Records have no fromObject_ and never come this way.
Instance Instance::Of(Object& object) { return {&object.Type(), object.Type().fromObject_(&object)}; }

void* Instance::As(const TypeInfo& base) const {
  void* part = data;
  // Each toBase_ knows only the step to its direct base. From A through B to C, this calls A's
  // conversion and then B's; asking for A itself converts nothing.
  for (const TypeInfo* step = type; step != &base; step = step->base_) {
    if (!step->base_) throw Error("{} is not a {}", type->Name(), base.Name());
    part = step->toBase_(part);
  }
  return part;
}

bool Instance::Invoke(const OperationInfo& operation, std::span<const AnyValue> arguments) const {
  // The count is compared first, so invoke can rely on one argument for each parameter.
  return arguments.size() == operation.parameters.size() && operation.invoke(As(*operation.declaredBy), arguments);
}

AnyValue Instance::Get(const PropertyInfo& property) const {
  // A property records its declaring type only in its setter, even when it is just read.
  return property.get ? property.get(As(*property.setter.declaredBy)) : AnyValue{};
}

TypeInfo& TypeBuilderBase::NewType(const std::type_info& type, void* (*fromObject)(Object*), Object* (*create)(),
                                   std::shared_ptr<void> (*makeRecord)()) {
  // A worker thread may be the first to make an asset of some type.
  static std::mutex mutex;
  // A deque leaves its elements in place as it grows, so the references handed out earlier stay
  // valid.
  static std::deque<TypeInfo> all;
  const std::scoped_lock lock(mutex);
  TypeInfo& info = all.emplace_back();
  info.name_ = NameOfType(type);
  info.fromObject_ = fromObject;
  info.create_ = create;
  info.makeRecord_ = makeRecord;
  return info;
}

void TypeBuilderBase::Inherit(const TypeInfo& base, void* (*toBase)(void*)) {
  const TypeInfo none;
  // The first call has no old base, and the empty description makes it erase nothing. A later
  // call, as when TypeBuilder::Base narrows the root, takes the earlier base's members out again.
  const TypeInfo& before = info_.base_ ? *info_.base_ : none;
  ReplaceInherited(info_.fields_, before.fields_.size(), base.fields_);
  ReplaceInherited(info_.properties_, before.properties_.size(), base.properties_);
  ReplaceInherited(info_.operations_, before.operations_.size(), base.operations_);
  if (info_.shorthand_.empty()) info_.shorthand_ = base.shorthand_;
  info_.base_ = &base;
  info_.toBase_ = toBase;
}

void TypeBuilderBase::Add(FieldInfo field) {
  // A member spelled `speed_` is found as "speed". Only one underscore goes.
  if (field.name.ends_with('_')) field.name.remove_suffix(1);
  // The offset counts from this type, and the copies in derived types keep this pointer, so As can
  // find the right part.
  field.declaredBy = &info_;
  info_.fields_.push_back(field);
}

void TypeBuilderBase::Add(PropertyInfo property) {
  property.setter.declaredBy = &info_;
  info_.properties_.push_back(property);
}

void TypeBuilderBase::Add(OperationInfo operation) {
  operation.declaredBy = &info_;
  info_.operations_.push_back(operation);
}

}  // namespace veltora
