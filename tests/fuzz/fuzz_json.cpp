// The JSON reader, which every answer of a web service goes through first: the login answer, map and routing
// answers, the basket and the shop's database.
#include "engine/formats/json.h"
#include "fuzz_support.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = Json::TryParse(fuzz::Text(data, size));
  if (!read) return 0;
  for (const auto indent : {std::optional<int>(), std::optional<int>(2)}) {
    if (!Json::TryParse(read->Write(indent))) throw Error("A JSON value that was read does not read back once written");
  }
  return 0;
}
