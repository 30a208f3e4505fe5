#pragma once

#include "engine/core/asset.h"
#include "engine/core/signal.h"
#include "engine/formats/json.h"

namespace veltora {

/// Something that can be written to a snapshot and restored from it.
class ISerializableData {
 public:
  virtual ~ISerializableData() = default;

  /// The key under which a snapshot stores it.
  virtual std::string DataKey() const = 0;
  virtual Json Serialize() const = 0;
  /// True when the node was accepted and applied.
  virtual bool Deserialize(const Json& node) = 0;
};

/// A data asset that holds a value and announces its changes. It starts each run at its default.
class AVeltoraData : public DataAsset, public ISerializableData {
 public:
  std::string DeveloperDescription;     ///< A note for authors.
  Signal<Ref<AVeltoraData>> onChanged;  ///< Raised after the change, with the asset itself.

  std::string DataKey() const override { return name; }
  /// Returns to the authored default and raises `onChanged`, even when nothing changes.
  virtual void ResetDefault() = 0;

  static void Describe(TypeBuilder<AVeltoraData>& type);

 protected:
  void TriggerEvent() { onChanged.Raise(this); }
  /// `{"name": ..., "type": ..., member: content}`
  Json Wrap(std::string_view member, Json content) const;
  /// That member of a node which describes this very asset; null for any other node.
  const Json* Unwrap(const Json& node, std::string_view member) const;

  void OnEnabled() override { ResetDefault(); }
  void OnFieldsChanged() override { ResetDefault(); }
};

}  // namespace veltora
