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

/// Rounded up, for a label: minutes or metres stay far below where a 64-bit integer would overflow.
long long WholeUp(float value) { return static_cast<long long>(std::ceil(Clamp(value, 0, 1e15f))); }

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
  if (item && listed_.insert(item.Id()).second) items_.push_back(item);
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

void UiGpsMapOsmLayer::ProcessVisibility() {
  Init();
  if (!zoomHandler_) return;
  const float percent = zoomHandler_->ZoomPercent();
  // Each marker is read once, and its position with it, so that a pass over thousands of them reads each one's
  // memory only here and where it is shown or hidden.
  std::vector<Vec3> positions;
  std::vector<SceneObject*> objects;
  positions.reserve(items_.size());
  objects.reserve(items_.size());
  Vec2 low(kInfinity), high(-kInfinity);
  std::erase_if(items_, [&](const Ref<UiGpsMapOsmLayerItem>& item) {
    const UiGpsMapOsmLayerItem* alive = item.Get();
    if (!alive) {
      listed_.erase(item.Id());
      return true;
    }
    objects.push_back(&alive->Owner());
    const Vec3 at = objects.back()->LocalPosition();
    positions.push_back(at);
    if (std::isfinite(at.x) && std::isfinite(at.y)) low = glm::min(low, Vec2(at)), high = glm::max(high, Vec2(at));
    return false;
  });
  const auto showAll = [&] {
    for (SceneObject* object : objects) object->SetActive(true);
  };
  if (percent > minZoomPercentLevel) return showAll();
  const float zoom = zoomHandler_->Zoom();
  const float distance = zoom > 0 ? itemDistance / zoom * std::pow(1 - percent, powerFactor) : 0;
  cachedSqrDistance_ = distance * distance;
  if (!(distance > 0) || !std::isfinite(distance)) return showAll();
  // The shown markers are filed in square cells at least as wide as the distance, so a marker need only be compared
  // with those of its own cell and the eight round it: the pass stays linear in the number of markers.
  if (!(low.x <= high.x)) low = high = Vec2();
  constexpr float kMostCellsAlong = 512;
  const Vec2 extent = high - low;
  const float cellSize = std::max({distance, extent.x / kMostCellsAlong, extent.y / kMostCellsAlong});
  const int columns = static_cast<int>(extent.x / cellSize) + 1, rows = static_cast<int>(extent.y / cellSize) + 1;
  const auto cellOf = [&](Vec3 at) {
    const Vec2 place = glm::clamp((Vec2(at) - low) / cellSize, Vec2(0), Vec2(columns - 1, rows - 1));
    // A coordinate that is no number files into the first cell; it crowds nothing, as no comparison holds for it.
    return glm::ivec2(std::isnan(place.x) ? 0 : static_cast<int>(place.x),
                      std::isnan(place.y) ? 0 : static_cast<int>(place.y));
  };
  // Each cell holds the position of its first shown marker itself, and links to any further ones, so that a marker
  // reads its nine cells as three short runs of memory. A cell with no shown marker holds no number, which crowds
  // nothing.
  struct Shown {
    Vec3 at{std::numeric_limits<float>::quiet_NaN()};
    int next = -1;
  };
  std::vector<Shown> cells(static_cast<std::size_t>(columns) * rows), further;
  std::vector<bool> shows(objects.size());
  const auto crowds = [&](const Shown& cell, Vec3 at) {
    const auto near = [&](Vec3 other) {
      const Vec3 apart = at - other;
      return glm::dot(apart, apart) < cachedSqrDistance_;
    };
    if (near(cell.at)) return true;
    for (int other = cell.next; other >= 0; other = further[other].next) {
      if (near(further[other].at)) return true;
    }
    return false;
  };
  for (std::size_t index = 0; index < objects.size(); ++index) {
    const Vec3& at = positions[index];
    const glm::ivec2 cell = cellOf(at);
    bool crowded = false;
    for (int y = std::max(cell.y - 1, 0); y <= std::min(cell.y + 1, rows - 1) && !crowded; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * columns;
      for (int x = std::max(cell.x - 1, 0); x <= std::min(cell.x + 1, columns - 1) && !crowded; ++x) {
        crowded = crowds(cells[row + x], at);
      }
    }
    shows[index] = !crowded;
    // A marker off the numbers can never be crowded nor crowd another, so it need not be filed.
    if (crowded || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) continue;
    Shown& home = cells[static_cast<std::size_t>(cell.y) * columns + cell.x];
    if (std::isnan(home.at.x)) {
      home.at = at;
    } else {
      further.push_back({at, home.next});
      home.next = static_cast<int>(further.size() - 1);
    }
  }
  // Shown and hidden once all is decided, so that the pass above reads nothing but its own arrays.
  for (std::size_t index = 0; index < objects.size(); ++index) objects[index]->SetActive(shows[index]);
}

void UiGpsMapOsmLayer::OnItemClick(const Ref<UiGpsMapOsmLayerItem>& item) {
  const auto found = std::ranges::find(items_, item);
  if (found != items_.end()) std::rotate(items_.begin(), found, found + 1);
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
}

void UiGpsMapOsmLayerItem::OnClick(const PointerEvent& /*event*/) {
  ShowTravel();
  const Ref<ScrollView> view = ScrollViewHolding(Owner());
  const Ref<Rectangle> rectangle = Owner().Get<Rectangle>();
  if (view && rectangle) view->Centre(*rectangle);
}

void UiGpsMapOsmLayerItem::OnDestroyed() {
  // Once moved under the toggle group the panel is no longer the marker's child, yet it is the marker's alone.
  if (reparentDone_ && targetInfoPanel && !targetInfoPanel->IsWithin(Owner())) targetInfoPanel->Destroy();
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
