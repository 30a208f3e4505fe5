#pragma once

#include <unordered_map>

#include "engine/scene/component.h"

namespace veltora::detail {

/// The lists that spare the frame loop and by-type look-ups from walking the scenes.
class Dispatcher {
 public:
  /// A component is in the index while its object is in a scene.
  void Index(Component& component);
  void Unindex(Component& component);
  std::vector<Component*> Find(ComponentTest test, Search search);

  /// A component is in the loops while it is running, once it has started.
  void Enter(Component& component);
  void Leave(Component& component);
  void LeaveForGood(Component& component, Component::Loop loop);

  void RunStarts();
  void RunPhysicsStep();
  void RunFrame();
  void RunLateFrame();

  void DestroyLater(Object& objectOrComponent) { doomed_.emplace_back(objectOrComponent); }
  void RunDestruction();

 private:
  struct LoopList {
    std::vector<Component*> components;  ///< Null where one has left.
    bool hasGaps = false;
  };
  enum class Match : std::uint8_t { Unknown, Yes, No };

  void Leave(Component& component, Component::Loop loop);
  template <Component::Loop Loop, void (Component::*Handler)()>
  void Run();

  std::array<LoopList, Component::kLoopCount> loops_;
  std::vector<Ref<Component>> starting_;
  std::vector<Ref<Object>> doomed_;

  std::vector<std::vector<Component*>> byType_;
  std::unordered_map<const TypeInfo*, std::size_t> typeNumbers_;
  std::unordered_map<ComponentTest, std::vector<Match>> matches_;
};

}  // namespace veltora::detail
