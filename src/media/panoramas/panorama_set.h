#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/language/veltora_text.h"
#include "engine/core/maths.h"
#include "engine/core/object.h"
#include "engine/formats/json.h"

// A panorama set is one 360-degree view kept as a folder: "info.json", an optional "Minimap.png" and either six cube
// faces or one equirectangular picture with two optional masks. The variants of a view are sibling folders named
// after it with a suffix: Hall, Hall.Night, Hall.Day.Night. These are the pieces that every panorama loader shares.
namespace veltora {

class Sprite;

/// Where a loader reads its sets from.
enum class PanoramaSource {
  ResourcesFolder,  ///< Built-in resources, named without extension.
  StreamingAssets,  ///< The read-only data folder.
  Url,              ///< Exactly the path that the loader is given, a URL base or a local folder.
};

enum class PanoramaMinimapFormat { PNG, JPG };

/// A point of interest of a view.
struct PanoramaPoi {
  enum class LinkType { web, streamingAssetsVideo, streamingAssetsDoc, view360, informationDisplay };

  VeltoraText name;
  Vec2 position;  ///< Degrees: x below the horizon, y to the right.
  float distance = 0;
  std::string poiResourcePath;  ///< A resource template, whatever the set's source.
  std::string link;
  LinkType linkType = LinkType::web;

  /// The unit direction of `position`: x right, y up, z forward.
  Vec3 Direction() const;

  static void Describe(TypeBuilder<PanoramaPoi>& type);
};

/// The settings of a set. Whatever the file leaves out keeps these defaults.
struct PanoramaInfo {
  using Poi = PanoramaPoi;

  VeltoraText name;
  std::string layer;  ///< A term that labels the minimap.
  Vec3 startOffset;   ///< Degrees: x the opening pitch (negated), y the turn of the view.
  bool useGyro = true;
  bool limitXAxis = false;
  bool loopXAxis = true;
  float xAxisMin = -180;
  float xAxisMax = 180;
  bool limitYAxis = false;
  float yAxisMin = -85;
  float yAxisMax = 85;
  float focalMin = 30;
  float focalMax = 90;
  float focalDefault = -1;  ///< Outside the focal range the zoom keeps its own start.
  std::vector<PanoramaPoi> pointsOfInterest;
  Ref<Sprite> minimap;  ///< Never in the file: filled from the minimap picture.

  static void Describe(TypeBuilder<PanoramaInfo>& type);
};

/// Reads a settings file. Keys that the record lacks are ignored; wrong kinds of value, and numbers too large for
/// their field, keep the default.
/// None when the text is no JSON object.
std::shared_ptr<PanoramaInfo> ReadPanoramaInfo(std::string_view json);

/// A panorama value such as "360/Hall.Night", split. Parts that a value lacks keep what they held.
struct PanoramaValue {
  std::string current;  ///< "360/Hall"
  std::string key;
  std::string variant;

  void Parse(std::string_view value);
};

/// The sets beside the one at `path`, from the streaming-assets map: one member per set, named parent/set, with its
/// "path" (its first folder) and one member per variant holding the variant's "path".
Json PanoramaVariantTable(std::string_view path);

/// The folder that shows `value`: its variant's, or the set's own. With no variant chosen, the variant whose folder
/// is the set's own becomes `value.variant`, and `variantChosen` says so. Empty when the set is unknown.
std::string ResolvePanoramaFolder(PanoramaValue& value, bool* variantChosen = nullptr);

/// The variants of the set; empty unless there are at least two, so that a lone variant offers no choice.
std::vector<std::string> PanoramaVariants(std::string_view current);

/// The view that a set folder shows, whichever variant it holds: "360/Hall.Day.Night" and "360/Hall" give "360/Hall".
std::string PanoramaPlace(std::string_view folder);

/// Where a set folder is read from: for the data folder's sets, with that folder's path in front.
std::string PanoramaFolderPath(std::string_view folder, PanoramaSource source);
/// The settings of the set read from `folderPath`, as `PanoramaFolderPath` gives it; the caches know them by it.
std::string PanoramaSettingsPath(std::string_view folderPath, PanoramaSource source);

/// "a/b", or "b" when `a` is empty.
std::string JoinPanoramaPath(std::string_view folder, std::string_view name);

/// A path that a request can take: "file://" in front unless it has a scheme.
std::string PanoramaRequestUrl(std::string_view path);

}  // namespace veltora
