#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/picture_changes.h"
#include "engine/core/slots.h"

namespace veltora {

class Object;
class TypeInfo;
template <class T>
class TypeBuilder;

/// What the handles to one object share.
struct Lifeline {
  Object* object = nullptr;  ///< Null once the object is destroyed.
  std::uint64_t id = 0;
  std::unique_ptr<Object> owned;  ///< Set for assets, which their handles keep alive.
};

/// Anything that a `Ref` can point to and that can own a subscription: scene objects, components, assets, services.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique in the process, and larger for later objects.
  std::uint64_t Id() const { return id_; }
  /// False from destruction on. The memory itself lasts until the frame is over.
  bool IsAlive() const { return alive_; }
  const TypeInfo& Type() const;
  /// Names the object in log lines.
  virtual std::string ObjectPath() const;

  /// To be called by whoever writes described fields from outside: loading, copying, restoring, animation.
  virtual void NotifyFieldsChanged() {
    MarkPictureChanged();
    OnFieldsChanged();
  }
  /// Called by whoever is about to write the described fields out, so that fields derived from live state can be
  /// brought up to date first.
  virtual void OnAboutToBeWritten() {}

  const std::weak_ptr<Lifeline>& GetLifeline() const { return lifeline_; }
  static void Describe(TypeBuilder<Object>& type);

 protected:
  /// The place to drop whatever was derived from the fields. On a component it may run before `OnCreated`.
  virtual void OnFieldsChanged() {}
  /// Makes every handle read as none.
  void MarkDestroyed();

 private:
  friend class TypeInfo;
  friend class Asset;

  std::shared_ptr<Lifeline> ownLifeline_;  ///< An asset hands this over to its handles.
  std::weak_ptr<Lifeline> lifeline_;
  const TypeInfo* type_ = nullptr;
  std::uint64_t id_;
  bool alive_ = true;
};

/// The name of a C++ type as content spells it: no namespace, and "Outer.Inner" for a nested one.
std::string NameOfType(const std::type_info& type);
[[noreturn]] void ThrowEmptyReference(const char* function);

/// The one way to refer to an object, a component, an asset or an interface of one. It reads as none once its target
/// is destroyed, and using it then throws. It keeps an asset alive, but never a scene object or a component.
/// Handles compare by the identity of their target, which outlasts destruction, so they can be map keys.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(U* target) : target_(target) {
    if (const auto* object = dynamic_cast<const Object*>(target)) lifeline_ = object->GetLifeline().lock();
  }
  template <class U>
    requires std::is_polymorphic_v<U> && std::is_convertible_v<U*, T*>
  Ref(U& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : lifeline_(other.lifeline_), target_(other.Get()) {}

  /// Null when there is no target. The pointer is good until the end of the frame; keep the handle instead.
  T* Get() const { return *this ? target_ : nullptr; }
  Object* GetObject() const { return lifeline_ ? lifeline_->object : nullptr; }
  T* operator->() const {
    if (!*this) ThrowEmptyReference(__PRETTY_FUNCTION__);
    return target_;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return GetObject() != nullptr; }

  /// The same target as a `U`, or none when it is not one.
  template <class U>
  Ref<U> As() const {
    return dynamic_cast<U*>(GetObject());
  }

  /// 0 for a handle that never had a target.
  std::uint64_t Id() const { return lifeline_ ? lifeline_->id : 0; }
  bool operator==(std::nullptr_t) const { return !*this; }
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Id() == other.Id();
  }
  template <class U>
  bool operator==(const U* other) const {
    return GetObject() == dynamic_cast<const Object*>(other);
  }
  std::strong_ordering operator<=>(const Ref& other) const { return Id() <=> other.Id(); }

 private:
  template <class>
  friend class Ref;

  std::shared_ptr<Lifeline> lifeline_;
  T* target_ = nullptr;
};

/// Keeps destroyed objects' memory until the frame is over, so that `this` outlives its handler.
void Bury(std::unique_ptr<Object> object);
void ReclaimBuried();

}  // namespace veltora

template <class T>
struct std::hash<veltora::Ref<T>> {
  std::size_t operator()(const veltora::Ref<T>& ref) const noexcept { return std::hash<std::uint64_t>{}(ref.Id()); }
};
