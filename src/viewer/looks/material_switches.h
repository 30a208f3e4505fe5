#pragma once

#include <map>

#include "data/collections/sets.h"
#include "data/variables/references.h"
#include "engine/core/curve.h"
#include "engine/render/components/light.h"
#include "engine/render/components/renderer.h"
#include "kit/authoring/events.h"

namespace veltora {

/// Puts one of a list of materials in one slot of a renderer. Its last choice stays when it is disabled.
class ChangeMaterial final : public Component {
 public:
  struct ChangeMaterialItem {
    std::string materialName;
    Ref<Material> mat;
    static void Describe(TypeBuilder<ChangeMaterialItem>& type);
  };

  Ref<Renderer> targetRenderer;  ///< By default the one on its own object.
  int rendererMaterialId = 0;
  /// The light that the renderer sheds follows the emission of its new material.
  bool updateDynamicGiMaterial = false;
  std::vector<Ref<ReflectionProbe>> reflectionProbeList;  ///< Taken again after each change.
  int setDefaultMaterial = -1;                            ///< Applied at the first enable; -1 changes nothing.
  EventHook<std::string> onMaterialChange;
  IntEvent onMaterialChangeID;
  std::vector<Ref<Material>> mList;  ///< For "Set From List".
  std::vector<ChangeMaterialItem> materialList;

  int materialValue() const { return mId_; }
  /// An index outside the list is ignored.
  void SetmaterialValue(int index);
  void SetMaterialValue(int index) { SetmaterialValue(index); }
  void Next(bool loop);
  void Previous(bool loop);
  void NextLoop() { Next(true); }
  void PreviousLoop() { Previous(true); }
  /// One choice for each material of `mList`, named after it.
  void SetFromList();

  static void Describe(TypeBuilder<ChangeMaterial>& type);

 private:
  void OnEnabled() override;
  void Init();

  int mId_ = -1;
  bool isInit_ = false;
};

/// Sets the emission colour of one slot of a renderer, or the light that the renderer sheds, from a list.
class ChangeEmissive final : public Component {
 public:
  struct ChangeEmissiveItem {
    std::string name;
    Color color = kBlack;
    static void Describe(TypeBuilder<ChangeEmissiveItem>& type);
  };

  Ref<Renderer> targetRenderer;
  int rendererMaterialId = 0;
  std::string emissiveMaterialPropertyName = "_EmissionColor";
  bool updateDynamicGiEmissive = false;  ///< Change the light shed, not the material.
  EventHook<std::string> onEmissiveChange;
  std::vector<ChangeEmissiveItem> emissiveList;

  int CurrentValue() const { return changeId_; }
  void SetCurrentValue(int index);
  void Next(bool loop);
  void Previous(bool loop);
  void NextLoop() { Next(true); }
  void PreviousLoop() { Previous(true); }

  static void Describe(TypeBuilder<ChangeEmissive>& type);

 private:
  void OnEnabled() override;

  int changeId_ = 0;
};

/// Copies every property of an entry of a material set into one material. Disabling gives the material the
/// properties that it had at first use; with a shared material that changes every renderer that uses it meanwhile.
class MaterialSetSwitcher final : public Component {
 public:
  bool autoSetFromRenderer = false;  ///< Take the material from the renderer on its own object.
  int materialId = 0;
  bool useSharedMaterial = true;
  Ref<Material> mTargetMaterial;
  IntReference mValue;
  Ref<MaterialSet> materialSet;

  int Value() const { return mValue; }
  /// Clamped to the set.
  void SetValue(int value);
  /// Both stop at the ends of the set, whatever the value held.
  void Next() { SetValue(ToInt(Value() + 1.0)); }
  void Previous() { SetValue(ToInt(Value() - 1.0)); }

  static void Describe(TypeBuilder<MaterialSetSwitcher>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void Init();
  void Refresh();

  Ref<Material> mDefaultMaterial_;
  bool isInit_ = false;
};

/// Swaps materials whose names begin with an entry's `startName` for that entry's alternative, and back.
class SwapMaterial final : public Component {
 public:
  struct SwapMaterialItem {
    std::string startName;
    Ref<Material> normalMaterial;
    Ref<Material> swappedMaterial;
    static void Describe(TypeBuilder<SwapMaterialItem>& type);
  };

  Ref<SceneObject> target;
  std::vector<SwapMaterialItem> swapList;
  bool setOnEnableOrDisable = true;  ///< Swapped while enabled.

  void SetShaders(bool swapped);

  static void Describe(TypeBuilder<SwapMaterial>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

/// Moves the materials of the renderer on its object in the drawing order while it is enabled.
class OffsetRenderQueue final : public Component {
 public:
  int offset = 0;

  static void Describe(TypeBuilder<OffsetRenderQueue>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  std::map<Ref<Material>, int> defaultQueue_;
};

/// Lowers the glossiness of the standard materials under `target` on Android, by a curve of their metallic value.
/// It changes the shared materials, so every renderer that uses them.
class AndroidAdjustShader final : public Component {
 public:
  Ref<SceneObject> target;
  Curve adjustCurve = Curve::Linear(0, 1, 1, 1);

  float Limit() const { return limit_; }
  void SetLimit(float value);
  float MultiplyFactor() const { return multiplyFactor_; }
  void SetMultiplyFactor(float value);
  float AddFactor() const { return addFactor_; }
  void SetAddFactor(float value);
  void ApplyValues();
  void ResetValues();

  static void Describe(TypeBuilder<AndroidAdjustShader>& type);

 private:
  struct AndroidAdjustShaderItem {
    Ref<Material> material;
    bool canBeModify = false;
    std::string propertyName1, propertyName2;
    float defaultValue1 = 0.5f, defaultValue2 = 0.5f;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  void Init();
  void Restep(float& stored, float value);

  float limit_ = 0.9f;
  float multiplyFactor_ = 0.5f;
  float addFactor_ = 0;
  std::vector<AndroidAdjustShaderItem> materialList_;
  bool isInit_ = false;
};

/// The standard shader's property names in the shaders of other drawing pipelines. A name that is not in the
/// tables comes back as it was.
class HighEndShaderKeyRemap {
 public:
  static std::string RemapStd2HighEndLit(const std::string& key);
  static std::string RemapStd2HighEndUnlit(const std::string& key);
  static std::string RemapStd2HighEnd(const std::string& key, const std::string& shaderName);
};

class PortableShaderKeyRemap {
 public:
  static std::string RemapStd2PortableLit(const std::string& key);
  static std::string RemapStd2PortableUnlit(const std::string& key);
  static std::string RemapStd2Portable(const std::string& key, const std::string& shaderName);
};

}  // namespace veltora
