/*
 * Keeps one table of libcurl's functions, which C++ initialises once even if several threads ask
 * together.
 */
#include "engine/net/detail/curl_library.h"

namespace veltora {

const CurlLibrary& Curl() {
  static const LibraryFunctions<CurlLibrary> curl(
      "The network cannot be used", {"libcurl.so.4"},
      [](const SharedLibrary& library, CurlLibrary& functions) { VELTORA_CURL_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return curl.Get();
}

}  // namespace veltora
