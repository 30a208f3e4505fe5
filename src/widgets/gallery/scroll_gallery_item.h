#pragma once

#include "engine/scene/component.h"

namespace veltora {

class RawImage;
class Texture;

/// Where a gallery's pictures come from, and so what an `imagePath` is.
enum class GalleryType {
  RessourceList,         ///< The name of a texture among the resources.
  StreamingAssetList,    ///< A path relative to the read-only data folder.
  AbsoluteList,          ///< A full path or a URL.
  StreamingAssetFolder,  ///< A full path inside the read-only data folder.
  AbsoluteFolder,        ///< A full path.
};

struct ScrollGalleryItemInfo {
  GalleryType gType = GalleryType::RessourceList;  ///< The gallery overwrites it with its own.
  std::string imagePath;
  int width = 0;
  int height = 0;

  /// The full path or URL of a file that is named the way `imagePath` is.
  std::string LocationOf(const std::string& path) const;

  static void Describe(TypeBuilder<ScrollGalleryItemInfo>& type);
};

/// One picture of a `ScrollGallery`. It holds its texture only while it is the shown one or a neighbour of that.
class ScrollGalleryItem final : public Component {
 public:
  static constexpr int CACHE_WINDOWS = 1;  ///< Neighbours on each side that keep their picture.

  Ref<RawImage> rImage;
  Ref<SceneObject> defaultNode, loadingNode, errorNode;  ///< Optional placeholders.
  std::vector<Ref<RawImage>> extraRawImage;              ///< They show the same picture, and keep it when it unloads.

  void Init(int imageId, ScrollGalleryItemInfo info);
  bool Visible() const { return isVisible_; }
  /// A change loads or unloads the picture.
  void SetVisible(bool visible);
  void OnImageIndexChange(int currentIndex);

  /// Does nothing while a load is under way. A picture that cannot be had shows the error placeholder.
  void LoadImage();
  void UnloadImage();
  /// Also gives the control's aspect fitter the texture's shape.
  static void SetRawTexture(const Ref<RawImage>& image, const Ref<Texture>& texture);

  static void Describe(TypeBuilder<ScrollGalleryItem>& type);

 private:
  enum class Showing { Default, Loading, Error, Picture };

  void OnDestroyed() override { UnloadImage(); }
  Routine Load(ScrollGalleryItemInfo info);
  void Show(Showing showing);

  int idx_ = 0;
  ScrollGalleryItemInfo imgInfo_;
  bool isVisible_ = false;
  RoutineHandle loading_;
};

}  // namespace veltora
