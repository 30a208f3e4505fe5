#pragma once

#include <unordered_set>

#include "data/language/veltora_text.h"
#include "engine/core/asset.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"
#include "maps/osm/osm_data.h"

namespace veltora {

class Image;
class Label;
class RichLabel;
class Sprite;
class Toggle;
class ToggleGroup;
class UiZoomRect;
class UiGpsMapOsmLayerItem;
class UiGpsMap;
class LocalizeDirections;

/// A small table of colours and logos by identifier, such as the colour of each bus line.
class ColorLocalizeSO final : public DataAsset {
 public:
  struct ColorRef {
    std::string id;
    Color color = kWhite;
    Ref<Sprite> logo;
    static void Describe(TypeBuilder<ColorRef>& type);
  };

  std::vector<ColorRef> colorRefs;

  static void Describe(TypeBuilder<ColorLocalizeSO>& type);
};

/// The parent of one map layer's markers. Whenever the zoomable map around it zooms, it hides the markers that
/// would crowd one already shown; earlier markers in its list win, and a clicked marker moves to the front.
/// It keeps a copy of its markers' positions and of whether each is shown, and reads the markers again only once one
/// of them has moved, changed parent, been shown or hidden by another or gone.
class UiGpsMapOsmLayer final : public Component {
 public:
  float itemDistance = 60;            ///< In local units, at zoom 1 and at the bottom of the zoom range.
  float powerFactor = 0.25f;          ///< Exponent of the zoom-percent term.
  float minZoomPercentLevel = 0.98f;  ///< Above this every marker is shown.

  void AddItem(const Ref<UiGpsMapOsmLayerItem>& item);
  /// Forgets the markers; their layer destroys them.
  void Clear();
  const std::vector<Ref<UiGpsMapOsmLayerItem>>& Items() const { return items_; }
  void Init();
  void OnZoomChanged(float zoomScale);
  void ProcessVisibility();
  void OnItemClick(const Ref<UiGpsMapOsmLayerItem>& item);
  bool ItemOverlap(const UiGpsMapOsmLayerItem& r1, const UiGpsMapOsmLayerItem& r2) const;

  static void Describe(TypeBuilder<UiGpsMapOsmLayer>& type);

 private:
  friend class UiGpsMapOsmLayerItem;

  void OnEnabled() override;
  /// Reads the markers into `positions_` and `shownSelf_`, leaving out those that are gone.
  void ReadItems();
  /// Shows or hides the markers whose state differs from `shows_`.
  void Apply();
  /// From a marker that has moved, changed parent or gone.
  void OnItemChanged() { isStale_ = true; }
  /// From a marker whose own activity was set: only another's setting makes the copy stale.
  void OnItemActiveSet(const UiGpsMapOsmLayerItem& item);

  std::vector<Ref<UiGpsMapOsmLayerItem>> items_;
  std::unordered_set<std::uint64_t> listed_;  ///< The identities of `items_`.
  /// A cell of the pass's grid: the position of its first shown marker, and a link to the next one in `further_`.
  struct Shown {
    Vec3 at{std::numeric_limits<float>::quiet_NaN()};
    int next = -1;
  };

  std::vector<Vec3> positions_;          ///< The local positions of `items_`, as last read.
  std::vector<std::uint8_t> shownSelf_;  ///< Whether each of `items_` is active itself, as last read or set.
  Vec2 low_, high_;                      ///< The bounds of the finite positions.
  bool isStale_ = true;                  ///< Whether the copies above may no longer hold.
  std::vector<std::uint8_t> shows_;      ///< The pass's decision for each of `items_`.
  std::vector<Shown> cells_, further_;   ///< The pass's grid, kept for the next one.
  const UiGpsMapOsmLayerItem* settingActive_ = nullptr;  ///< The marker being shown or hidden now.
  bool settingTo_ = false;
  Ref<UiZoomRect> zoomHandler_;
  bool isInit_ = false;
  float cachedSqrDistance_ = 0;
};

/// On a marker's template: shows the tags of the OSM object it stands for, and keeps its size on screen and its
/// info panel beside it whatever the zoom. A click brings it forward, shows the travel time and distance stored on its
/// node and asks the route overlay to draw the route to it. Within a scroll view the panel stays whole inside the
/// view, after a click, a zoom or a drag of the map: where the view's edge would cut it, as for a place near the map's
/// border that cannot be scrolled to the middle, it turns to the marker's other side or slides along the edge, still
/// beside its marker, and it leaves the view only with its marker.
class UiGpsMapOsmLayerItem final : public Component, public ClickHandler, public TransformWatcher {
 public:
  struct UiGpsMapOsmLayerItemTextBinding {
    struct TagSubstitue {
      std::string tag;
      std::string value;
      VeltoraText substituteText;
      static void Describe(TypeBuilder<TagSubstitue>& type);
    };
    struct StringReplace {
      std::string find;
      std::string replace;
      static void Describe(TypeBuilder<StringReplace>& type);
    };

    std::string tag;
    Ref<SceneObject> trBinding;
    Ref<Label> text;
    Ref<RichLabel> textMesh;
    std::string textSuffix;  ///< Written before the value: an authored name that stays as it is.
    std::string textPrefix;  ///< Written after the value.
    VeltoraText defaultText;
    std::vector<TagSubstitue> tagSubstitue;
    std::vector<StringReplace> stringReplace;

    static void Describe(TypeBuilder<UiGpsMapOsmLayerItemTextBinding>& type);
  };

  struct UiGpsMapOsmLayerItemImageBinding {
    std::string tag;
    Ref<ColorLocalizeSO> colorLocalizeSO;
    std::vector<Ref<Image>> imagesSprite;
    std::vector<Ref<Image>> imagesColor;

    static void Describe(TypeBuilder<UiGpsMapOsmLayerItemImageBinding>& type);
  };

  Ref<Toggle> toggle;
  Ref<SceneObject> targetInfoPanel;
  bool reparentTarget = true;
  Ref<SceneObject> matrixGo;
  Ref<RichLabel> distanceLabel;
  Ref<RichLabel> durationLabel;
  Ref<SceneObject> spaceGo;
  std::vector<UiGpsMapOsmLayerItemTextBinding> textBindings;
  std::vector<UiGpsMapOsmLayerItemImageBinding> imageBindings;

  /// Binds the marker to its object, its layer and the layer's toggle group.
  void Init(const OsmResponseObject& r, const Ref<UiGpsMapOsmLayer>& layer, const Ref<ToggleGroup>& group);
  const OsmResponseObject& Response() const { return response_; }
  void OnZoomChanged(float zoomScale);
  void OnClick(const PointerEvent& event) override;
  /// The node of the last click, if the map has one of that id.
  const std::optional<OsmNode>& Node() const { return osmNode_; }

  static void Describe(TypeBuilder<UiGpsMapOsmLayerItem>& type);

 private:
  friend class UiGpsMapOsmLayer;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnLocalPositionChanged() override { TellLayers(); }
  void OnReparented(Keep /*keep*/) override { TellLayers(); }
  void OnWatchEnded() override { TellLayers(); }
  void OnActiveSet() override;
  /// Tells the layers that list the marker that their copy of it no longer holds.
  void TellLayers();
  void OnEnableLate();
  /// The click's work up to the centring of the marker.
  void ShowTravel();
  /// Moves the info panel, placed at its authored offset, to the inside of the scroll view that holds the marker.
  void KeepPanelInView();

  OsmResponseObject response_;
  std::optional<OsmNode> osmNode_;
  Ref<UiGpsMap> map_;
  Ref<LocalizeDirections> localizeDirections_;
  bool reparentDone_ = false;
  Ref<UiGpsMapOsmLayer> layer_;
  Ref<ToggleGroup> tGroup_;
  Ref<UiZoomRect> zoomHandler_;
  Vec3 infoPanelLocalPosition_;
  std::vector<Ref<UiGpsMapOsmLayer>> listedBy_;  ///< The layers that have it among their markers.
};

}  // namespace veltora
