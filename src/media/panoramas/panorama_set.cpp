/*
 * Turns a set's settings file into a record, and a panorama value into the folder to load. A value
 * is split into parts, the folders beside it are gathered into a table from the streaming-assets
 * map, and both the folder and the list of variants are read from that table, which is built
 * afresh for each request. The remaining functions work out place names, settings paths and
 * request addresses. No state is kept here between calls, and an unknown set gives empty results.
 */
#include "media/panoramas/panorama_set.h"

#include <cmath>
#include <limits>

#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "engine/net/http_message.h"
#include "engine/system/folders.h"
#include "engine/text/strings.h"
#include "engine/ui/graphics/image.h"
#include "kit/resources/streaming_assets_map.h"

namespace veltora {

namespace {

// The data folder's paths always part with "/", and ":" would part a list of them.
constexpr char kSeparator = '/';

void ReadText(const Json& written, VeltoraText& text) {
  if (!written.IsObject()) return;
  text.entries.clear();
  for (const Json& entry : written["entries"].Items()) {
    text.entries.push_back({entry["language"].AsString(), entry["text"].AsString()});
  }
}

template <class T>
void ReadPlain(const Json& object, std::string_view key, T& value) {
  const Json* found = object.Find(key);
  if (!found) return;
  // bool is tested first because it is an integral type too and would otherwise be read as a
  // number. Kinds are not converted: a 1 written for useGyro leaves it true.
  if constexpr (std::is_same_v<T, bool>) {
    if (found->IsBool()) value = found->AsBool();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (found->IsString()) value = found->Text();
  } else if constexpr (std::is_integral_v<T>) {
    if (found->IsNumber()) value = ToInt<T>(found->AsDouble());  // A file may hold any number.
  } else {
    // A number beyond what the field can hold keeps the default, as a wrong kind of value does.
    const double number = found->IsNumber() ? found->AsDouble() : std::numeric_limits<double>::quiet_NaN();
    // Checked before the cast, as a double outside float's range has no defined result: 1e39 is
    // above about 3.4e38 and is dropped. NaN, standing for a non-number, fails isfinite.
    if (std::isfinite(number) && std::abs(number) <= std::numeric_limits<T>::max()) value = static_cast<T>(number);
  }
}

PanoramaPoi ReadPoi(const Json& written) {
  PanoramaPoi poi;
  ReadText(written["name"], poi.name);
  ReadPlain(written["position"], "x", poi.position.x);
  ReadPlain(written["position"], "y", poi.position.y);
  ReadPlain(written, "distance", poi.distance);
  ReadPlain(written, "poiResourcePath", poi.poiResourcePath);
  ReadPlain(written, "link", poi.link);
  int kind = 0;
  ReadPlain(written, "linkType", kind);
  // Numbers follow the enumerators' order from web at 0, so 3 is view360; a missing one gives web.
  poi.linkType = static_cast<PanoramaPoi::LinkType>(kind);
  return poi;
}

std::vector<std::string> SplitDots(std::string_view text) { return Split(text, '.', EmptyPieces::Drop); }

}  // namespace

// Pitch and turn on a unit sphere: (0, 0) gives (0, 0, 1), straight ahead; (0, 90) gives (1, 0,
// 0), to the right; and (90, 0) gives (0, -1, 0), straight down, because of the minus sign.
Vec3 PanoramaPoi::Direction() const {
  const float x = glm::radians(position.x);
  const float y = glm::radians(position.y);
  return {std::sin(y) * std::cos(x), -std::sin(x), std::cos(y) * std::cos(x)};
}

void PanoramaPoi::Describe(TypeBuilder<PanoramaPoi>& type) {
  type.Fields(FIELD(name), FIELD(position), FIELD(distance), FIELD(poiResourcePath), FIELD(link), FIELD(linkType));
}

void PanoramaInfo::Describe(TypeBuilder<PanoramaInfo>& type) {
  type.Fields(FIELD(name), FIELD(layer), FIELD(startOffset), FIELD(useGyro), FIELD(limitXAxis), FIELD(loopXAxis),
              FIELD(xAxisMin), FIELD(xAxisMax), FIELD(limitYAxis), FIELD(yAxisMin), FIELD(yAxisMax), FIELD(focalMin),
              FIELD(focalMax), FIELD(focalDefault), FIELD(pointsOfInterest), FIELD(minimap));
}

std::shared_ptr<PanoramaInfo> ReadPanoramaInfo(std::string_view json) {
  const std::optional<Json> parsed = Json::TryParse(json);
  if (!parsed || !parsed->IsObject()) return nullptr;
  const Json& written = *parsed;
  auto info = std::make_shared<PanoramaInfo>();
  ReadText(written["name"], info->name);
  ReadPlain(written, "layer", info->layer);
  ReadPlain(written["startOffset"], "x", info->startOffset.x);
  ReadPlain(written["startOffset"], "y", info->startOffset.y);
  ReadPlain(written["startOffset"], "z", info->startOffset.z);
  ReadPlain(written, "useGyro", info->useGyro);
  ReadPlain(written, "limitXAxis", info->limitXAxis);
  ReadPlain(written, "loopXAxis", info->loopXAxis);
  ReadPlain(written, "xAxisMin", info->xAxisMin);
  ReadPlain(written, "xAxisMax", info->xAxisMax);
  ReadPlain(written, "limitYAxis", info->limitYAxis);
  ReadPlain(written, "yAxisMin", info->yAxisMin);
  ReadPlain(written, "yAxisMax", info->yAxisMax);
  ReadPlain(written, "focalMin", info->focalMin);
  ReadPlain(written, "focalMax", info->focalMax);
  ReadPlain(written, "focalDefault", info->focalDefault);
  for (const Json& poi : written["pointsOfInterest"].Items()) info->pointsOfInterest.push_back(ReadPoi(poi));
  return info;
}

// "360/Hall.Day.Night" gives current "360/Hall", key "Day" and variant "Night"; with two parts the
// second is the variant. Pieces past the third are ignored, and a value without parts changes
// nothing.
void PanoramaValue::Parse(std::string_view value) {
  const std::vector<std::string> parts = SplitDots(value);
  if (parts.empty()) return;
  current = parts[0];
  if (parts.size() == 2) {
    variant = parts[1];
  } else if (parts.size() >= 3) {
    key = parts[1];
    variant = parts[2];
  }
}

// For "360/Hall" the parent is "360". Folders Hall, Hall.Night and Hall.Day.Night, listed in that
// order, give the member "360/Hall" with path "360/Hall" and Night at "360/Hall.Night"; the third
// is also Night and does not replace it.
Json PanoramaVariantTable(std::string_view path) {
  std::vector<std::string> parts = SplitAtAny(ReplaceAll(path, "\\", "/"), "/:", EmptyPieces::Drop);
  // A path of one part is its own parent.
  if (parts.size() >= 2) parts.pop_back();
  const std::string parent = Join(parts, "/");
  Json table = Json::Object();
  for (const std::string& folder : VeltoraStreamingAssetsMap::GetFolders(parent)) {
    const std::vector<std::string> names = SplitDots(folder);
    if (names.empty()) continue;
    const std::string folderPath = fmt::format("{}{}{}", parent, kSeparator, folder);
    Json& member = table.Find(parent + kSeparator + names[0])
                       ? *table.Find(parent + kSeparator + names[0])
                       : table.Set(parent + kSeparator + names[0], Json::Object({{"path", folderPath}}));
    const std::string variant = names.size() == 2 ? names[1] : names.size() >= 3 ? names[2] : std::string();
    if (!variant.empty() && !member.Has(variant)) member.Set(variant, Json::Object({{"path", folderPath}}));
  }
  return table;
}

std::string ResolvePanoramaFolder(PanoramaValue& value, bool* variantChosen) {
  if (variantChosen) *variantChosen = false;
  const Json table = PanoramaVariantTable(value.current);
  const Json& member = table[value.current];
  std::string base = member["path"].AsString();
  // If the folders are just Hall.Day and Hall.Night, in that order, the set's path is that of
  // Hall.Day, so Day is chosen. With a plain Hall listed first, no entry matches and the variant
  // stays blank.
  if (IsBlank(value.variant)) {
    for (const JsonMember& entry : member.Members()) {
      if (entry.name == "path" || entry.value["path"].AsString() != base) continue;
      value.variant = entry.name;
      if (variantChosen) *variantChosen = true;
    }
    return base;
  }
  const Json* chosen = member.Find(value.variant);
  // A variant that this set lacks falls back to the set's first folder, while value.variant stays
  // as it was asked for.
  return chosen ? (*chosen)["path"].AsString() : base;
}

std::vector<std::string> PanoramaVariants(std::string_view current) {
  const Json table = PanoramaVariantTable(current);
  const Json& member = table[current];
  std::vector<std::string> variants;
  if (member.Size() <= 2) return variants;
  for (const JsonMember& entry : member.Members()) {
    if (entry.name != "path") variants.push_back(entry.name);
  }
  return variants;
}

// Slashes at the end go first, so "360/Hall.Night/" still ends in a name. Just that name is cut at
// its dot, and dots in the parent folders stay.
std::string PanoramaPlace(std::string_view folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  const std::size_t slash = folder.find_last_of("/\\");
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::vector<std::string> names = SplitDots(folder.substr(start));
  return std::string(folder.substr(0, start)) + (names.empty() ? std::string() : names[0]);
}

std::string PanoramaFolderPath(std::string_view folder, PanoramaSource source) {
  return source == PanoramaSource::StreamingAssets ? InDataFolder(folder).string() : std::string(folder);
}

std::string PanoramaSettingsPath(std::string_view folderPath, PanoramaSource source) {
  return JoinPanoramaPath(folderPath, source == PanoramaSource::ResourcesFolder ? "info" : "info.json");
}

// A folder already ending in either kind of slash gets no second one.
std::string JoinPanoramaPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/' || folder.back() == '\\') return std::string(folder) + std::string(name);
  return std::string(folder) + kSeparator + std::string(name);
}

std::string PanoramaRequestUrl(std::string_view path) { return ToUrl(path); }

}  // namespace veltora
