#pragma once

#include <map>

#include "engine/content/reading/object_names.h"
#include "engine/content/reading/value_route.h"

namespace veltora {

/// A reference into another scene.
struct SceneLink {
  Ref<Object> owner;
  ValueRoute route;
  std::string written;
  std::string location;  ///< File, line and column.
  std::function<bool(const Object&)> accepts;
};

/// Keeps references into other scenes filled in, whichever side is loaded first or again.
class SceneLinks {
 public:
  void Add(SceneLink link);
  /// Tells of a scene that has just been built, before its components are created.
  void SceneBuilt(const std::string& scene, std::shared_ptr<const ObjectNames> names,
                  std::vector<Ref<SceneObject>> roots);

  /// Null unless the scene is loaded.
  const ObjectNames* NamesOf(std::string_view scene) const;
  /// The links whose owners exist.
  std::vector<SceneLink> All() const;

 private:
  struct BuiltScene {
    std::shared_ptr<const ObjectNames> names;
    std::vector<Ref<SceneObject>> roots;
  };

  void Fill(const SceneLink& link) const;

  std::vector<SceneLink> links_;
  std::map<std::string, BuiltScene, std::less<>> scenes_;
};

/// What the link means among `names`. Throws when it dangles.
Object& FindLinked(const SceneLink& link, const ObjectNames& names);

}  // namespace veltora
