#pragma once

// Only for the sources of this folder: it brings in the transfer library's own header.

#include <curl/curl.h>

#include "engine/core/shared_library.h"

namespace veltora {

/// The entry points of the transfer library, loaded on first use: linking it, and the many libraries below it,
/// would slow every start, also that of a program that is never online.
struct CurlLibrary {
#define VELTORA_CURL_FUNCTIONS(X) \
  X(curl_global_init)             \
  X(curl_easy_init)               \
  X(curl_easy_setopt)             \
  X(curl_easy_getinfo)            \
  X(curl_easy_strerror)           \
  X(curl_easy_cleanup)            \
  X(curl_multi_init)              \
  X(curl_multi_add_handle)        \
  X(curl_multi_remove_handle)     \
  X(curl_multi_perform)           \
  X(curl_multi_poll)              \
  X(curl_multi_wakeup)            \
  X(curl_multi_info_read)         \
  X(curl_multi_cleanup)           \
  X(curl_share_init)              \
  X(curl_share_setopt)            \
  X(curl_share_cleanup)           \
  X(curl_slist_append)            \
  X(curl_slist_free_all)          \
  X(curl_mime_init)               \
  X(curl_mime_addpart)            \
  X(curl_mime_data)               \
  X(curl_mime_data_cb)            \
  X(curl_mime_type)               \
  X(curl_mime_filename)           \
  X(curl_mime_encoder)            \
  X(curl_mime_headers)            \
  X(curl_mime_free)               \
  X(curl_getdate)
  VELTORA_CURL_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

/// Loads the library once for the process; throws, saying what is missing, when it cannot be loaded. Any thread.
const CurlLibrary& Curl();

}  // namespace veltora
