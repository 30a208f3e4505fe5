// An open data document, each entry read through key paths, and a path of points. The first line of the text is
// the key path, the rest the document.
#include "engine/formats/json.h"
#include "fuzz_support.h"
#include "maps/opendata/open_data.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(open_data) {
  const std::size_t lineEnd = std::min(text.find('\n'), text.size());
  const std::string key(text.substr(0, lineEnd));
  const std::string_view document = text.substr(std::min(lineEnd + 1, text.size()));

  PathPoints(document);
  const auto json = Json::TryParse(document);
  if (!json) return;
  fuzz::StartedApp();
  static auto* converter = new JsonOpenDataConverter;  // An asset that lives for the whole run.
  converter->nameKey = key;
  converter->latKey = "geometry.coordinates.1";
  converter->lonKey = "geometry.coordinates.0";
  converter->payloads = {{"whole", key}, {"PathCoords", "geometry.coordinates"}};
  for (const Json& entry : json->IsArray() ? json->Items() : (*json)["features"].Items()) {
    const OpenData record = converter->Convert(entry);
    if (const std::string* path = record.Payload("PathCoords")) PathPoints(*path);
  }
}
