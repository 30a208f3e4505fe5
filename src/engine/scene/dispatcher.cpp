#include "engine/scene/dispatcher.h"

#include <algorithm>

#include "engine/scene/scenes.h"

namespace veltora::detail {
namespace {

// What handlers go on adding beyond this many rounds waits for the next turn, so that a frame always ends.
constexpr int kMostRounds = 100;

}  // namespace

std::vector<Component*> FindComponents(ComponentTest test, Search search) {
  return Slot<Dispatcher>().Find(test, search);
}

void Dispatcher::Index(Component& component) {
  if (component.placeInIndex_ != Component::kNowhere) return;
  const auto [entry, isNew] = typeNumbers_.try_emplace(&component.Type(), byType_.size());
  if (isNew) byType_.emplace_back();
  std::vector<Component*>& sameType = byType_[entry->second];
  component.placeInIndex_ = static_cast<std::int32_t>(sameType.size());
  sameType.push_back(&component);
}

void Dispatcher::Unindex(Component& component) {
  if (component.placeInIndex_ == Component::kNowhere) return;
  std::vector<Component*>& sameType = byType_[typeNumbers_.at(&component.Type())];
  sameType[component.placeInIndex_] = sameType.back();
  sameType.back()->placeInIndex_ = component.placeInIndex_;
  sameType.pop_back();
  component.placeInIndex_ = Component::kNowhere;
}

std::vector<Component*> Dispatcher::Find(ComponentTest test, Search search) {
  std::vector<Match>& matches = matches_[test];
  matches.resize(byType_.size());
  std::vector<Component*> found;
  for (std::size_t type = 0; type < byType_.size(); ++type) {
    if (matches[type] == Match::No || byType_[type].empty()) continue;
    if (matches[type] == Match::Unknown) matches[type] = test(*byType_[type].front()) ? Match::Yes : Match::No;
    if (matches[type] == Match::No) continue;
    for (Component* component : byType_[type]) {
      const SceneObject& owner = *component->owner_;
      if (search == Search::ActiveOnly ? owner.IsActiveInHierarchy() : owner.GetScene()->IsLoaded())
        found.push_back(component);
    }
  }
  std::ranges::sort(found, {}, &Component::Id);
  return found;
}

void Dispatcher::Enter(Component& component) {
  if (!component.started_) {
    starting_.emplace_back(component);
    return;
  }
  for (int loop = 0; loop < Component::kLoopCount; ++loop) {
    if (component.unhandledLoops_ & (1 << loop) || component.placeInLoop_[loop] != Component::kNowhere) continue;
    component.placeInLoop_[loop] = static_cast<std::int32_t>(loops_[loop].components.size());
    loops_[loop].components.push_back(&component);
  }
}

void Dispatcher::Leave(Component& component) {
  for (const auto loop : {Component::kPhysicsLoop, Component::kFrameLoop, Component::kLateLoop}) Leave(component, loop);
}

void Dispatcher::Leave(Component& component, Component::Loop loop) {
  const std::int32_t place = std::exchange(component.placeInLoop_[loop], Component::kNowhere);
  if (place == Component::kNowhere) return;
  loops_[loop].components[place] = nullptr;
  loops_[loop].hasGaps = true;
}

void Dispatcher::LeaveForGood(Component& component, Component::Loop loop) {
  component.unhandledLoops_ |= 1 << loop;
  Leave(component, loop);
}

void Dispatcher::RunStarts() {
  for (int round = 0; round < kMostRounds && !starting_.empty(); ++round) {
    for (const Ref<Component>& waiting : std::exchange(starting_, {})) {
      Component* component = waiting.Get();
      if (!component || !component->running_ || std::exchange(component->started_, true)) continue;
      Enter(*component);
      Guarded(component, [&] { component->OnStarted(); });
    }
  }
}

template <Component::Loop Loop, void (Component::*Handler)()>
void Dispatcher::Run() {
  RunStarts();
  std::vector<Component*>& components = loops_[Loop].components;
  // Those that join during the loop wait for the next one.
  for (std::size_t i = 0, count = components.size(); i < count; ++i) {
    Component* component = components[i];
    if (!component) continue;
    try {
      (component->*Handler)();
    } catch (...) {
      LogCurrentError(component);
    }
  }
  if (!std::exchange(loops_[Loop].hasGaps, false)) return;
  std::erase(components, nullptr);
  for (std::size_t i = 0; i < components.size(); ++i) components[i]->placeInLoop_[Loop] = static_cast<std::int32_t>(i);
}

void Dispatcher::RunPhysicsStep() { Run<Component::kPhysicsLoop, &Component::OnPhysicsStep>(); }

void Dispatcher::RunFrame() { Run<Component::kFrameLoop, &Component::OnFrame>(); }

void Dispatcher::RunLateFrame() { Run<Component::kLateLoop, &Component::OnLateFrame>(); }

void Dispatcher::RunDestruction() {
  for (int round = 0; round < kMostRounds && !doomed_.empty(); ++round) {
    for (const Ref<Object>& doomed : std::exchange(doomed_, {})) {
      if (const Ref<SceneObject> object = doomed.As<SceneObject>()) object->DestroyNow();
      if (const Ref<Component> component = doomed.As<Component>()) component->DestroyNow();
    }
  }
}

}  // namespace veltora::detail
