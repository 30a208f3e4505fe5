#include "widgets/gallery/gallery_caption.h"

#include "data/language/veltora_text.h"
#include "engine/formats/json.h"
#include "engine/net/fetch.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "kit/resources/streaming_assets_map.h"
#include "widgets/gallery/gallery_files.h"

namespace veltora {
namespace {

/// The file beside the picture that has another extension, if it exists.
std::optional<std::string> FindSideFile(const ScrollGalleryItemInfo& picture, std::string_view extension) {
  const std::string path = Path(ReplaceAll(picture.imagePath, "\\", "/")).replace_extension(extension);
  const bool mapped =
      picture.gType == GalleryType::StreamingAssetList || picture.gType == GalleryType::StreamingAssetFolder;
  const bool exists =
      mapped ? VeltoraStreamingAssetsMap::FileExits(RelativeToDataFolder(path).value_or(path)) : FileExists(path);
  return exists ? std::optional(path) : std::nullopt;
}

std::optional<std::string> TitleInJson(std::string_view text) {
  const std::optional<Json> caption = Json::TryParse(text);
  const Json* title = caption ? caption->Find("title") : nullptr;
  if (!title) return {};
  if (!title->IsObject()) return title->AsString();

  std::optional<std::string> translated;
  for (const JsonMember& member : title->Members()) {
    if (LocalizationHelper::AreTheSameLanguageCode(member.name, Localization().CurrentLanguageCode())) {
      translated = member.value.AsString();
    }
  }
  return translated;
}

}  // namespace

Task<std::optional<std::string>> ReadPictureTitle(ScrollGalleryItemInfo picture) {
  // A file name cannot hold a space everywhere, and "Hall_North" is meant as "Hall North".
  const std::string name = ReplaceAll(Path(ReplaceAll(picture.imagePath, "\\", "/")).stem().string(), "_", " ");
  if (picture.gType == GalleryType::RessourceList) co_return name;

  const std::optional<std::string> json = FindSideFile(picture, ".json");
  const std::optional<std::string> caption = json ? json : FindSideFile(picture, ".txt");
  if (!caption) co_return name;

  const HttpResponse answer = co_await Fetch(picture.LocationOf(*caption));
  const std::string text = answer.IsSuccess() ? answer.Text() : "";
  if (IsBlank(text)) co_return name;
  co_return json ? TitleInJson(text) : std::optional(text);
}

}  // namespace veltora
