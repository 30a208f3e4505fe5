#include "widgets/layouts/layout_overflow.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/numbers.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/layout.h"

namespace veltora {
namespace {

Rect Upright(Rect rect) {
  if (rect.width < 0) rect = {rect.x + rect.width, rect.y, -rect.width, rect.height};
  if (rect.height < 0) rect = {rect.x, rect.y + rect.height, rect.width, -rect.height};
  return rect;
}

/// How many frames a pass waits for its container to be given a size before it leaves every child where it is.
constexpr int kFramesForALayout = 30;

/// Scans `container` from its first child, moving each child that does not fit to the place that `destination` gives,
/// then scanning again. The first `kept` children stay whatever their size. A container without an area yet, as on a
/// page that has only just been shown, has not been laid out: nothing fits in it, and nothing is moved until it is.
Routine OverflowPass(Ref<Rectangle> container, int kept, std::function<Ref<Rectangle>(Rectangle& child)> destination) {
  LogInfo("Starting process");
  RebuildLayout(container->Owner());
  co_await NextFrame();
  for (int frame = 0; container && (container->Size().x <= 0 || container->Size().y <= 0); ++frame) {
    if (frame == kFramesForALayout) co_return;
    co_await NextFrame();
  }
  // What has changed since, and what the rebuild could not settle alone (rows that size themselves, in a list that
  // leaves them their height, are placed before they know it), is laid out before the children are checked.
  UpdateLayout();
  for (int i = 0; container && i < container->Owner().ChildCount(); ++i) {
    SceneObject& object = container->Owner().Child(i);
    Rectangle* child = Rectangle::Of(object);
    if (!child) continue;
    LogInfo("child => {} -- {}", object.name,
            RectTransformExtensions::ToText(RectTransformExtensions::WorldRect(*child)));
    LogInfo("parent Rect => {}", RectTransformExtensions::ToText(RectTransformExtensions::WorldRect(*container)));
    if (i < kept || RectTransformExtensions::IsContainingRect(*container, *child)) continue;
    LogInfo("child not in rect");
    const Ref<Rectangle> target = destination(*child);
    if (!target) break;
    object.SetParent(Ref<SceneObject>(&target->Owner()), Keep::LocalPose);
    // An overflow container that is this one, or lies inside the child, leaves it here: scanning again would never end.
    if (object.Parent().Get() == &container->Owner()) {
      LogError("{}: {} does not fit and its overflow container cannot take it", container->Owner().name, object.name);
      break;
    }
    LogInfo("moving child => {}", object.name);
    i = -1;
  }
}

}  // namespace

Rect RectTransformExtensions::WorldRect(const Rectangle& rectangle) {
  const Vec3 corner = rectangle.WorldCorners()[0];
  const Vec3 scale = rectangle.Owner().WorldScale();
  return {corner.x, corner.y, rectangle.Size().x * scale.x, rectangle.Size().y * scale.y};
}

bool RectTransformExtensions::Overlaps(const Rectangle& a, const Rectangle& b, bool allowInverse) {
  Rect first = WorldRect(a), second = WorldRect(b);
  if (allowInverse) first = Upright(first), second = Upright(second);
  return second.Max().x > first.x && second.x < first.Max().x && second.Max().y > first.y && second.y < first.Max().y;
}

bool RectTransformExtensions::IsContainingRect(const Rectangle& containerRect, const Rectangle& targetRect) {
  const Rect outer = WorldRect(containerRect), inner = WorldRect(targetRect);
  return outer.x < inner.x && outer.y < inner.y && outer.Max().x > inner.Max().x && outer.Max().y > inner.Max().y;
}

std::string RectTransformExtensions::ToText(const Rect& rect) {
  return fmt::format("(x:{}, y:{}, width:{}, height:{})", FormatNumber(rect.x, "G5"), FormatNumber(rect.y, "G5"),
                     FormatNumber(rect.width, "G5"), FormatNumber(rect.height, "G5"));
}

void VeltoraLayoutOverflowItem::Describe(TypeBuilder<VeltoraLayoutOverflowItem>& type) {
  type.Name("VeltoraLayoutOverflow.VeltoraLayoutOverflowItem");
  type.Fields(FIELD(contentParent), FIELD(LayoutOverflowParent), FIELD(linkOverflow));
}

void VeltoraLayoutOverflowItem::OnChildrenChanged() {
  LogInfo("OnTransformChildrenChanged");
  Process();
}

void VeltoraLayoutOverflowItem::Process() {
  if (!contentParent) return;
  currentCoroutine_.Stop();
  currentCoroutine_ = Start(OverflowPass(contentParent, 1, [this](Rectangle&) -> Ref<Rectangle> {
    if (!linkOverflow && LayoutOverflowParent) linkOverflow = LayoutOverflowParent->GetNewOverflowItem();
    return linkOverflow ? linkOverflow->contentParent : nullptr;
  }));
}

void VeltoraLayoutOverflow::Describe(TypeBuilder<VeltoraLayoutOverflow>& type) {
  type.Fields(FIELD(targetContentParent), FIELD(templateModel), FIELD(templateSpawnParent),
              FIELD(templateContentParent));
  type.Operations(OPERATION(Process));
}

void VeltoraLayoutOverflow::OnEnabled() {
  if (!isInit_) {
    PrepareTemplate();
    isInit_ = true;
  }
  canProcess_ = true;
  Process();
}

void VeltoraLayoutOverflow::PrepareTemplate() {
  const Ref<VeltoraLayoutOverflowItem> item = templateModel->GetOrAdd<VeltoraLayoutOverflowItem>();
  item->contentParent = templateContentParent;
  item->LayoutOverflowParent = this;
}

void VeltoraLayoutOverflow::OnChildrenChanged() {
  LogInfo("OnTransformChildrenChanged");
  Process();
}

void VeltoraLayoutOverflow::Process() {
  if (!canProcess_ || !targetContentParent) return;
  currentCoroutine_.Stop();
  currentCoroutine_ = Start(OverflowPass(targetContentParent, 0, [this](Rectangle& child) -> Ref<Rectangle> {
    movedChild_.emplace_back(&child);
    if (instanciateList_.empty()) GetNewOverflowItem();
    return instanciateList_.empty() ? nullptr : instanciateList_.back()->contentParent;
  }));
}

Ref<VeltoraLayoutOverflowItem> VeltoraLayoutOverflow::GetNewOverflowItem() {
  LogInfo("instanciating new list");
  // The template may serve other lists as well, and names the list that prepared it last: each copy is told which
  // list it overflows for, so that the containers it chains belong to that list.
  const Ref<SceneObject> copy =
      Instantiate(templateModel, templateSpawnParent ? Ref<SceneObject>(&templateSpawnParent->Owner()) : nullptr,
                  [this](SceneObject& made) {
                    if (const Ref<VeltoraLayoutOverflowItem> own = made.Get<VeltoraLayoutOverflowItem>()) {
                      own->LayoutOverflowParent = this;
                    }
                  });
  const Ref<VeltoraLayoutOverflowItem> item = copy->Get<VeltoraLayoutOverflowItem>();
  if (item) instanciateList_.push_back(item);
  return item;
}

void VeltoraLayoutOverflow::OnDisabled() {
  canProcess_ = false;
  for (const Ref<Rectangle>& child : movedChild_) {
    if (child && targetContentParent) {
      child->Owner().SetParent(Ref<SceneObject>(&targetContentParent->Owner()), Keep::LocalPose);
    }
  }
  movedChild_.clear();
  for (const Ref<VeltoraLayoutOverflowItem>& item : instanciateList_) {
    if (item) item->Owner().Destroy();
  }
  instanciateList_.clear();
}

}  // namespace veltora
