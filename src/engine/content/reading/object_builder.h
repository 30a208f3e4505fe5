#pragma once

#include <unordered_set>

#include "engine/content/reading/loading.h"

namespace veltora {

/// Makes the dormant objects of one scene or template in two passes: first the objects and their components, then the
/// components' fields, so that a reference may point forwards. A placed template is read anew for every copy, and what
/// the placing file says is then read over it.
class ObjectBuilder {
 public:
  /// Root objects go into `home`, which must not be loaded yet.
  ObjectBuilder(Loading& loading, Scene& home) : loading_(loading), home_(home) {}

  void BuildScene(const Document& document, ObjectNames& names);
  Ref<SceneObject> BuildTemplate(const Document& document, ObjectNames& names);
  void FillComponents();
  /// The root objects made, once the components are filled.
  std::vector<Ref<SceneObject>> TakeRoots() { return std::exchange(roots_, {}); }

 private:
  class ComponentSite;

  /// The file being read, and the names of this reading of it.
  struct Source {
    const Document& document;
    ObjectNames& names;
  };
  /// The component's memory lasts until the frame is over, so one destroyed meanwhile still reads as not alive. A
  /// handle would reach into a block of its own for every component, which a large scene has long since let go cold.
  struct Fill {
    Source source;
    Component* component;
    const Json& written;
  };

  /// Null, once reported, when the object cannot be made.
  SceneObject* Build(Source source, const Json& written, SceneObject* parent);
  SceneObject& Place(const Document& from, const Json& reference, ObjectNames& names, SceneObject* parent);
  SceneObject& Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
  /// `placed` has the names inside the object's template, if it has one.
  void Apply(Source source, const Json& written, SceneObject& object, const ObjectNames* placed);
  void ApplyMember(Source source, const JsonMember& member, SceneObject& object, const ObjectNames* placed);
  void ApplyOverride(Source source, const JsonMember& override, SceneObject& root, const ObjectNames& placed);
  void ApplyComponent(Source source, ComponentKey key, const Json& written, SceneObject& object);
  template <class T>
  T Read(Source source, const Json& written, SceneObject& object, T value);
  SceneObject* FindRoot(std::string_view name);
  void Reporting(Source source, TextPosition position, FunctionRef<void()> step);

  Loading& loading_;
  Scene& home_;
  std::vector<Ref<SceneObject>> roots_;
  std::unordered_map<std::string, SceneObject*> rootsByName_;
  std::vector<Fill> fills_;
  /// Removed by an override. They go last, so that keys keep their meaning and references to them read as none.
  std::unordered_set<Ref<Component>> leaving_;
  std::vector<const Document*> placing_;
  int depth_ = 0;
};

}  // namespace veltora
