#pragma once

#include <optional>

#include "engine/scene/task.h"
#include "widgets/gallery/scroll_gallery_item.h"

namespace veltora {

/// The title of a picture: what the ".json" or else the ".txt" file beside it says, or else the picture's own name,
/// with spaces for underscores. The JSON is `{"title": "Text"}` or `{"title": {"en": "Text", "fr": "Texte"}}`; when it
/// cannot be read or has nothing for the current language, there is no title.
Task<std::optional<std::string>> ReadPictureTitle(ScrollGalleryItemInfo picture);

}  // namespace veltora
