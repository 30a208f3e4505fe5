#include "maps/gps_map/osm_layer_markers.h"

#include "engine/core/type_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "kit/services/helpers.h"
#include "maps/gps_map/gps_map.h"
#include "maps/routing/travel_overlays.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {
namespace {

/// Rounded up, for a label: minutes or metres stay far below where a 64-bit integer would overflow, and a value that
/// is no number reads as none.
long long WholeUp(float value) { return ToInt<long long>(std::ceil(Clamp(value, 0, 1e15f))); }

/// A rectangle's bounds in the plane of its canvas.
Rect PlanarBox(const Rectangle& rectangle) {
  const std::array<Vec3, 4> corners = rectangle.WorldCorners();
  const Vec2 a(corners[0]), b(corners[2]);
  return Rect::FromCorners(glm::min(a, b), glm::max(a, b));
}

/// How far a box must move along one axis to lie within [low, high]: none when it does, and to the low end when it is
/// too long for the room.
float ShiftInto(float boxLow, float boxHigh, float low, float high) {
  if (boxLow < low) return low - boxLow;
  if (boxHigh > high) return std::max(high - boxHigh, low - boxLow);
  return 0;
}

}  // namespace

void ColorLocalizeSO::ColorRef::Describe(TypeBuilder<ColorRef>& type) {
  type.Fields(FIELD(id), FIELD(color), FIELD(logo));
}

void ColorLocalizeSO::Describe(TypeBuilder<ColorLocalizeSO>& type) { type.Fields(FIELD(colorRefs)); }

void UiGpsMapOsmLayer::Describe(TypeBuilder<UiGpsMapOsmLayer>& type) {
  type.Fields(FIELD(itemDistance), FIELD(powerFactor), FIELD(minZoomPercentLevel));
  type.Operations(OPERATION(AddItem), OPERATION(Clear), OPERATION(Init), OPERATION(OnZoomChanged),
                  OPERATION(ProcessVisibility), OPERATION(OnItemClick));
}

void UiGpsMapOsmLayer::AddItem(const Ref<UiGpsMapOsmLayerItem>& item) {
  // A set of those listed, since a layer adds thousands of markers one by one.
  if (!item || !listed_.insert(item.Id()).second) return;
  items_.push_back(item);
  if (std::ranges::find(item->listedBy_, this, &Ref<UiGpsMapOsmLayer>::Get) == item->listedBy_.end()) {
    item->listedBy_.emplace_back(this);
  }
  isStale_ = true;
}

void UiGpsMapOsmLayer::Clear() {
  items_.clear();
  listed_.clear();
  isStale_ = true;
}

void UiGpsMapOsmLayer::Init() {
  if (isInit_) return;
  isInit_ = true;
  if (!zoomHandler_) zoomHandler_ = Owner().GetInParents<UiZoomRect>(Search::WithInactive);
}

void UiGpsMapOsmLayer::OnEnabled() {
  Init();
  if (!zoomHandler_) return;
  Listen(zoomHandler_->onZoomChanged, &UiGpsMapOsmLayer::OnZoomChanged);
  ProcessVisibility();
}

void UiGpsMapOsmLayer::OnZoomChanged(float /*zoomScale*/) { ProcessVisibility(); }

void UiGpsMapOsmLayer::ReadItems() {
  positions_.clear();
  shownSelf_.clear();
  positions_.reserve(items_.size());
  shownSelf_.reserve(items_.size());
  low_ = Vec2(kInfinity), high_ = Vec2(-kInfinity);
  std::erase_if(items_, [&](const Ref<UiGpsMapOsmLayerItem>& item) {
    const UiGpsMapOsmLayerItem* alive = item.Get();
    if (!alive) {
      listed_.erase(item.Id());
      return true;
    }
    const SceneObject& object = alive->Owner();
    const Vec3 at = object.LocalPosition();
    positions_.push_back(at);
    shownSelf_.push_back(object.IsActiveSelf());
    if (std::isfinite(at.x) && std::isfinite(at.y)) low_ = glm::min(low_, Vec2(at)), high_ = glm::max(high_, Vec2(at));
    return false;
  });
  if (!(low_.x <= high_.x)) low_ = high_ = Vec2();
  isStale_ = false;
}

void UiGpsMapOsmLayer::Apply() {
  if (shows_ == shownSelf_) return;
  // The markers to change are picked first, since showing or hiding one runs handlers that may change the list.
  std::vector<std::pair<Ref<UiGpsMapOsmLayerItem>, bool>> changes;
  for (std::size_t index = 0; index < shows_.size(); ++index) {
    if (shownSelf_[index] == shows_[index]) continue;
    shownSelf_[index] = shows_[index];
    changes.emplace_back(items_[index], shows_[index] != 0);
  }
  for (const auto& [item, show] : changes) {
    if (!item) continue;
    const auto* formerSetting = std::exchange(settingActive_, item.Get());
    const bool formerTo = std::exchange(settingTo_, show);
    item->Owner().SetActive(show);
    settingActive_ = formerSetting;
    settingTo_ = formerTo;
  }
}

void UiGpsMapOsmLayer::OnItemActiveSet(const UiGpsMapOsmLayerItem& item) {
  if (&item != settingActive_ || item.Owner().IsActiveSelf() != settingTo_) isStale_ = true;
}

void UiGpsMapOsmLayer::ProcessVisibility() {
  Init();
  if (!zoomHandler_) return;
  const float percent = zoomHandler_->ZoomPercent();
  // The markers themselves are read only when something about them changed: a pass over thousands of them reads
  // nothing but these compact copies, and touches only the markers it shows or hides anew.
  if (isStale_ || positions_.size() != items_.size()) ReadItems();
  const std::size_t count = positions_.size();
  const auto showAll = [&] {
    shows_.assign(count, 1);
    Apply();
  };
  if (percent > minZoomPercentLevel) return showAll();
  const float zoom = zoomHandler_->Zoom();
  const float distance = zoom > 0 ? itemDistance / zoom * std::pow(1 - percent, powerFactor) : 0;
  cachedSqrDistance_ = distance * distance;
  if (!(distance > 0) || !std::isfinite(distance)) return showAll();
  // The shown markers are filed in square cells at least as wide as the distance, so a marker need only be compared
  // with those of its own cell and the eight round it: the pass stays linear in the number of markers. A ring of
  // empty cells round the map gives every marker eight neighbours, its own cell coming first.
  constexpr float kMostCellsAlong = 512;
  const Vec2 extent = high_ - low_;
  const float cellSize = std::max({distance, extent.x / kMostCellsAlong, extent.y / kMostCellsAlong});
  // Markers too far apart for their span to be a number share one column or row.
  const int columns = ToInt(extent.x / cellSize) + 1, rows = ToInt(extent.y / cellSize) + 1;
  const std::ptrdiff_t stride = columns + 2;
  const std::ptrdiff_t around[] = {0, -1, 1, -stride, stride, -stride - 1, -stride + 1, stride - 1, stride + 1};
  const float perCell = 1 / cellSize;
  const auto cellOf = [&](Vec3 at) {
    const Vec2 place = glm::clamp((Vec2(at) - low_) * perCell, Vec2(0), Vec2(columns - 1, rows - 1));
    // A coordinate that is no number files into the first cell; it crowds nothing, as no comparison holds for it.
    return (std::isnan(place.y) ? 1 : static_cast<std::ptrdiff_t>(place.y) + 1) * stride +
           (std::isnan(place.x) ? 1 : static_cast<std::ptrdiff_t>(place.x) + 1);
  };
  // Each cell holds the position of its first shown marker itself, and links to any further ones, so that a marker
  // reads its nine cells as three short runs of memory. A cell with no shown marker holds no number, which crowds
  // nothing.
  cells_.assign(static_cast<std::size_t>(stride) * (rows + 2), {});
  further_.clear();
  shows_.assign(count, 0);
  const float sqrDistance = cachedSqrDistance_;
  // Whether a marker is shown follows no pattern a processor could foresee, so the pass decides it without jumps: the
  // nine cells are all read, and the marker is written either to its cell or to a spare slot.
  Shown spare;
  for (std::size_t index = 0; index < count; ++index) {
    const Vec3 at = positions_[index];
    const auto near = [&](Vec3 other) {
      const Vec3 apart = at - other;
      return glm::dot(apart, apart) < sqrDistance;
    };
    const std::ptrdiff_t cell = cellOf(at);
    bool crowded = false, linked = false;
    for (const std::ptrdiff_t step : around) {
      const Shown& round = cells_[cell + step];
      crowded |= near(round.at);
      linked |= round.next >= 0;
    }
    // Shown markers lie at least the distance apart, so a cell seldom holds a second one to follow a link to.
    if (linked && !crowded) {
      for (const std::ptrdiff_t step : around) {
        for (int other = cells_[cell + step].next; other >= 0; other = further_[other].next) {
          crowded |= near(further_[other].at);
        }
      }
    }
    shows_[index] = !crowded;
    // A marker off the numbers can never be crowded nor crowd another, so it need not be filed.
    const bool files = !crowded && std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
    Shown& home = cells_[cell];
    const bool isEmpty = std::isnan(home.at.x);
    if (files && !isEmpty) {
      further_.push_back({at, home.next});
      home.next = static_cast<int>(further_.size() - 1);
    }
    (files && isEmpty ? home : spare).at = at;
  }
  // Shown and hidden once all is decided, so that the pass above reads nothing but its own arrays.
  Apply();
}

void UiGpsMapOsmLayer::OnItemClick(const Ref<UiGpsMapOsmLayerItem>& item) {
  const auto found = std::ranges::find(items_, item);
  if (found == items_.end()) return;
  std::rotate(items_.begin(), found, found + 1);
  isStale_ = true;
}

bool UiGpsMapOsmLayer::ItemOverlap(const UiGpsMapOsmLayerItem& r1, const UiGpsMapOsmLayerItem& r2) const {
  const Vec3 apart = r1.Owner().LocalPosition() - r2.Owner().LocalPosition();
  return glm::dot(apart, apart) < cachedSqrDistance_;
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::TagSubstitue::Describe(TypeBuilder<TagSubstitue>& type) {
  type.Fields(FIELD(tag), FIELD(value), FIELD(substituteText));
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::StringReplace::Describe(TypeBuilder<StringReplace>& type) {
  type.Fields(FIELD(find), FIELD(replace));
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemTextBinding::Describe(
    TypeBuilder<UiGpsMapOsmLayerItemTextBinding>& type) {
  type.Fields(FIELD(tag), FIELD(trBinding), FIELD(text), FIELD(textMesh), FIELD(textSuffix), FIELD(textPrefix),
              FIELD(defaultText), FIELD(tagSubstitue), FIELD(stringReplace));
}

void UiGpsMapOsmLayerItem::UiGpsMapOsmLayerItemImageBinding::Describe(
    TypeBuilder<UiGpsMapOsmLayerItemImageBinding>& type) {
  type.Fields(FIELD(tag), FIELD(colorLocalizeSO), FIELD(imagesSprite), FIELD(imagesColor));
}

void UiGpsMapOsmLayerItem::Describe(TypeBuilder<UiGpsMapOsmLayerItem>& type) {
  type.Fields(FIELD(toggle), FIELD(targetInfoPanel), FIELD(reparentTarget), FIELD(matrixGo), FIELD(distanceLabel),
              FIELD(durationLabel), FIELD(spaceGo), FIELD(textBindings), FIELD(imageBindings));
  type.Operations(OPERATION(OnZoomChanged));
}

void UiGpsMapOsmLayerItem::Init(const OsmResponseObject& r, const Ref<UiGpsMapOsmLayer>& layer,
                                const Ref<ToggleGroup>& group) {
  tGroup_ = group;
  if (toggle) toggle->SetGroup(group);
  layer_ = layer;
  response_ = r;
  for (const UiGpsMapOsmLayerItemTextBinding& binding : textBindings) {
    std::optional<std::string> shown;
    if (const OsmTag* tag = r.GetTag(binding.tag)) {
      std::string value = tag->value;
      for (const auto& replace : binding.stringReplace) {
        if (!replace.find.empty()) value = ReplaceAll(value, replace.find, replace.replace);
      }
      shown = binding.textSuffix + value + binding.textPrefix;
    } else {
      const auto substitute = std::ranges::find_if(
          binding.tagSubstitue, [&](const auto& candidate) { return r.GetTagValue(candidate.tag) == candidate.value; });
      if (substitute != binding.tagSubstitue.end()) shown = substitute->substituteText.GetText();
    }
    if (binding.trBinding) binding.trBinding->SetActive(shown.has_value());
    if (!shown) continue;
    if (binding.text) binding.text->SetText(*shown);
    if (binding.textMesh) binding.textMesh->SetText(*shown);
  }
  for (const UiGpsMapOsmLayerItemImageBinding& binding : imageBindings) {
    if (!binding.colorLocalizeSO) continue;
    LogInfo("{}", binding.tag);
    const OsmTag* tag = r.GetTag(binding.tag);
    if (!tag) continue;
    const auto& refs = binding.colorLocalizeSO->colorRefs;
    const auto found = std::ranges::find(refs, tag->value, &ColorLocalizeSO::ColorRef::id);
    if (found == refs.end()) continue;
    for (const Ref<Image>& image : binding.imagesColor) {
      if (image) image->SetColor(found->color);
    }
    for (const Ref<Image>& image : binding.imagesSprite) {
      if (image) image->SetSprite(found->logo);
    }
  }
}

void UiGpsMapOsmLayerItem::OnEnabled() {
  Start(Helpers::InvokeWaitEndFrame([this] { OnEnableLate(); }, 1));
}

void UiGpsMapOsmLayerItem::OnEnableLate() {
  if (!zoomHandler_) {
    if (targetInfoPanel) infoPanelLocalPosition_ = Owner().PointToLocal(targetInfoPanel->Position());
    zoomHandler_ = Owner().GetInParents<UiZoomRect>(Search::WithInactive);
  }
  if (!zoomHandler_) return;
  Listen(zoomHandler_->onZoomChanged, &UiGpsMapOsmLayerItem::OnZoomChanged);
  // The content carries the open panel along when the map is dragged by hand, up to the view's edge and past it.
  if (const Ref<ScrollView> view = ScrollViewHolding(Owner())) {
    Listen(view->onValueChanged, [this] {
      if (!targetInfoPanel || !targetInfoPanel->IsActiveInHierarchy()) return;
      targetInfoPanel->SetPosition(Owner().PointToWorld(infoPanelLocalPosition_));
      KeepPanelInView();
    });
  }
  OnZoomChanged(zoomHandler_->Zoom());
}

void UiGpsMapOsmLayerItem::OnDisabled() {
  if (toggle && toggle->IsOn()) {
    toggle->SetIsOn(false);
    if (targetInfoPanel) targetInfoPanel->SetActive(false);
  }
  if (osmNode_ && localizeDirections_ && localizeDirections_->IsCurrentNode(osmNode_)) {
    localizeDirections_->SetTravel(std::nullopt);
  }
  osmNode_.reset();
}

void UiGpsMapOsmLayerItem::OnZoomChanged(float zoomScale) {
  const float s = zoomScale != 0 ? 1 / zoomScale : 1;
  Owner().SetLocalScale({s, s, 1});
  if (!targetInfoPanel) return;
  targetInfoPanel->SetLocalScale({s, s, 1});
  targetInfoPanel->SetPosition(Owner().PointToWorld(infoPanelLocalPosition_));
  KeepPanelInView();
}

void UiGpsMapOsmLayerItem::KeepPanelInView() {
  const Ref<ScrollView> view = ScrollViewHolding(Owner());
  const Ref<Rectangle> viewport = view ? view->Viewport() : Ref<Rectangle>();
  const Rectangle* panel = Rectangle::Of(*targetInfoPanel);
  if (!viewport || !panel) return;
  Rect box = PlanarBox(*panel);
  // A little room between the panel and the view's edge, in the panel's own units.
  constexpr float kInset = 8;
  const float inset = panel->Size().x > 0 ? kInset * box.width / panel->Size().x : 0;
  const Rect whole = PlanarBox(*viewport);
  const Rect room = Rect::FromCorners(whole.Min() + inset, whole.Max() - inset);
  // The other side of the marker, up and down, when the near edge cuts the panel there and the far one would not.
  const Vec3 mirrored(infoPanelLocalPosition_.x, -infoPanelLocalPosition_.y, infoPanelLocalPosition_.z);
  const bool cutAbove = box.Max().y > room.Max().y, cutBelow = box.Min().y < room.Min().y;
  if (cutAbove != cutBelow && infoPanelLocalPosition_.y != 0) {
    const Vec3 there = Owner().PointToWorld(mirrored);
    const Vec2 move = Vec2(there - targetInfoPanel->Position());
    const Rect turned = Rect::FromCorners(box.Min() + move, box.Max() + move);
    if (turned.Min().y >= room.Min().y && turned.Max().y <= room.Max().y) {
      targetInfoPanel->SetPosition(there);
      box = turned;
    }
  }
  Vec2 shift(ShiftInto(box.Min().x, box.Max().x, room.Min().x, room.Max().x),
             ShiftInto(box.Min().y, box.Max().y, room.Min().y, room.Max().y));
  // Never so far that a panel standing across its marker, above or below it, leaves it: it still spans the marker and
  // keeps to its side, so that a marker dragged out of the view takes its panel along rather than leaving it at the
  // edge, telling of nothing.
  if (const Rectangle* marker = Rectangle::Of(Owner())) {
    const Rect place = PlanarBox(*marker);
    const float leftmost = place.Max().x - box.Max().x, rightmost = place.Min().x - box.Min().x;
    if (leftmost <= 0 && rightmost >= 0) shift.x = Clamp(shift.x, leftmost, rightmost);
    if (box.Min().y >= place.Max().y) {
      shift.y = std::max(shift.y, place.Max().y - box.Min().y);
    } else if (box.Max().y <= place.Min().y) {
      shift.y = std::min(shift.y, place.Min().y - box.Max().y);
    }
  }
  if (shift != Vec2(0)) targetInfoPanel->SetPosition(targetInfoPanel->Position() + Vec3(shift, 0));
}

void UiGpsMapOsmLayerItem::OnClick(const PointerEvent& /*event*/) {
  ShowTravel();
  const Ref<ScrollView> view = ScrollViewHolding(Owner());
  const Ref<Rectangle> rectangle = Owner().Get<Rectangle>();
  if (view && rectangle) view->Centre(*rectangle);
  // Where it stood before the view moved, and then inside the view again.
  if (targetInfoPanel && zoomHandler_) {
    targetInfoPanel->SetPosition(Owner().PointToWorld(infoPanelLocalPosition_));
    KeepPanelInView();
  }
}

void UiGpsMapOsmLayerItem::OnDestroyed() {
  // Once moved under the toggle group the panel is no longer the marker's child, yet it is the marker's alone.
  if (reparentDone_ && targetInfoPanel && !targetInfoPanel->IsWithin(Owner())) targetInfoPanel->Destroy();
}

void UiGpsMapOsmLayerItem::OnActiveSet() {
  for (const Ref<UiGpsMapOsmLayer>& layer : listedBy_) {
    if (layer) layer->OnItemActiveSet(*this);
  }
}

void UiGpsMapOsmLayerItem::TellLayers() {
  for (const Ref<UiGpsMapOsmLayer>& layer : listedBy_) {
    if (layer) layer->OnItemChanged();
  }
}

void UiGpsMapOsmLayerItem::ShowTravel() {
  if (layer_) layer_->OnItemClick(this);
  Owner().SetAsLastSibling();
  if (reparentTarget && !reparentDone_) {
    if (targetInfoPanel && tGroup_) {
      targetInfoPanel->SetParent(&tGroup_->Owner(), Keep::WorldPose);
      if (zoomHandler_) OnZoomChanged(zoomHandler_->Zoom());
    }
    reparentDone_ = true;
  }
  osmNode_.reset();
  if (!map_) map_ = FindFirst<UiGpsMap>();
  if (map_) {
    for (const UiGpsMapLayer& layer : map_->layers) {
      if (!layer.osmData || osmNode_) continue;
      const auto found = std::ranges::find(layer.osmData->nodes, response_.id, &OsmNode::id);
      if (found != layer.osmData->nodes.end()) osmNode_ = *found;
    }
    if (!localizeDirections_) localizeDirections_ = FindFirst<LocalizeDirections>();
  }
  if (!osmNode_) {
    if (matrixGo) matrixGo->SetActive(false);
    if (localizeDirections_) localizeDirections_->SetTravel(std::nullopt);
    return;
  }
  if (!matrixGo) return;
  const bool travels = osmNode_->matrixInfo && osmNode_->matrixInfo->distance > 0 && osmNode_->matrixInfo->duration > 0;
  matrixGo->SetActive(travels);
  if (osmNode_->matrixInfo) {
    const MatrixInfo& travel = *osmNode_->matrixInfo;
    if (durationLabel) durationLabel->SetText(fmt::format("{}min", WholeUp(travel.duration / 60)));
    if (distanceLabel) distanceLabel->SetText(fmt::format("{}m", WholeUp(travel.distance)));
  }
  if (!localizeDirections_) return;
  const bool hasPath = osmNode_->matrixInfo && !osmNode_->matrixInfo->coordPathArray.empty();
  localizeDirections_->SetTravel(hasPath ? osmNode_ : std::nullopt);
}

}  // namespace veltora
