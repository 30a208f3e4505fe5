#pragma once

#include <map>

#include "engine/render/components/camera.h"
#include "engine/render/components/highlighter.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/component.h"

namespace veltora {

class LabelBase;
class Toggle;
class UiListAdapter;

/// Makes its targets flash through their outline highlighters while it is enabled; a target without a highlighter
/// gets one, which stays after the flashing ends.
///
/// This is what other components use to point things out: they give it `targets` and call `ResetTarget` whenever
/// those change, or the objects under them are replaced.
class VeltoraHighLightBehaviour final : public Component {
 public:
  std::vector<Ref<SceneObject>> targets;
  bool seeThrought = false;  ///< The line shows through whatever is in front.
  Color flashColorStart = kWhite;
  Color flashColorEnd = kWhite;
  float flashFrequency = 1;  ///< Flashes a second.

  /// Highlights the current `targets` in place of the old ones, in the state of the moment.
  void ResetTarget();
  /// Takes the highlighters of the current `targets`; they flash from the next switch on.
  void SetTargetList();

  bool State() const { return state_; }
  void SetState(bool on);
  const std::vector<Ref<Highlighter>>& HighlightList() const { return highlightList_; }

  static void Describe(TypeBuilder<VeltoraHighLightBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void Init();
  void SetOn();
  void SetOff();

  std::vector<Ref<Highlighter>> highlightList_;
  bool isInit_ = false;
  bool state_ = false;
};

/// Highlights by copies: a child object for every renderer of its targets, drawn entirely with `highLightMaterial`
/// and kept on its source after every frame. The copies are made at each enable and destroyed at each disable.
class VeltoraHightSystemV2 final : public Component {
 public:
  std::vector<Ref<SceneObject>> targets;
  std::vector<Ref<SceneObject>> ignoreTargets;
  Ref<Material> highLightMaterial;

  int CopyCount() const { return static_cast<int>(instanciatedMap_.size()); }

  static void Describe(TypeBuilder<VeltoraHightSystemV2>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  std::vector<Ref<Renderer>> GetRenderers() const;
  bool ShouldBeIgnored(const SceneObject& object) const;
  void CreateCopy();
  void Clear();
  void Align(const Renderer& source, SceneObject& copy) const;

  std::vector<std::pair<Ref<Renderer>, Ref<Renderer>>> instanciatedMap_;
};

/// Outlines its targets with two copies of every mesh, one drawn before and one after the scene, each with its own
/// material. The copies are its children, made at the first enable and shown while it is enabled; they follow their
/// sources' position and rotation but keep a scale of 1.
class OutlinedBehaviour final : public Component {
 public:
  std::string outlinedName;    ///< Shown in outline lists.
  bool scanMeshFilter = true;  ///< Every mesh under each target, not only the target's own.
  std::vector<Ref<SceneObject>> targets;
  Ref<Material> outlinedMaterialPrePass;
  Ref<Material> outlinedMaterialPostPass;

  const std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>>& Copies() const { return outlinedGOs_; }

  static void Describe(TypeBuilder<OutlinedBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void Init();
  Ref<SceneObject> CopyTarget(const MeshFilter& filter, const Ref<Material>& material, const std::string& copyName);
  void Follow();

  std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>> outlinedGOs_;  ///< Copy, then its source.
  bool isInit_ = false;
};

/// The camera that draws the meshes of `HighLightSystemObject`s. It takes the settings of the camera on its object.
class HighLightSystemCamera final : public Component {
 public:
  int objectMask = 0;  ///< As a number, the layer that the highlight meshes are drawn on.
  Ref<Camera> mCamera;

  static void Describe(TypeBuilder<HighLightSystemCamera>& type);

 private:
  void OnStarted() override;
};

/// Draws the meshes of its object and its children with `mat` every frame, for the highlight camera alone.
class HighLightSystemObject final : public Component {
 public:
  Ref<Material> mat;

  static void Describe(TypeBuilder<HighLightSystemObject>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  std::vector<Ref<Renderer>> renderers_;
  int restoreLayer_ = 0;
  Ref<HighLightSystemCamera> highLightCamera_;
  bool isInit_ = false;
};

/// A row of an outline list: its toggle shows or hides one outlined object.
class OutlinedUiItem final : public Component {
 public:
  Ref<LabelBase> mText;  ///< Optional: shows the outline's name, as a term when the label is localized.
  Ref<Toggle> toggle;    ///< By default the one on its own object.

  const Ref<OutlinedBehaviour>& Outlined() const { return outlined_; }
  void SetOutlined(Ref<OutlinedBehaviour> outlined);
  void SetVisible(bool visible);

  static void Describe(TypeBuilder<OutlinedUiItem>& type);

 private:
  void OnEnabled() override;

  Ref<OutlinedBehaviour> outlined_;
};

/// Lists the outlined objects under `target`, one row each, once. Rows whose toggles sit under a toggle group show
/// one object at a time.
class ListOutlined final : public Component {
 public:
  Ref<SceneObject> target;
  Ref<UiListAdapter> adapter;

  void Init();
  /// Sets up the row of one outlined object.
  void HandleOnNewItemDelegate(const Ref<OutlinedBehaviour>& item, const Ref<SceneObject>& row);

  static void Describe(TypeBuilder<ListOutlined>& type);

 private:
  void OnEnabled() override { Init(); }

  bool isInit_ = false;
};

}  // namespace veltora
