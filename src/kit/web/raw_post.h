#pragma once

#include "engine/formats/json.h"
#include "engine/net/http_message.h"

/// Builds POST requests whose body goes out as it is. The caller adds the headers and sends the request.
namespace veltora::ScenixWebrequestHelper {

/// `data` is bytes, or a text in UTF-8.
inline HttpRequest CreateRawPost(std::string url, std::string data) {
  return {.url = std::move(url), .method = HttpMethod::Post, .body = std::move(data)};
}

/// A template, so that a text is never mistaken for a JSON string.
template <std::same_as<Json> Tree>
HttpRequest CreateRawPost(std::string url, const Tree& data) {
  return CreateRawPost(std::move(url), data.Write());
}

}  // namespace veltora::ScenixWebrequestHelper
