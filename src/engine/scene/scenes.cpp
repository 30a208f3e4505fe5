/*
 * Loads, unloads and looks up scenes, and holds the queue of requests to do so. Single loads,
 * asynchronous loads and unloads wait in the queue until `RunRequests` advances them; an additive
 * `Load` runs at once. Scenes that leave pass through `Retire`, which puts them to sleep, destroys
 * their objects and hands them to `Bury`. The persistent scene is held apart from `loaded_`, so
 * neither loads nor unloads touch it.
 */
#include "engine/scene/scenes.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace veltora {
namespace {

// The progress that `Advance` reports while a preparation runs, and once it is done. The end of
// the load itself shows in `isDone`.
constexpr float kPreparing = 0.3f;
constexpr float kReady = 0.9f;

}  // namespace

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), root_(SceneObject::CreateDetached({})) {
  // With this flag set, `ParentOrNull` reports no parent for the objects directly below. The root
  // starts inactive so that what is built under it stays dormant until the scene is woken.
  root_->isSceneRoot_ = true;
  root_->active_ = false;
  root_->scene_ = this;
}

void Scene::DestroyObjects() {
  root_->DestroyNow();
  MarkDestroyed();
}

void SceneRequest::AllowActivation(bool allow) const {
  if (state_) state_->mayActivate = allow;
}

SceneDirectory::SceneDirectory() : persistent_(std::make_unique<Scene>("(kept across loads)", -1)) {
  persistent_->SetAwake(true);
  active_ = CreateEmpty({}).Get();
}

std::vector<std::string> SceneDirectory::BuildOrder() const {
  return source_ ? source_->BuildOrder() : std::vector<std::string>{};
}

std::string SceneDirectory::NameAt(int buildIndex) const {
  const std::vector<std::string> order = BuildOrder();
  return buildIndex >= 0 && buildIndex < std::ssize(order) ? order[buildIndex] : std::string();
}

bool SceneDirectory::CheckKnown(std::string_view name) const {
  const bool isKnown = CanLoad(name);
  if (!isKnown) LogError("There is no scene named \"{}\"", name);
  return isKnown;
}

bool SceneDirectory::Load(std::string_view name, LoadMode mode) {
  if (!CheckKnown(name)) return false;
  if (mode == LoadMode::Additive) return LoadNow(std::string(name), mode);
  // The preparation is filled in here, so `Advance` does not ask the source for one. True means
  // only that the load is queued; it can still fail later.
  Enqueue({.name = std::string(name), .preparation = Task<>()});
  return true;
}

SceneRequest SceneDirectory::LoadAsync(std::string_view name, LoadMode mode) {
  return CheckKnown(name) ? Enqueue({.name = std::string(name), .mode = mode}) : SceneRequest();
}

SceneRequest SceneDirectory::Unload(const Ref<Scene>& scene) {
  return scene ? Enqueue({.toUnload = scene}) : SceneRequest();
}

SceneRequest SceneDirectory::Enqueue(SceneRequest::State state) {
  SceneRequest request;
  request.state_ = requests_.emplace_back(std::make_shared<SceneRequest::State>(std::move(state)));
  return request;
}

void SceneDirectory::RunRequests() {
  if (requests_.empty()) return;
  // Requests take effect in the order in which they were made, except that one held back holds up no other.
  for (const auto& request : std::vector(requests_)) {
    // A request that throws is marked done as well as failed, so it is dropped below and not tried
    // again.
    if (!Guarded(nullptr, [&] { Advance(*request); })) request->isDone = request->hasFailed = true;
    if (!request->isDone && request->mayActivate) break;
  }
  std::erase_if(requests_, [](const auto& request) { return request->isDone; });
}

void SceneDirectory::Advance(SceneRequest::State& request) {
  // The id marks an unload request even when its scene has gone in the meantime. Such a request
  // then ends as done and not failed.
  if (request.toUnload.Id() != 0) {
    request.hasFailed = request.toUnload && !UnloadNow(*request.toUnload);
    request.isDone = true;
    return;
  }
  if (!request.preparation) request.preparation = source_->Prepare(request.name);
  request.progress = request.preparation->IsDone() ? kReady : kPreparing;
  if (request.progress < kReady || !request.mayActivate) return;
  // Checked again, since the scene may have become unavailable between the request and this call.
  request.hasFailed = !CheckKnown(request.name) || !LoadNow(request.name, request.mode);
  request.isDone = true;
  request.preparation.reset();
}

bool SceneDirectory::LoadNow(const std::string& name, LoadMode mode) {
  const std::vector<std::string> order = BuildOrder();
  const auto place = std::ranges::find(order, name);
  auto built = std::make_unique<Scene>(name, place == order.end() ? -1 : static_cast<int>(place - order.begin()));
  Scene& scene = *built;
  // Building comes before any change to `loaded_` or `active_`, so a failed build leaves the
  // running scenes as they were.
  if (!Guarded(&scene, [&] { source_->Build(name, scene); })) {
    scene.DestroyObjects();
    Bury(std::move(built));
    return false;
  }

  std::vector<std::unique_ptr<Scene>> replaced;
  if (mode == LoadMode::Single) {
    // The new scene is listed and active before the old ones retire, so handlers that run as those
    // leave already find it. It wakes only after they are gone and `onBuilt` has been raised.
    replaced = std::exchange(loaded_, {});
    active_ = &scene;
  }
  loaded_.push_back(std::move(built));
  Retire(std::move(replaced));
  onBuilt.Raise(scene);
  scene.SetAwake(true);
  if (mode == LoadMode::Single) onActiveChanged.Raise(scene);
  onLoaded.Raise(scene, mode);
  return true;
}

bool SceneDirectory::UnloadNow(Scene& scene) {
  const auto place = std::ranges::find(loaded_, &scene, &std::unique_ptr<Scene>::get);
  // The persistent scene is not in `loaded_`, so it is refused here too.
  if (place == loaded_.end() || loaded_.size() == 1) {
    LogWarning("The scene \"{}\" cannot be unloaded: there must always be one", scene.Name());
    return false;
  }
  std::vector<std::unique_ptr<Scene>> leaving;
  leaving.push_back(std::move(*place));
  // Erased before a new active scene is picked, so `front` cannot be the one that leaves: with A
  // and B loaded, unloading an active A makes B active.
  loaded_.erase(place);
  if (active_ == &scene) SetActive(loaded_.front().get());
  Retire(std::move(leaving));
  return true;
}

// Puts all the scenes to sleep before destroying any, so handlers that run in the first pass can
// still reach the objects of the others. The name is copied because the scene is handed away
// before `onUnloaded` is raised.
void SceneDirectory::Retire(std::vector<std::unique_ptr<Scene>> scenes) {
  for (const auto& scene : scenes) scene->SetAwake(false);
  for (const auto& scene : scenes) scene->DestroyObjects();
  for (auto& scene : scenes) {
    const std::string name = scene->Name();
    Bury(std::move(scene));
    if (!name.empty()) onUnloaded.Raise(name);
  }
  retiredThisFrame_ = retiredThisFrame_ || !scenes.empty();
}

void SceneDirectory::DestroyEverything() {
  requests_.clear();
  source_.reset();
  // Points at a scene that outlasts the loop below, so `active_` does not dangle while handlers
  // run. That loop repeats because those handlers may create further scenes.
  active_ = persistent_.get();
  for (const Ref<Scene>& scene : Loaded()) scene->SetAwake(false);
  persistent_->SetAwake(false);
  while (!loaded_.empty()) Retire(std::exchange(loaded_, {}));
  persistent_->DestroyObjects();
  templates_->DestroyObjects();
}

Ref<Scene> SceneDirectory::CreateEmpty(std::string name) {
  Scene& scene = *loaded_.emplace_back(std::make_unique<Scene>(std::move(name), -1));
  scene.SetAwake(true);
  return scene;
}

void SceneDirectory::SetActive(const Ref<Scene>& scene) {
  // Ignores a scene that is not in `loaded_`, the persistent one included, and raises no event
  // when the scene is already active.
  if (!scene || scene == active_ || std::ranges::count(loaded_, scene.Get(), &std::unique_ptr<Scene>::get) == 0) return;
  active_ = scene.Get();
  onActiveChanged.Raise(scene);
}

std::vector<Ref<Scene>> SceneDirectory::Loaded() const {
  std::vector<Ref<Scene>> scenes;
  scenes.reserve(loaded_.size());
  for (const auto& scene : loaded_) scenes.emplace_back(scene.get());
  return scenes;
}

Ref<Scene> SceneDirectory::Find(std::string_view name) const {
  // Where several scenes share a name, the one loaded first is found.
  const auto found = std::ranges::find(loaded_, name, &Scene::Name);
  return found == loaded_.end() ? nullptr : found->get();
}

std::vector<Ref<SceneObject>> SceneDirectory::AllRoots() const {
  std::vector<Ref<SceneObject>> roots;
  for (const auto& scene : loaded_) std::ranges::move(scene->Roots(), std::back_inserter(roots));
  std::ranges::move(persistent_->Roots(), std::back_inserter(roots));
  return roots;
}

// The first name of the path may match at any depth, and `FindChild` resolves the rest from there.
// For "Panel/Title", each object named "Panel" is tried until one has a "Title" below it.
Ref<SceneObject> SceneDirectory::FindObject(std::string_view path, Search search) const {
  const std::size_t slash = path.find('/');
  for (const Ref<SceneObject>& root : AllRoots()) {
    for (const Ref<SceneObject>& object : root->Subtree(search)) {
      if (object->name != path.substr(0, slash)) continue;
      Ref<SceneObject> found = slash == std::string_view::npos ? object : object->FindChild(path.substr(slash + 1));
      // `FindChild` also returns inactive objects, so an active-only search has to test the result
      // itself.
      if (found && (search == Search::WithInactive || found->IsActiveInHierarchy())) return found;
    }
  }
  return {};
}

}  // namespace veltora
