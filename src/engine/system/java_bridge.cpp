#include "engine/system/java_bridge.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"

namespace veltora {

JavaBridge& Java() {
  const auto& bridge = Slot<std::shared_ptr<JavaBridge>>();
  if (!bridge) throw Error("Java cannot be called on this platform");
  return *bridge;
}

void InstallJavaBridge(std::shared_ptr<JavaBridge> bridge) { Slot<std::shared_ptr<JavaBridge>>() = std::move(bridge); }

JavaHandle RequireJavaObject(const JavaValue& value) {
  JavaHandle object = JavaAs<JavaHandle>(value);
  if (!object) throw Error("Java gave no object");
  return object;
}

}  // namespace veltora
