/*
 * Loads and unloads scenes as the fields and variables of two components ask, and works out the
 * positions of a probe grid for a third. The two loaders work in routines that wait across frames:
 * a flag is set before the routine starts, turns other requests away while it runs, and is cleared
 * at its end or when the component is disabled. The first loader handles whole sets behind a
 * panel; the second swaps one scene for another and looks at its variable again after each load.
 */
#include "shell/lighting/auto_load_scene.h"

#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas/canvas_group.h"
#include "shell/lighting/lighting_scenarios.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

void Raise(const Ref<VeltoraDataEvent>& event) {
  if (event) event->Raise();
}

/// Waits until the scene is unloaded, if it is loaded.
Routine UnloadIfLoaded(std::string name) {
  const Ref<Scene> scene = Scenes().Find(name);
  if (!scene || !scene->IsLoaded()) co_return;
  co_await Scenes().Unload(scene);
}

}  // namespace

void AutoLoadSceneItem::Describe(TypeBuilder<AutoLoadSceneItem>& type) {
  type.Fields(FIELD(sceneName), FIELD(setAsMainScene), FIELD(active));
}

void AutoLoadSceneVariante::Describe(TypeBuilder<AutoLoadSceneVariante>& type) {
  type.Fields(FIELD(variantName), FIELD(active), FIELD(sceneNames));
}

void AutoLoadScene::Describe(TypeBuilder<AutoLoadScene>& type) {
  type.Fields(FIELD(sceneNames), FIELD(sceneVariants), FIELD(variantRef), FIELD(loadAdditive), FIELD(fadePanel),
              FIELD(fadeTime), FIELD(onLoadingEvent), FIELD(onFadeInEnter), FIELD(onFadeInLeave), FIELD(onFadeOutEnter),
              FIELD(onFadeOutLeave), FIELD(onLoadingReady), FIELD(onLoadingSyncWaitEnd), FIELD(version),
              FIELD(waitTime), FIELD(clearSceneLighting));
  type.Properties(PROPERTY(Variant));
  type.Operations(OPERATION(LoadScenes), OPERATION(Reload), OPERATION(Variable_onChanged));
}

void AutoLoadScene::SetVariant(std::string variant) {
  if (variant == Variant()) return;
  variantRef.SetValue(std::move(variant));
  // With a valid variable behind the reference, the listener set in `OnEnabled` starts the load. A
  // second call here would meet that load and be refused with an error, so only a plain value
  // loads directly.
  if (!variantRef.HasValidVariable()) LoadScenes(false);
}

void AutoLoadScene::OnEnabled() {
  Listen(variantRef, &AutoLoadScene::Variable_onChanged);
  LogInfo("[AutoLoadScene] {} is enabled and starts loading. Enabling Playing: True version {} frame {}", Name(),
          version, Clock().Frame());
  ++version;
  LoadScenes(true);
}

void AutoLoadScene::OnDisabled() {
  LogInfo("[AutoLoadScene] {} is disabled. Disabling Playing: True version {} frame {}", Name(), version,
          Clock().Frame());
  ++version;
  // The load stopped with the component: let the next one through, and give the simulation back.
  loading_ = false;
  PausePhysics(false);
}

void AutoLoadScene::Variable_onChanged() {
  LogInfo("[AutoLoadScene] Variable_onChanged start LoadScenes");
  LoadScenes(false);
}

void AutoLoadScene::LoadScenes(bool immediat) {
  LogInfo("[AutoLoadScene] Start LoadScenes : {}", TrueFalse(immediat));
  if (loading_) return LogError("[AutoLoadScene] A load is already running in {}", Name());
  loading_ = true;
  // A routine that did not start never reaches the line that clears the flag, and later loads
  // would be refused.
  if (!Start(Load(immediat)).WasStarted()) loading_ = false;
}

void AutoLoadScene::PausePhysics(bool paused) {
  // The field remembers whether this component paused the simulation, so that a disable outside a
  // load does not resume one paused elsewhere.
  if (paused == pausedPhysics_) return;
  pausedPhysics_ = paused;
  Physics().paused = paused;
}

Routine AutoLoadScene::LoadItem(AutoLoadSceneItem item) {
  if (!item.active) co_return co_await UnloadIfLoaded(item.sceneName);
  // A scene that is loaded already is left as it is, and is not made the active one here either.
  if (lighting_scenarios::IsSceneLoaded(item.sceneName)) co_return;
  LogInfo("[AutoLoadScene] Loading scene => {}{}{}", item.sceneName, loadAdditive ? " [Additive]" : "[Single]",
          item.setAsMainScene ? "[MainScene]" : "");
  co_await Scenes().LoadAsync(item.sceneName, loadAdditive ? LoadMode::Additive : LoadMode::Single);
  const Ref<Scene> loaded = Scenes().Find(item.sceneName);
  // The last scene loaded with this flag ends up active. If a base scene and a scene of the
  // current variant both have it and both are loaded in this run, the variant's wins, as it comes
  // later, and its name then picks the lighting scenario.
  if (item.setAsMainScene && loaded) Scenes().SetActive(loaded);
}

Routine AutoLoadScene::Load(bool immediat) {
  LogInfo("[AutoLoadScene] Load starts, immediat {}", TrueFalse(immediat));
  if (fadePanel) {
    Raise(onFadeInEnter);
    fadePanel->Owner().SetActive(true);
    if (immediat) {
      // Without a fade of its own, the end of the last fade-out, put off while the panel was hidden, would uncover it.
      UiAlphaFade::SwitchCanvas(fadePanel, true);
      for (int i = 0; i < 10; ++i) co_await EndOfFrame();
    } else {
      fadePanel->SetAlpha(0);
      UiAlphaFade::FadeCanvas(fadePanel, 1, fadeTime);
      co_await Seconds(fadeTime);
    }
    Raise(onFadeInLeave);
  }

  PausePhysics(true);
  onLoadingEvent.Raise(true);
  co_await NextFrame();

  // Loops over a copy, as the list may change while a scene is awaited.
  for (const AutoLoadSceneItem& item : std::vector(sceneNames)) co_await LoadItem(item);
  co_await NextFrame();

  // Both passes take the variant named now: one that changed between them would leave two variants loaded.
  const std::string current = Variant();
  for (const AutoLoadSceneVariante& variant : std::vector(sceneVariants)) {
    // Only an active variant with the current name is spared. With "Night" current, the scenes of
    // "Day" go; if "Night" is itself inactive, its scenes go too and the pass below loads none. An
    // active scene that "Day" shares with an active "Night" is unloaded here and loaded again
    // there.
    if (variant.active && variant.variantName == current) continue;
    for (const AutoLoadSceneItem& item : variant.sceneNames) co_await UnloadIfLoaded(item.sceneName);
  }
  co_await NextFrame();

  // Assets are freed with their last user, so what the unloaded scenes alone used is already gone.
  co_await NextFrame();

  for (const AutoLoadSceneVariante& variant : std::vector(sceneVariants)) {
    if (!variant.active || variant.variantName != current) continue;
    for (const AutoLoadSceneItem& item : variant.sceneNames) co_await LoadItem(item);
  }
  co_await NextFrame();

  AutoLoadBakingData::sLoadLightingScenario(Scenes().Active().Name());
  onLoadingEvent.Raise(false);
  PausePhysics(false);

  if (onLoadingSyncWaitEnd) {
    // Listening starts before `onLoadingReady` is raised, since a receiver may answer at once. The
    // callback holds its own share of the flag, which therefore stays valid even if the routine is
    // gone.
    auto raised = std::make_shared<bool>(false);
    const SubscriptionId listening = onLoadingSyncWaitEnd->OnEventRaised.Add(this, [raised] { *raised = true; });
    // Ends the subscription when this block is left, and also when the routine is destroyed during
    // the wait.
    const OnExit stopListening([event = onLoadingSyncWaitEnd, listening] {
      if (event) event->OnEventRaised.Remove(listening);
    });
    if (onLoadingReady) {
      co_await NextFrame();
      Raise(onLoadingReady);
    }
    // There is no time limit: until the event is raised or the component is disabled, the load
    // stays here and new ones are refused.
    co_await Until([raised] { return *raised; });
  } else {
    Raise(onLoadingReady);
  }
  co_await NextFrame();

  if (fadePanel) {
    Raise(onFadeOutEnter);
    UiAlphaFade::FadeCanvas(fadePanel, 0, fadeTime);
    co_await Seconds(fadeTime);
    // A panel destroyed meanwhile has nothing left to hide; the load still ends.
    if (fadePanel) fadePanel->Owner().SetActive(false);
    Raise(onFadeOutLeave);
  }
  loading_ = false;
}

// ---------------------------------------------------------------------------------------------------------------------

void SceneLoaderStringVariable::Describe(TypeBuilder<SceneLoaderStringVariable>& type) {
  type.Fields(FIELD(sceneName), FIELD(loadAdditive), FIELD(setAsMainScene));
  type.Operations(OPERATION(SceneName_onChanged));
}

void SceneLoaderStringVariable::OnEnabled() {
  if (!sceneName) return LogError("[SceneLoaderStringVariable] {} needs a scene name variable", ObjectPath());
  Listen(sceneName, &SceneLoaderStringVariable::SceneName_onChanged);
  SceneName_onChanged();
}

// The requested name and its request are kept, so that the next load can wait for a scene still on
// its way.
void SceneLoaderStringVariable::OnDisabled() { loading_ = false; }

void SceneLoaderStringVariable::SceneName_onChanged() {
  // A load under way checks the name again when it is over.
  if (loading_ || !sceneName) return;
  loading_ = true;
  if (!Start(Load()).WasStarted()) loading_ = false;
}

void SceneLoaderStringVariable::TakeRequestedScene() {
  currentScene_ = Scenes().Find(requestedName_);
  requestedName_.clear();
}

Routine SceneLoaderStringVariable::Load() {
  // A load stopped by a disable still brings its scene in: that is the scene to replace, not a second copy's place.
  if (!requestedName_.empty()) {
    co_await request_;
    TakeRequestedScene();
  }
  std::string wanted;
  // If the variable goes from A to B while A loads, the handler ignores the change, but the
  // comparison at the end finds B, and a second pass unloads A and loads B.
  do {
    wanted = sceneName->Value();
    if (currentScene_ && currentScene_->IsLoaded()) co_await Scenes().Unload(currentScene_);
    // Set before the wait, so that a load stopped there can be picked up by the next one.
    requestedName_ = wanted;
    request_ = Scenes().LoadAsync(wanted, loadAdditive ? LoadMode::Additive : LoadMode::Single);
    co_await request_;
    TakeRequestedScene();
    if (setAsMainScene && currentScene_) Scenes().SetActive(currentScene_);
  } while (sceneName && sceneName->Value() != wanted);
  loading_ = false;
}

// ---------------------------------------------------------------------------------------------------------------------

void LightProbesBoxGrid::Describe(TypeBuilder<LightProbesBoxGrid>& type) { type.Fields(FIELD(m_Size), FIELD(m_nb)); }

void LightProbesBoxGrid::OnFieldsChanged() {
  m_Size = glm::max(m_Size, Vec3(0));
  m_nb = {std::max(m_nb.x, 0), std::max(m_nb.y, 0), std::max(m_nb.z, 0)};
}

std::vector<Vec3> LightProbesBoxGrid::GridPositions() const {
  std::vector<Vec3> positions;
  if (m_nb.x <= 0 || m_nb.y <= 0 || m_nb.z <= 0) return positions;
  const IntVector3 counts{m_nb.x, m_nb.y, m_nb.z};
  // With one position along x, each axis steps by half its size.
  const auto step = [&](int n, float size) {
    // The test on `n` also keeps a single position from dividing by zero.
    return counts.x == 1 || n == 1 ? size / 2 : size / static_cast<float>(n - 1);
  };
  const Vec3 steps{step(counts.x, m_Size.x), step(counts.y, m_Size.y), step(counts.z, m_Size.z)};
  for (int i = 0; i < counts.x; ++i) {
    for (int j = 0; j < counts.y; ++j) {
      for (int k = 0; k < counts.z; ++k) {
        // Three positions along x over a size of 4 step by 2 and land at -2, 0 and 2. The index
        // along z changes fastest.
        positions.push_back(Vec3(i, j, k) * steps - m_Size / 2.0f);
      }
    }
  }
  return positions;
}

}  // namespace veltora
