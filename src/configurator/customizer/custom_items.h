#pragma once

#include "configurator/customizer/custom_item_info.h"
#include "data/collections/base_set.h"
#include "data/variables/references.h"
#include "engine/render/assets/material.h"

// The authored choices of the customizers: object templates and materials.
namespace veltora {

class SceneObject;
class Sprite;

/// Shared settings of an authored choice.
class AVeltoraCustomItem : public DataAsset, public IVeltoraCustomItemInfo {
 public:
  Ref<Sprite> preview;
  ColorReference previewTint{Color{1, 1, 1, 1}};
  std::string objectName;
  std::string description;
  bool useLocalization = false;  ///< `objectName` and `description` are terms.
  Ref<SceneObject> uiPrefabOverride;

  Task<Ref<Sprite>> GetItemPreviewAsync() const override { co_return preview; }
  Task<Color> GetItemPreviewTintAsync() const override { co_return previewTint.Value(); }
  Task<std::string> GetItemNameAsync() const override { co_return GetText(objectName); }
  Task<std::string> GetItemDescriptionAsync() const override { co_return GetText(description); }
  Task<Ref<SceneObject>> GetUiPrefabAsync() const override { co_return uiPrefabOverride; }

  static void Describe(TypeBuilder<AVeltoraCustomItem>& type);

 protected:
  std::string GetText(const std::string& text) const;
};

/// An object template to place.
class VeltoraCustomGoItem final : public AVeltoraCustomItem {
 public:
  Vec3 size;  ///< For authors.
  Vec3 positionOffset;
  Vec3 rotationOffset;  ///< Euler degrees, after the placement's rotation.
  Ref<SceneObject> prefabObject;

  /// The template's name.
  Task<std::string> GetObjectNameAsync() const override;
  /// A copy under `parent`, at `position` + `positionOffset`, turned by `rotation` and then `rotationOffset`.
  Ref<SceneObject> Instanciate(const Ref<SceneObject>& parent, Vec3 position, Quat rotation) const;

  static void Describe(TypeBuilder<VeltoraCustomGoItem>& type);
};

/// A material whose properties are copied onto a target.
class VeltoraCustomMaterialItem final : public AVeltoraCustomItem {
 public:
  Ref<Material> material;

  Task<std::string> GetObjectNameAsync() const override { co_return material ? material->name : std::string(); }
  static void Describe(TypeBuilder<VeltoraCustomMaterialItem>& type);
};

/// A stand-by description: a small red and white chequer, and placeholder texts.
class EmptyVeltoraCustomItemInfo final : public IVeltoraCustomItemInfo {
 public:
  Task<std::string> GetObjectNameAsync() const override { co_return "no object name"; }
  /// Made on first request and kept.
  Task<Ref<Sprite>> GetItemPreviewAsync() const override;
  Task<Color> GetItemPreviewTintAsync() const override { co_return kWhite; }
  Task<std::string> GetItemNameAsync() const override { co_return "no name"; }
  Task<std::string> GetItemDescriptionAsync() const override { co_return "No Description"; }
  Task<Ref<SceneObject>> GetUiPrefabAsync() const override { co_return nullptr; }

 private:
  mutable Ref<Sprite> sprite_;
};

class VeltoraCustomGoItemsSet final : public BaseSet<Ref<VeltoraCustomGoItem>> {};
class VeltoraCustomMaterialItemSet final : public BaseSet<Ref<VeltoraCustomMaterialItem>> {};

}  // namespace veltora
