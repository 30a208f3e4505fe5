#pragma once

#include "engine/net/http.h"
#include "engine/scene/task.h"

namespace veltora {

/// The form for routines and tasks. Cancelling the task aborts the request.
///
///     const HttpResponse answer = co_await Fetch(urlOrPath);
///     if (!answer.IsSuccess()) LogError("{}", answer.error);
///
/// The bytes are in `answer.body`, the text is `answer.Text()`. For pictures see engine/render/assets/fetch_texture.h.
Task<HttpResponse> Fetch(HttpRequest request);
/// A GET of a URL, or of a local path.
inline Task<HttpResponse> Fetch(std::string_view urlOrPath) { return Fetch(HttpRequest{.url = ToUrl(urlOrPath)}); }

}  // namespace veltora
