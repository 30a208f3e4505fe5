#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "engine/core/asset.h"
#include "engine/formats/json.h"
#include "engine/scene/component.h"

// Public data sets, shipped as JSON documents, turned into uniform records that other components read by key: a
// name, a coordinate and named payload texts, each taken from a dotted key path into one entry of a document.
namespace veltora {

class Polyline;
class TextAsset;
class UiGpsMap;

/// One entry of a document.
struct OpenData {
  struct OpenDataPayload {
    std::string key;
    std::string value;
    static void Describe(TypeBuilder<OpenDataPayload>& type);
  };

  Json inputNode;  ///< The entry itself, while the asset is loaded; it is not saved with it.
  std::string name;
  std::optional<std::string> coordLat;  ///< Unset when the converter reads no latitude.
  std::optional<std::string> coordLon;
  std::vector<OpenDataPayload> payloads;

  virtual ~OpenData() = default;
  virtual void SetNode(const Json& /*node*/) {}
  /// The value of the first payload with that key, if any.
  const std::string* Payload(std::string_view key) const;

  static void Describe(TypeBuilder<OpenData>& type);
};

/// Turns one entry of a document into a record.
class AOpenDataConverterSO : public DataAsset {
 public:
  virtual OpenData Convert(const Json& node) const = 0;
  static void Describe(TypeBuilder<AOpenDataConverterSO>& type);
};

/// Reads the record's fields from key paths such as "properties.name"; a step that is a whole number picks a child
/// by its place. A path that leaves the data gives the empty text; one that ends at an array gives its JSON text.
class JsonOpenDataConverter final : public AOpenDataConverterSO {
 public:
  struct JsonOpenDataPayload {
    std::string name;  ///< The key the record gives the payload.
    std::string key;   ///< The path read from the entry.
    static void Describe(TypeBuilder<JsonOpenDataPayload>& type);
  };

  std::string keySeparator = ".";
  std::string nameKey;
  std::string latKey;  ///< May be empty.
  std::string lonKey;
  std::vector<JsonOpenDataPayload> payloads;

  OpenData Convert(const Json& node) const override;
  std::string GetJsonValue(const Json& node, std::string_view key, const std::string& defaultValue) const;
  /// Reads at a path already split, taking its steps off the front.
  static std::string GetJsonValue(const Json& node, std::deque<std::string>& key, const std::string& defaultValue);

  static void Describe(TypeBuilder<JsonOpenDataConverter>& type);
};

/// Documents and the records made from them. `Convert` is an authoring operation; at run time readers take the
/// stored records.
class OpenDataSO final : public DataAsset {
 public:
  /// Not used by any operation; kept for the files that carry it.
  struct Interpreter {
    std::string keyIN, keyOUT;
    static void Describe(TypeBuilder<Interpreter>& type);
  };

  std::vector<Ref<TextAsset>> IN;
  Ref<AOpenDataConverterSO> converter;
  std::vector<OpenData> datas;

  /// Rebuilds `datas` from every entry of every document, in order.
  void Convert();

  static void Describe(TypeBuilder<OpenDataSO>& type);
};

/// A component with no members, which scenes use as a mark.
class AOpenDataInterpreter final : public Component {
 public:
  static void Describe(TypeBuilder<AOpenDataInterpreter>& type);
};

/// Draws the records that carry a path ("PathCoords", points as [longitude, latitude]) and a colour ("Color", hex
/// without its hash) as lines over the GPS map, keeping only the points within the map's diagonal of its centre.
class LocalizePaths final : public Component {
 public:
  /// Maps a coordinate (latitude, longitude) to a position on the map.
  using CoordMapping = std::function<Vec2(Vec2)>;
  using DrawLineFunctionDelegate =
      std::function<void(const Ref<Polyline>& line, const std::vector<Vec2>& coordsGps, const CoordMapping& mapping)>;

  struct DebugData {
    OpenData data;
    std::vector<Vec2> coords;  ///< The points drawn, each (latitude, longitude).
    Color color;
    Ref<Polyline> lineRenderer;
    static void Describe(TypeBuilder<DebugData>& type);
  };

  Ref<OpenDataSO> openDataSO;
  std::vector<DebugData> debugDatas;
  std::vector<OpenData> sortOpenDatas;
  Ref<SceneObject> parentTr;  ///< Spans the map, centred on it.
  Ref<Polyline> lineRendererPrefab;
  Ref<UiGpsMap> map;
  DrawLineFunctionDelegate drawLineFunction;

  void Init();
  /// Draws the gathered records again, in place of the lines drawn before.
  void CreateLines();
  float RatioLat() const;
  float RatioLon() const;
  Vec2 PercentScreenPosition(Vec2 coordGps) const;
  Vec2 MapSize() const;
  Vec2 CoordPositionOnMap(Vec2 coordGps) const;
  /// The draw operation put in place when none is given: the line runs through the mapped points.
  static void SplinesDrawLineFunction(const Ref<Polyline>& line, const std::vector<Vec2>& coordsGps,
                                      const CoordMapping& mapping);

  static void Describe(TypeBuilder<LocalizePaths>& type);

 private:
  void OnCreated() override { Init(); }
};

/// The points of a "PathCoords" value, each (latitude, longitude); none when it is no JSON array.
std::optional<std::vector<Vec2>> PathPoints(std::string_view pathCoords);

}  // namespace veltora
