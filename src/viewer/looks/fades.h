#pragma once

#include <map>

#include "data/variables/variables.h"
#include "engine/physics/physics_events.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/component.h"

namespace veltora {

/// The four rendering modes of the standard shader, by their "_Mode" numbers.
enum class BlendMode { Opaque, Cutout, Fade, Transparent };

/// Makes a group of renderer trees transparent. Each renderer gets its own copies of its materials once, in the fade
/// mode; they are swapped in only while the group is not fully opaque, and the authored materials come back at alpha 1
/// and when the component is disabled. At alpha 0 the renderers can be switched off.
class FadeObjects final : public Component {
 public:
  using BlendMode = ::veltora::BlendMode;

  std::vector<Ref<SceneObject>> targets;
  std::vector<Ref<SceneObject>> ignoreTargets;  ///< Their subtrees are left alone.
  float AlphaTransitionTime = 0.5f;
  bool disableRenderer = true;
  Ref<FloatVariable> floatVariableSync;  ///< When set, the alpha follows it.
  bool syncWithAnimation = false;        ///< Follow the variable with an animated fade.
  bool includeRendererInactive = true;
  Ref<BooleanVariable> syncMaterialColor;  ///< While true, the alpha is applied again every frame.

  float Alpha() const { return alpha_; }
  /// Stored as given, applied clamped to 0..1.
  void SetAlpha(float alpha);
  void SetAlphaAnimated(float newAlpha);
  /// Collects the renderers anew; their materials of the moment become the authored ones.
  void Buildlist();

  bool AlphaMode() const { return alphaMode_; }
  bool RendererVisibility() const { return rendererVisible_; }

  /// Puts a material in a rendering mode: "_Mode", the blend factors, "_ZWrite", the alpha keywords and the queue,
  /// 2000 for an opaque one. A number that is no mode sets "_Mode" alone.
  static void SetupMaterialWithBlendMode(Material& material, BlendMode mode);

  static void Describe(TypeBuilder<FadeObjects>& type);

 private:
  struct RendererData {
    std::vector<Ref<Material>> originalMaterials;
    std::vector<Ref<Material>> copyMaterials;
    std::vector<Color> originalColors;
  };

  void OnEnabled() override;
  void OnDisabled() override;
  void Init();
  void Collect();
  void ApplyAlpha(float alpha);
  void SetAlphaMode(bool on);
  void SetRendererVisibility(bool visible);
  bool ShouldBeIgnored(const SceneObject& object) const;
  void OnVariableChanged();
  void OnColorSyncChanged();
  Routine Fade(float target);
  Routine KeepColorsInStep();

  std::map<Ref<Renderer>, RendererData> rendererDataMap_;
  bool isInit_ = false;
  float alpha_ = 1;
  bool alphaMode_ = false;
  bool rendererVisible_ = true;
  RoutineHandle fading_, colorSync_;
};

/// Fades its target renderers out while an accepted collider is inside the trigger colliders of its object, and back
/// in, with their authored materials given back, once the last one has left.
class FadeObject final : public Component, public PhysicsEventHandler {
 public:
  using BlendMode = ::veltora::BlendMode;

  std::vector<std::string> colliderTagList;  ///< Empty accepts every collider.
  std::vector<Ref<SceneObject>> targets;     ///< Empty means its own object.
  float AlphaTransitionTime = 0.2f;
  bool disableRenderer = true;
  bool disableRendererCollider = false;

  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  void SetAlphaAnimated(float newAlpha, std::function<void()> onFinish = {});
  void Buildlist();
  /// Gives every listed renderer the materials that it had at the last rebuild.
  void RestoredSharedMaterials();

  /// Counts an object into or out of the volume, whatever its tag.
  void AddObject(Ref<SceneObject> object);
  void RemoveObject(Ref<SceneObject> object);

  bool State() const { return state_; }
  bool AlphaMode() const { return alphaMode_; }

  /// As `FadeObjects::SetupMaterialWithBlendMode`, but an opaque material goes back to its shader's own queue.
  static void SetupMaterialWithBlendMode(Material& material, BlendMode mode);

  static void Describe(TypeBuilder<FadeObject>& type);

 private:
  struct FadeMaterialItem {
    Ref<Material> material;
    Color color;
    BlendMode bmode = BlendMode::Opaque;
    float initialAlpha = 1;
  };

  void OnDisabled() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void SetState(bool state);
  void ApplyAlpha(float alpha);
  void SetAlphaMode(bool on);
  void SetRendererVisibility(bool visible);
  void SetColliderState(bool on);
  bool Accepts(const SceneObject& other) const;
  Routine Fade(float target, std::function<void()> onFinish);

  std::vector<Ref<Renderer>> renderers_;
  std::map<Ref<Renderer>, std::vector<Ref<Material>>> originalMaterials_;
  std::vector<FadeMaterialItem> materialsItem_;
  std::map<Ref<SceneObject>, int> insideMap_;
  bool state_ = false;
  float alpha_ = 1;
  bool alphaMode_ = false;
  bool rendererVisible_ = true;
  bool colliderState_ = true;
  RoutineHandle fading_;
};

}  // namespace veltora
