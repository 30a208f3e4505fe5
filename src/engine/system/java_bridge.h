#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace veltora {

class JavaObject;

/// Keeps a Java class or object alive; the last copy releases it.
using JavaHandle = std::shared_ptr<JavaObject>;
using JavaValue = std::variant<std::monostate, bool, int, std::string, std::vector<std::string>, JavaHandle>;
using JavaArguments = std::vector<JavaValue>;

/// A Java object, or a class, whose members are then the static ones. A failure on the Java side throws.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual JavaValue Call(const std::string& method, const JavaArguments& arguments = {}) = 0;
  virtual JavaValue Field(const std::string& name) = 0;
};

/// The way to Android's classes, the share sheet among them. Main thread only.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  virtual JavaHandle Class(const std::string& name) = 0;
  virtual JavaHandle New(const std::string& className, const JavaArguments& arguments = {}) = 0;
};

/// Throws where the host has installed none, as on the desktop.
JavaBridge& Java();
void InstallJavaBridge(std::shared_ptr<JavaBridge> bridge);

/// The value as a `T`; Java's null, like a value of another type, reads as an empty `T`.
template <class T>
T JavaAs(const JavaValue& value) {
  const T* typed = std::get_if<T>(&value);
  return typed ? *typed : T{};
}

/// The value as an object that can be called. Throws when it is not one.
JavaHandle RequireJavaObject(const JavaValue& value);

}  // namespace veltora
