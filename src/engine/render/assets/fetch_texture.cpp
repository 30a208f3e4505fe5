/*
 * Turns the bytes of a picture into a texture; unreadable bytes or a lack of memory end as a
 * value, not as an exception. FetchTexture awaits the download and decodes in the background,
 * while TryDecodeTexture decodes on the spot.
 */
#include "engine/render/assets/fetch_texture.h"

#include <new>

#include "engine/core/log.h"
#include "engine/net/fetch.h"
#include "engine/scene/background.h"

namespace veltora {
namespace {

constexpr std::string_view kNoMemoryForThePicture = "There is not enough memory for the picture";

}  // namespace

Task<FetchedTexture> FetchTexture(std::string urlOrPath, bool withMipmaps) {
  HttpResponse answer = co_await Fetch(urlOrPath);
  FetchedTexture result{.error = answer.error, .status = answer.status};
  if (!answer.IsSuccess()) {
    result.errorPage = answer.Text();
    co_return result;
  }
  try {
    // The closure takes the bytes over, so they live as long as the decoding does. Only that part
    // runs in the background; the texture is made after the wait.
    Bitmap pixels = co_await InBackground([bytes = std::move(answer.body)] { return DecodeImage(bytes); });
    result.texture = MakeAsset<Texture>(std::move(pixels), withMipmaps);
  } catch (const Error& error) {
    result.error = error.what();
    result.isUnreadable = true;
  } catch (const std::bad_alloc&) {
    // Like one that cannot be read, it is not shown, and its caller says so.
    result.error = kNoMemoryForThePicture;
    result.isUnreadable = true;
  }
  co_return result;
}

Ref<Texture> TryDecodeTexture(std::string_view bytes) {
  try {
    return MakeAsset<Texture>(DecodeImage(bytes), false);
  } catch (const Error&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    LogWarning("{}", kNoMemoryForThePicture);
    return nullptr;
  }
}

}  // namespace veltora
