#pragma once

#include "data/variables/references.h"
#include "engine/ui/graphics/graphic.h"
#include "maps/routing/travel_overlays.h"

namespace veltora {

/// The filled area of an isochrone: a polygon in the graphic's own space, textured across the box that holds its
/// points and the origin.
class UIIsochroneImage final : public Graphic {
 public:
  const std::vector<Vec2>& Vertices() const { return vertices2D_; }
  void SetVertices(std::vector<Vec2> vertices);

  void BuildMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<UIIsochroneImage>& type);

 private:
  std::vector<Vec2> vertices2D_;
};

/// The areas reachable from the site within given times or distances, each with a row that shows or hides it.
class LocalizeIsochrones final : public LocalizeBase {
 public:
  enum class RangeType { TIME, DISTANCE };

  struct Isochrone {
    int time = 0;              ///< Minutes.
    int distance = 0;          ///< Metres.
    std::vector<Vec2> coords;  ///< The outline, each (latitude, longitude).
    Ref<SceneObject> instanceGo;
    Ref<SceneObject> instanceUi;
    Ref<Polyline> lineRenderer;
    Ref<UIIsochroneImage> image;
    ColorReference color;

    static void Describe(TypeBuilder<Isochrone>& type);
  };

  using DrawFunction = std::function<void(const Ref<UIIsochroneImage>& image, const Ref<Polyline>& lineRenderer,
                                          const std::vector<Vec2>& coordsGps, const CoordMappingFunction& mapping)>;

  std::vector<Isochrone> isochrones;
  Ref<SceneObject> linePrefab;    ///< Holds a line and an isochrone image.
  Ref<SceneObject> lineUiPrefab;  ///< A row: a text, a toggle and its colour skin.
  Ref<SceneObject> lineUiParent;
  Ref<SceneObject> UiParent;
  bool debugStatus = false;
  std::vector<int> timeOrDistanceValues;
  RangeType rangeType = RangeType::DISTANCE;
  int interval = 30;
  int smoothing = 25;

  DrawFunction drawLineFunction;
  std::function<void(const Json&)> isochronesJsonCallback;

  void Toggle(bool value);
  void DebugToggle() { Toggle(!debugStatus); }
  Routine GetIsochronesCoroutine();
  void GetData() {}
  /// Fills the outline and the area, closing the outline.
  static void SplinesDrawLineFunction(const Ref<UIIsochroneImage>& image, const Ref<Polyline>& lineRenderer,
                                      const std::vector<Vec2>& coordsGps, const CoordMappingFunction& mapping);

  static void Describe(TypeBuilder<LocalizeIsochrones>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  void Initialise();
  void Rebuild();

  bool isInit_ = false;
};

}  // namespace veltora
