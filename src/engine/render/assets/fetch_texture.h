#pragma once

#include "engine/render/assets/texture.h"
#include "engine/scene/task.h"

namespace veltora {

struct FetchedTexture {
  Ref<Texture> texture;       ///< None after a failure.
  std::string error;          ///< Empty exactly when there is a texture. It never holds the URL.
  int status = -1;            ///< The HTTP status; -1 without an answer.
  std::string errorPage;      ///< The body of an answer with an error status.
  bool isUnreadable = false;  ///< The bytes came, but are no picture, or there was no memory to decode them.
};

/// Loads a picture from a URL or a local path and decodes it off the main thread. Nothing is thrown.
///
///     const FetchedTexture picture = co_await FetchTexture(urlOrPath);
Task<FetchedTexture> FetchTexture(std::string urlOrPath, bool withMipmaps = true);

/// Decodes at once, into a texture without mipmaps. None when the bytes are no picture.
Ref<Texture> TryDecodeTexture(std::string_view bytes);

}  // namespace veltora
