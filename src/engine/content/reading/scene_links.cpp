#include "engine/content/reading/scene_links.h"

#include "engine/scene/component.h"

namespace veltora {

Object& FindLinked(const SceneLink& link, const ObjectNames& names) {
  const ReferenceText reference = ReferenceText::Parse(link.written);
  const auto accepts = [&](const Object& target) { return link.accepts(target); };
  const auto describe = [] { return std::string("component that suits this place"); };
  SceneObject& object = FollowSteps(names.Find(reference.name), reference.steps);
  return ChooseOn(object, reference.component, {accepts, nullptr, describe});
}

void SceneLinks::Add(SceneLink link) {
  Fill(link);
  links_.push_back(std::move(link));
}

void SceneLinks::SceneBuilt(const std::string& scene, std::shared_ptr<const ObjectNames> names,
                            std::vector<Ref<SceneObject>> roots) {
  std::erase_if(scenes_, [&](const auto& known) { return !NamesOf(known.first); });
  scenes_[scene] = {std::move(names), std::move(roots)};
  links_ = All();
  for (const SceneLink& link : All()) {
    if (ReferenceText::Parse(link.written).file == scene) Fill(link);
  }
}

const ObjectNames* SceneLinks::NamesOf(std::string_view scene) const {
  const auto found = scenes_.find(scene);
  const auto exists = [](const Ref<SceneObject>& root) { return root != nullptr; };
  return found != scenes_.end() && std::ranges::any_of(found->second.roots, exists) ? found->second.names.get()
                                                                                    : nullptr;
}

std::vector<SceneLink> SceneLinks::All() const {
  std::vector<SceneLink> living = links_;
  std::erase_if(living, [](const SceneLink& link) { return !link.owner; });
  return living;
}

void SceneLinks::Fill(const SceneLink& link) const {
  const ObjectNames* names = NamesOf(ReferenceText::Parse(link.written).file);
  if (!names || !link.owner) return;
  try {
    link.route.Assign(*link.owner, FindLinked(link, *names));
  } catch (const std::exception& error) {
    LogError("{}: {}", link.location, error.what());
  }
}

}  // namespace veltora
