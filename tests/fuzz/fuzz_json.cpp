// The JSON reader, which every answer of a web service goes through first: the login answer, map and routing
// answers, the basket and the shop's database; and, with comments, the content's files, which bundles bring.
#include "engine/formats/json.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(json) {
  Json::TryParse(text, {.allowComments = true});
  const auto read = Json::TryParse(text);
  if (!read) return;
  for (const auto indent : {std::optional<int>(), std::optional<int>(2)}) {
    if (!Json::TryParse(read->Write(indent))) throw Error("A JSON value that was read does not read back once written");
  }
}
