#pragma once

#include "engine/core/signal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/task.h"

namespace veltora {

/// A named group of root objects that is loaded and unloaded as one.
class Scene final : public Object {
 public:
  Scene(std::string name, int buildIndex);

  const std::string& Name() const { return name_; }
  /// -1 for a scene outside the application's own list.
  int BuildIndex() const { return buildIndex_; }
  /// False while the scene is being built and from the moment its unloading begins.
  bool IsLoaded() const { return root_->IsActiveInHierarchy(); }
  std::string ObjectPath() const override { return name_; }

  std::vector<Ref<SceneObject>> Roots() const { return root_->Children(); }
  /// By a path of names from a root, active or not.
  Ref<SceneObject> Find(std::string_view path) const { return root_->FindChild(path); }
  /// Makes a detached object the last root.
  Ref<SceneObject> Adopt(std::unique_ptr<SceneObject> object) { return root_->Adopt(std::move(object)); }

 private:
  friend class SceneObject;
  friend class SceneDirectory;

  void SetAwake(bool awake) { root_->SetActive(awake); }
  void DestroyObjects();

  std::string name_;
  int buildIndex_;
  std::unique_ptr<SceneObject> root_;
};

/// Where scenes come from.
class SceneSource {
 public:
  virtual ~SceneSource() = default;

  /// The application's own scenes, in order.
  virtual std::vector<std::string> BuildOrder() const = 0;
  virtual bool Has(std::string_view name) const = 0;
  /// Fills `scene`, which stays dormant meanwhile. Throws when it cannot be read at all.
  virtual void Build(std::string_view name, Scene& scene) = 0;
  /// Does beforehand, without holding up frames, what would make `Build` slow.
  virtual Task<> Prepare(std::string /*name*/) { co_return; }
};

enum class LoadMode { Single, Additive };

/// An asynchronous load or unload. Copies share it, and a routine may await it.
class SceneRequest {
 public:
  /// Also true for a request that failed or was never made.
  bool IsDone() const { return !state_ || state_->isDone; }
  bool HasFailed() const { return !state_ || state_->hasFailed; }
  /// Reaches 0.9 when the scene is ready to be activated, and 1 when it is.
  float Progress() const { return IsDone() ? 1 : state_->progress; }
  /// While false, the load stays at 0.9.
  void AllowActivation(bool allow) const;
  Wait operator co_await() const {
    return Until([request = *this] { return request.IsDone(); });
  }

 private:
  friend class SceneDirectory;
  struct State {
    std::string name;
    LoadMode mode = LoadMode::Single;
    Ref<Scene> toUnload;
    std::optional<Task<>> preparation;
    float progress = 0;
    bool mayActivate = true;
    bool isDone = false;
    bool hasFailed = false;
  };
  std::shared_ptr<State> state_;
};

/// The loaded scenes. An unknown or unreadable scene is logged and changes nothing.
class SceneDirectory final : public Object {
 public:
  Signal<Ref<Scene>, LoadMode> onLoaded;  ///< After the scene's components are enabled.
  Signal<Ref<Scene>> onBuilt;             ///< Before any of its components is created.
  Signal<std::string> onUnloaded;
  Signal<Ref<Scene>> onActiveChanged;

  SceneDirectory();

  void SetSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
  bool CanLoad(std::string_view name) const { return source_ && source_->Has(name); }
  std::vector<std::string> BuildOrder() const;
  /// Empty for an index outside the build order.
  std::string NameAt(int buildIndex) const;

  /// A single load replaces every loaded scene at the start of the next frame. An additive one is complete on return.
  bool Load(std::string_view name, LoadMode mode = LoadMode::Single);
  /// Completes at the start of a later frame.
  SceneRequest LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  /// At the start of the next frame. The last loaded scene cannot be unloaded.
  SceneRequest Unload(const Ref<Scene>& scene);
  /// A new loaded scene with nothing in it.
  Ref<Scene> CreateEmpty(std::string name);

  /// Where new root objects go. Before the first load this is an empty scene with no name.
  Scene& Active() const { return *active_; }
  void SetActive(const Ref<Scene>& scene);
  /// Holds the objects that survive scene loads. It is not among `Loaded`.
  Scene& Persistent() const { return *persistent_; }
  /// Holds templates and imported models. It is never loaded, so nothing in it ever runs or is found.
  Scene& Templates() const { return *templates_; }
  /// In the order of loading.
  std::vector<Ref<Scene>> Loaded() const;
  Ref<Scene> Find(std::string_view name) const;
  /// The roots of every loaded scene in order, then those that survive loads.
  std::vector<Ref<SceneObject>> AllRoots() const;
  /// The first object of that name, depth first. "Name/Child" goes on from there.
  Ref<SceneObject> FindObject(std::string_view path, Search search = Search::ActiveOnly) const;

 private:
  friend class Application;

  bool CheckKnown(std::string_view name) const;
  SceneRequest Enqueue(SceneRequest::State state);
  void RunRequests();
  void Advance(SceneRequest::State& request);
  bool LoadNow(const std::string& name, LoadMode mode);
  bool UnloadNow(Scene& scene);
  void Retire(std::vector<std::unique_ptr<Scene>> scenes);
  void DestroyEverything();

  std::shared_ptr<SceneSource> source_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_ = std::make_unique<Scene>("(templates)", -1);
  std::vector<std::unique_ptr<Scene>> loaded_;
  Scene* active_ = nullptr;
  bool retiredThisFrame_ = false;  ///< Its memory is given back once the frame has reclaimed it.
  std::vector<std::shared_ptr<SceneRequest::State>> requests_;
};

inline SceneDirectory& Scenes() { return Slot<SceneDirectory>(); }

}  // namespace veltora
