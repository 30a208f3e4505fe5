// A map data answer: nodes, ways and relations that refer to one another.
#include "engine/formats/json.h"
#include "fuzz_support.h"
#include "maps/osm/osm_data.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(osm) {
  const auto json = Json::TryParse(text);
  if (!json) return;
  fuzz::Refusing([&] {
    Osm osm;
    osm.SetJson(*json);
    osm.InitRefs();
    osm.GetJson();
  });
}
