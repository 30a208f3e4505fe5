// The JSON reader, which every answer of a web service goes through first: the login answer, map and routing
// answers, the basket and the shop's database; with comments, the content's files, which bundles bring; and with a
// comma left behind the last item, the preferences that people edit by hand. Whatever the strict reading takes, the
// one that passes over such commas takes as the same value.
#include "engine/formats/json.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(json) {
  for (const bool comments : {false, true}) {
    const auto lenient = Json::TryParse(text, {.allowComments = comments, .allowTrailingCommas = true});
    const auto strict = Json::TryParse(text, {.allowComments = comments});
    if (strict && (!lenient || lenient->Write() != strict->Write())) {
      throw Error("A JSON text that the strict reading takes is read otherwise once trailing commas are allowed");
    }
  }
  const auto read = Json::TryParse(text);
  if (!read) return;
  for (const auto indent : {std::optional<int>(), std::optional<int>(2)}) {
    if (!Json::TryParse(read->Write(indent))) throw Error("A JSON value that was read does not read back once written");
  }
}
