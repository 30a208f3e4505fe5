// The settings file of a panorama set, and a panorama value such as "360/Hall.Night".
#include "fuzz_support.h"
#include "media/panoramas/panorama_set.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  ReadPanoramaInfo(text);
  PanoramaValue value;
  value.Parse(text);
  JoinPanoramaPath(value.current, value.key);
  PanoramaRequestUrl(text);
  return 0;
}
