#include "engine/ui/layout/layout.h"

#include "engine/scene/application.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/drawing/interface_work.h"
#include "engine/ui/graphics/image.h"

namespace veltora {
namespace {

// Layouts that keep resizing each other go on in the next frame.
constexpr int kMostRounds = 8;

std::vector<Ref<LayoutController>> ControllersOf(const SceneObject& object) {
  std::vector<Ref<LayoutController>> controllers = object.GetAll<LayoutController>();
  std::erase_if(controllers, [](const auto& controller) { return !controller || !controller->IsActiveAndEnabled(); });
  std::ranges::stable_partition(controllers, [](const auto& controller) { return !controller->ArrangesChildren(); });
  return controllers;
}

Ref<LayoutController> GroupOf(const SceneObject* object) {
  if (!object) return {};
  const std::vector<Ref<LayoutController>> controllers = ControllersOf(*object);
  return !controllers.empty() && controllers.back()->ArrangesChildren() ? controllers.back() : nullptr;
}

enum class Pass { Measure, Arrange };

void RunPass(const SceneObject& object, Pass pass, int axis) {
  const std::vector<Ref<LayoutController>> controllers = ControllersOf(object);
  if (controllers.empty()) return;
  const auto runOwn = [&] {
    for (const Ref<LayoutController>& controller : controllers) {
      if (!controller) continue;
      Guarded(controller.Get(), [&] { pass == Pass::Measure ? controller->Measure(axis) : controller->Arrange(axis); });
    }
  };
  if (pass == Pass::Arrange) runOwn();
  for (int i = 0; i < object.ChildCount(); ++i) RunPass(object.Child(i), pass, axis);
  if (pass == Pass::Measure) runOwn();
}

}  // namespace

void LayoutController::MarkDirty() const { MarkLayoutDirty(Owner()); }

void LayoutController::OnRectangleResized() { Slot<LayoutQueue>().NoteChanged(Owner()); }

void LayoutController::OnFieldsChanged() {
  if (IsActiveAndEnabled()) MarkDirty();
}

LayoutSizes AskedSizesOf(const SceneObject& object, int axis) {
  // Priority first, then size.
  std::array<std::pair<int, float>, 3> best;
  best.fill({std::numeric_limits<int>::min(), 0});
  for (const auto& component : object.Components()) {
    auto* source = component->IsEnabled() ? dynamic_cast<LayoutSource*>(component.get()) : nullptr;
    if (!source) continue;
    const LayoutSizes asked = source->AskedSizes(axis & 1);
    const std::array sizes{asked.minimum, asked.preferred, asked.flexible};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      if (sizes[i] >= 0) best[i] = std::max(best[i], {source->LayoutPriority(), sizes[i]});
    }
  }
  return {best[0].second, std::max(best[0].second, best[1].second), best[2].second};
}

bool AreSizesRead(const SceneObject& object, int axis) {
  const Ref<LayoutController> group = GroupOf(object.ParentOrNull());
  const auto reads = [axis](const Ref<LayoutController>& controller) { return controller->ReadsOwnSizes(axis); };
  return (group && group->ReadsAskedSizes()) || std::ranges::any_of(ControllersOf(object), reads);
}

void MarkLayoutDirty(SceneObject& object) {
  SceneObject* root = &object;
  while (GroupOf(root->ParentOrNull())) root = root->ParentOrNull();
  if (!ControllersOf(*root).empty()) Slot<LayoutQueue>().NoteDirty(*root);
}

void MarkSizesDirty(SceneObject& object) {
  const Ref<LayoutController> group = GroupOf(object.ParentOrNull());
  if ((group && group->ReadsAskedSizes()) || !ControllersOf(object).empty()) Slot<LayoutQueue>().NoteChanged(object);
}

void RebuildLayout(SceneObject& object) {
  ++Slot<InterfaceWork>().layoutsRebuilt;
  for (const int axis : {kHorizontal, kVertical}) {
    RunPass(object, Pass::Measure, axis);
    RunPass(object, Pass::Arrange, axis);
  }
}

void UpdateLayout() {
  if (auto* queue = FindSlot<LayoutQueue>()) queue->Run();
}

LayoutQueue::LayoutQueue() { App().At(Phase::Layout).Add(this, &LayoutQueue::Run); }

void LayoutQueue::Run() {
  if (running_) return;
  const ScopedFlag running(running_);
  Canvas::FitAll();
  Image::FollowPictures();
  for (int round = 0; round < kMostRounds && !(dirty_.empty() && changed_.empty() && resized_.empty()); ++round) {
    for (const Ref<SceneObject>& root : std::exchange(dirty_, {})) {
      if (root) RebuildLayout(*root);
    }
    SpreadChanges();
    AnnounceSizes();
  }
}

void LayoutQueue::SpreadChanges() {
  for (std::set<Ref<SceneObject>> objects = std::exchange(changed_, {}); !objects.empty();) {
    for (const Ref<SceneObject>& object : std::exchange(objects, {})) {
      if (!object) continue;
      if (!ControllersOf(*object).empty()) RebuildLayout(*object);
      const Ref<LayoutController> group = object ? GroupOf(object->ParentOrNull()) : nullptr;
      if (group && !group->StillSuits(*object)) objects.insert(group->Owner());
    }
  }
}

void LayoutQueue::AnnounceSizes() {
  for (const Ref<Rectangle>& rectangle : std::exchange(resized_, {})) {
    if (!rectangle || !rectangle->IsActiveAndEnabled()) continue;
    if (std::exchange(rectangle->announcedSize_, rectangle->Size()) == rectangle->Size()) continue;
    SceneObject& object = rectangle->Owner();
    if (GroupOf(object.ParentOrNull())) NoteChanged(object);
    object.Notify(Notice::RectangleResized);
  }
}

}  // namespace veltora
