// A map data answer: nodes, ways and relations that refer to one another.
#include "engine/formats/json.h"
#include "fuzz_support.h"
#include "maps/osm/osm_data.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = Json::TryParse(fuzz::Text(data, size));
  if (!json) return 0;
  fuzz::Refusing([&] {
    Osm osm;
    osm.SetJson(*json);
    osm.InitRefs();
    osm.GetJson();
  });
  return 0;
}
