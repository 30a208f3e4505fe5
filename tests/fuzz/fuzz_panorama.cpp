// The settings file of a panorama set, and a panorama value such as "360/Hall.Night".
#include "fuzz_support.h"
#include "media/panoramas/panorama_set.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(panorama) {
  ReadPanoramaInfo(text);
  PanoramaValue value;
  value.Parse(text);
  JoinPanoramaPath(value.current, value.key);
  PanoramaRequestUrl(text);
}
