#pragma once

#include <unordered_map>

#include "engine/content/reading/scene_links.h"
#include "engine/core/asset.h"
#include "engine/formats/json.h"

namespace veltora {

struct HookCall;

/// Writes described objects as content that loads back to the same. Fields at their defaults are left out, placed
/// templates are written out in full, and an asset that came from no file is written in place.
class ContentWriter {
 public:
  ContentWriter();

  /// A scene of these objects, with the `ids` they were loaded with. References to objects outside them become none,
  /// unless content wrote them as references into another scene.
  Json WriteScene(std::span<const Ref<SceneObject>> roots, const ObjectNames* ids = nullptr);
  /// The asset's type and fields.
  Json WriteAsset(Asset& asset);
  Json WriteValue(const ValueType& type, const void* value);

 private:
  void NameObjects(std::span<const Ref<SceneObject>> roots, const ObjectNames* ids);
  Json WriteObject(SceneObject& object);
  void WriteFields(Object& object, Json& fields);
  Json WriteRecord(Instance record);
  Json WriteAny(const AnyValue& value);
  Json WriteCall(const HookCall& call, std::size_t index);
  Json WriteReference(const Ref<Object>& target);

  std::unordered_map<std::uint64_t, std::string> references_;  ///< Of objects and assets, by `Id`.
  std::unordered_map<std::uint64_t, std::string> ids_;
  std::vector<SceneLink> links_;
  std::unordered_map<const TypeInfo*, Json> defaults_;
  std::vector<const Object*> owners_;  ///< Whose fields are being written, outermost first.
  ValueRoute route_;
};

}  // namespace veltora
