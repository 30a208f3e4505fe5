#pragma once

#include "data/events/data_events.h"
#include "data/variables/references.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "kit/values/int_vectors.h"

namespace veltora {

class CanvasGroup;

/// One scene of a set.
struct AutoLoadSceneItem {
  std::string sceneName;
  bool setAsMainScene = true;     ///< Becomes the active scene once loaded.
  BooleanReference active{true};  ///< Loaded while true, unloaded while false.

  static void Describe(TypeBuilder<AutoLoadSceneItem>& type);
};

/// A named group of scenes, of which only the current variant's are loaded.
struct AutoLoadSceneVariante {
  std::string variantName;
  BooleanReference active{true};
  std::vector<AutoLoadSceneItem> sceneNames;

  static void Describe(TypeBuilder<AutoLoadSceneVariante>& type);
};

/// Loads a set of scenes side by side when enabled and whenever the current variant changes: behind an optional panel
/// and with the physics simulation paused, it loads the base scenes, unloads the other variants' scenes, loads the
/// current variant's, applies the lighting scenario named after the active scene and uncovers the view, raising
/// shared events at each stage. One load runs at a time; a request meanwhile is refused. Disabling the component
/// stops a load, resumes the physics it paused and lets the next request through.
class AutoLoadScene final : public Component {
 public:
  std::vector<AutoLoadSceneItem> sceneNames;
  std::vector<AutoLoadSceneVariante> sceneVariants;
  StringReference variantRef;
  bool loadAdditive = true;  ///< Otherwise each scene replaces every loaded one.
  Ref<CanvasGroup> fadePanel;
  float fadeTime = 0.3f;
  EventHook<bool> onLoadingEvent;  ///< True once the view is covered, false once the scenes are in place.
  Ref<VeltoraDataEvent> onFadeInEnter, onFadeInLeave, onFadeOutEnter, onFadeOutLeave;
  Ref<VeltoraDataEvent> onLoadingReady;
  Ref<VeltoraDataEvent> onLoadingSyncWaitEnd;  ///< When set, the view stays covered until it is raised.
  int version = 0;                             ///< Counts enables and disables, for log lines.
  float waitTime = 0.15f;                      ///< Kept for scenes that set it; a load does not wait on it.
  bool clearSceneLighting = true;              ///< Kept for scenes that set it; a load leaves the lighting alone.

  const std::string& Variant() const { return variantRef.Value(); }
  void SetVariant(std::string variant);
  void LoadScenes(bool immediat);
  void Reload(bool immediat) { LoadScenes(immediat); }
  /// Reloads for a new variant.
  void Variable_onChanged();
  bool IsLoading() const { return loading_; }

  static void Describe(TypeBuilder<AutoLoadScene>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine Load(bool immediat);
  Routine LoadItem(AutoLoadSceneItem item);
  void PausePhysics(bool paused);

  bool loading_ = false;
  bool pausedPhysics_ = false;
};

/// Keeps the scene that a string variable names loaded, in place of the one that it loaded before. One load runs at
/// a time; a change meanwhile is loaded once it is over.
class SceneLoaderStringVariable final : public Component {
 public:
  Ref<StringVariable> sceneName;
  bool loadAdditive = true;
  bool setAsMainScene = true;

  const Ref<Scene>& CurrentScene() const { return currentScene_; }
  void SceneName_onChanged();

  static void Describe(TypeBuilder<SceneLoaderStringVariable>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine Load();
  void TakeRequestedScene();

  Ref<Scene> currentScene_;
  SceneRequest request_;       ///< The last load asked for, of `requestedName_`.
  std::string requestedName_;  ///< Until its scene is recorded as the current one.
  bool loading_ = false;
};

/// An authoring aid: the positions of a box grid of light probes. It does nothing while the application runs.
class LightProbesBoxGrid final : public Component {
 public:
  Vec3 m_Size{1, 1, 1};
  IntVector3 m_nb{2, 2, 2};

  /// In the object's space: n positions along each axis, evenly over the size and centred.
  std::vector<Vec3> GridPositions() const;

  static void Describe(TypeBuilder<LightProbesBoxGrid>& type);

 private:
  void OnFieldsChanged() override;
};

}  // namespace veltora
