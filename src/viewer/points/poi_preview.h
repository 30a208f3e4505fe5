#pragma once

#include "engine/scene/component.h"

namespace veltora {

class Image;
class RichLabel;

/// Shows a picture of a point of interest from the read-only data folder, with an optional caption. The picture is
/// chosen and loaded once, when the panel is created.
class LoadPoiPreview : public Component {
 public:
  Ref<Image> preview;
  Ref<RichLabel> infoLabel;
  Ref<SceneObject> infoLabelParent;  ///< Shown only while the caption is not empty.

  void SetLabel(const std::string& sentence);
  /// A path or an address; the previous picture is let go once the new one is shown. A load already under way goes
  /// on, and the picture that arrives last stays.
  void SetPreview(const std::string& filePath);
  virtual void Init() = 0;

  static void Describe(TypeBuilder<LoadPoiPreview>& type);

 private:
  void OnCreated() override { Init(); }
  Routine Load(std::string address);
};

/// The preview of a panorama.
class LoadPoiPreview360 final : public LoadPoiPreview {
 public:
  std::string item360;  ///< Relative to the read-only data folder.

  void Init() override;
  static void Describe(TypeBuilder<LoadPoiPreview360>& type);
};

/// The preview of a visit.
class LoadPoiPreviewVisit final : public LoadPoiPreview {
 public:
  std::string itemVV;  ///< Relative to the read-only data folder.

  void Init() override;
  static void Describe(TypeBuilder<LoadPoiPreviewVisit>& type);
};

/// The pictures of a folder in turn, three seconds after the panel is enabled and then every two, with their number
/// as the caption.
class LoadPoiPreviewPerspectives final : public LoadPoiPreview {
 public:
  std::string items;  ///< A folder, relative to the read-only data folder.

  void Init() override;
  void ChangePreview();
  int Index() const { return index; }
  const std::vector<std::string>& Files() const { return files; }

  static void Describe(TypeBuilder<LoadPoiPreviewPerspectives>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void ShowCurrent();

  std::vector<std::string> files;
  int index = 0;
};

}  // namespace veltora
