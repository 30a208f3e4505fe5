/*
 * Builds the list of an open dropdown, on a transparent sheet that takes the clicks beside it, and
 * turns keys and clicks into a choice. Open runs in a fixed order: measure the template, copy it
 * onto the sheet, fill it with items, move it into view, activate it, and only then mark the
 * current option and take the selection. From then on the keys move marked_ through Mark, while
 * Enter, Tab or a changed toggle ends in Choose, which closes the list and sets the dropdown's
 * value.
 */
#include "engine/ui/controls/dropdown_list.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/scene/instantiate.h"
#include "engine/text/unicode.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

constexpr double kSearchSeconds = 1;
constexpr int kItemsPerPage = 8;
constexpr int kSortingOrder = 30000;  ///< Above any dialog that the dropdown may be in.

/// The component of `copy` that stands where `part` does in `original`.
template <class T>
Ref<T> Counterpart(const Ref<T>& part, const SceneObject& original, const SceneObject& copy) {
  // Pairs components by their position in the two trees, so the copy must still have the structure
  // of the original: the third label of one answers to the third of the other. A part that is null
  // or lies elsewhere is not found, which gives an index past the end and, with equal counts,
  // null.
  const auto originals = original.GetAllInChildren<T>(Search::WithInactive);
  const auto copies = copy.GetAllInChildren<T>(Search::WithInactive);
  const auto index = static_cast<std::size_t>(std::ranges::find(originals, part) - originals.begin());
  return index < copies.size() ? copies[index] : nullptr;
}

Ref<Rectangle> AddSheet(SceneObject& canvas) {
  const Ref<Rectangle> sheet = AddPart(canvas, "Dropdown list");
  sheet->Owner().Add<Canvas>([](Canvas& own) {
    own.overrideSorting = true;
    own.sortingOrder = kSortingOrder;
  });
  sheet->Owner().Add<LayoutElement>()->SetIgnoreLayout(true);
  sheet->Owner().Add<Image>()->SetColor(kClear);
  return sheet;
}

}  // namespace

Ref<DropdownList> DropdownList::Open(DropdownBase& dropdown) {
  const Ref<Canvas> canvas = dropdown.Owner().GetInParents<Canvas>();
  const Ref<Rectangle> source = dropdown.listTemplate;
  if (!canvas || !source || !source->Owner().GetInChildren<Toggle>(Search::WithInactive)) {
    throw Error("A dropdown needs a canvas, and a list template with a toggle");
  }
  // Brings pending layout up to date, as the box measured below would otherwise be that of an
  // earlier state.
  UpdateLayout();
  const Ref<Rectangle> sheet = AddSheet(canvas->Root().Owner());
  const Ref<DropdownList> self = sheet->Owner().Add<DropdownList>();
  self->dropdown_ = dropdown;

  const Rect box = BoxIn(*source, *sheet);
  const Ref<Rectangle> list = Instantiate(source, sheet->Owner());
  // With both anchors on the sheet's pivot, anchored positions count from the origin of the
  // sheet's local space, in which the box is measured. The list's own pivot is its top left
  // corner, so a box at (10, 20) of size 100 by 50 gives position (10, 70).
  list->SetAnchorMin(sheet->Pivot());
  list->SetAnchorMax(sheet->Pivot());
  list->SetPivot({0, 1});
  list->SetAnchoredPosition({box.x, box.Max().y});
  list->SetSizeDelta(box.Size());
  self->AddItems(*list->Owner().GetInChildren<Toggle>(Search::WithInactive), *list);
  self->KeepOnCanvas(*list);
  list->Owner().SetActive(true);
  self->Mark(dropdown.Value());
  Selection().Select(sheet->Owner());
  return self;
}

void DropdownList::AddItems(Toggle& pattern, Rectangle& list) {
  // The items are copied from the pattern in the new list, but itemText and itemImage point into
  // the template. The template's toggle is therefore the tree in which Counterpart looks them up.
  const SceneObject& original = dropdown_->listTemplate->Owner().GetInChildren<Toggle>(Search::WithInactive)->Owner();
  const Ref<LabelBase> text =
      dropdown_->itemText ? dropdown_->itemText : original.GetInChildren<LabelBase>(Search::WithInactive);
  const Ref<Rectangle> content = pattern.Get<Rectangle>()->ParentRectangle();
  const float height = pattern.Get<Rectangle>()->LocalRect().height;

  // Runs over a copy, so that options changed by code that Instantiate sets off cannot invalidate
  // the loop.
  for (const DropdownOption& option : std::vector(dropdown_->Options())) {
    const int index = static_cast<int>(items_.size());
    const Ref<SceneObject> item = Instantiate(pattern.Owner(), content->Owner());
    item->name = fmt::format("Item {}", index);
    ShowOption(option, Counterpart(text, original, *item), Counterpart(dropdown_->itemImage, original, *item));
    const Ref<Rectangle> rectangle = item->Get<Rectangle>();
    rectangle->SetAnchorMin({rectangle->AnchorMin().x, 1});
    rectangle->SetAnchorMax({rectangle->AnchorMax().x, 1});
    rectangle->SetSizeDelta({rectangle->SizeDelta().x, height});
    // The distance from the top of the content down to the item's pivot. With height 30 and a
    // pivot in the middle, the first items lie at 15, 45 and 75.
    const float drop = height * (static_cast<float>(index + 1) - rectangle->Pivot().y);
    rectangle->SetAnchoredPosition({rectangle->AnchoredPosition().x, -drop});
    items_.push_back(item->Get<Toggle>());
    items_.back()->SetIsOnWithoutNotify(index == dropdown_->Value());
    // A change in either direction chooses, so a click that turns off the toggle of the current
    // option closes the list as well. Mark sets the toggles without notifying, or moving the mark
    // would choose.
    items_.back()->onValueChanged.Add(this, [this, index] { Choose(index); });
  }
  pattern.Owner().SetActive(false);

  // Three items of height 30 need 90: in a window of 150 the list gives up the spare 60. Ten items
  // need 300, so the list keeps its size and a content inside the window outgrows it. The
  // content's height is read after the list has shrunk, since it may depend on it.
  const float needed = height * static_cast<float>(items_.size());
  const Ref<Rectangle> window = content == &list ? content : Ref<Rectangle>(content->ParentRectangle());
  const float spare = std::max(window->LocalRect().height - needed, 0.0f);
  list.SetSizeDelta(list.SizeDelta() - Vec2(0, spare));
  content->SetSizeDelta(content->SizeDelta() + Vec2(0, needed - content->LocalRect().height));
}

void DropdownList::KeepOnCanvas(Rectangle& list) {
  const Ref<Rectangle> sheet = Get<Rectangle>();
  const Rect room = sheet->LocalRect();
  const Rect control = BoxIn(*dropdown_->Get<Rectangle>(), *sheet);
  const Vec2 size = list.SizeDelta();
  Vec2 corner = list.AnchoredPosition();
  // Mirrors the list to the other side of the control with the same gap. For a control from 100 to
  // 130 and a list 200 high whose top is at 98, the gap is 2 and the new top 332. It flips only if
  // it overflows below and fits above; otherwise the clamp pushes it back into the room.
  const float topWhenAbove = control.Max().y + (control.y - corner.y) + size.y;
  if (corner.y - size.y < room.y && topWhenAbove <= room.Max().y) corner.y = topWhenAbove;
  list.SetAnchoredPosition(
      {Clamp(corner.x, room.x, room.Max().x - size.x), Clamp(corner.y, room.y + size.y, room.Max().y)});
}

void DropdownList::Close(bool byKey) {
  const Ref<SceneObject> selected = Selection().Selected();
  // A selection that has already moved to another control stays there.
  if (dropdown_ && dropdown_->IsActiveAndEnabled() && selected && selected->IsWithin(Owner())) {
    Selection().Select(Ref<SceneObject>(&dropdown_->Owner()), byKey);
  }
  // Switched off before it is destroyed, so that IsOpen turns false at once.
  Owner().SetActive(false);
  Owner().Destroy();
}

void DropdownList::OnLateFrame() {
  // Dragging the list selects the item under the pointer; the keys still belong here.
  const Ref<SceneObject> selected = Selection().Selected();
  if (selected && selected->IsWithin(Owner())) Selection().Select(Owner());
}

void DropdownList::OnClick(const PointerEvent& event) {
  if (event.over == &Owner()) Close();
}

bool DropdownList::OnKeystroke(const Keystroke& stroke) {
  // Targets may lie beyond the ends, because Mark clamps them: with ten items and the mark on 5,
  // PageDown asks for 13 and gets 9.
  switch (stroke.key) {
      // clang-format off
    case Key::None: Search(stroke.text); break;
    case Key::UpArrow: Mark(marked_ - 1); break;
    case Key::DownArrow: Mark(marked_ + 1); break;
    case Key::PageUp: Mark(marked_ - kItemsPerPage); break;
    case Key::PageDown: Mark(marked_ + kItemsPerPage); break;
    case Key::Home: Mark(0); break;
    case Key::End: Mark(static_cast<int>(items_.size())); break;
    case Key::Escape: Close(true); break;
    case Key::Enter: case Key::KeypadEnter: case Key::Tab: Choose(marked_, true); break;
    default: break;
      // clang-format on
  }
  // Tab is reported as not handled, after Choose has given the selection back to the dropdown.
  return stroke.key != Key::Tab;
}

void DropdownList::Mark(int index) {
  // Needs at least one item, which Show ensures by not opening without options.
  marked_ = Clamp(index, 0, static_cast<int>(items_.size()) - 1);
  for (const Ref<Toggle>& item : items_) item->SetIsOnWithoutNotify(item == items_[marked_]);
  ScrollIntoView(items_[marked_]->Owner());
}

void DropdownList::Search(const std::string& typed) {
  const double now = Clock().UnscaledTime();
  // The time is renewed by each key, so the pause counts from the last letter and not from the
  // first.
  if (now - std::exchange(searchTime_, now) > kSearchSeconds) search_.clear();
  // A space cannot begin a search but may continue one, as in "new y".
  if (search_.empty() && typed == " ") return;
  // Folded with what came before, so that an accent typed after its letter joins it.
  search_ = FoldCase(search_ + typed);
  const std::vector<DropdownOption>& options = dropdown_->Options();
  // The first match in list order wins. With none the mark stays, and the letters typed remain
  // until a pause clears them.
  const auto match =
      std::ranges::find_if(options, [this](const auto& option) { return FoldCase(option.text).starts_with(search_); });
  if (match != options.end()) Mark(static_cast<int>(match - options.begin()));
}

void DropdownList::Choose(int index, bool byKey) {
  // Closed first, so that handlers of the value's event find the list gone.
  Close(byKey);
  if (dropdown_) dropdown_->SetValue(index);
}

}  // namespace veltora
