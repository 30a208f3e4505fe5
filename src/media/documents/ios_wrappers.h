#pragma once

#include <string>

#include "engine/scene/component.h"

namespace veltora {

class Rectangle;

/// Shows a collection of photos in the native photo browser of iOS. Elsewhere nothing can show one: it answers so.
class OrlixPlugin final : public Component {
 public:
  bool ShowCollection(const std::string& filePath);
  void ShowCollectionFromStreamingAsset(const std::string& filePath);
  static void Describe(TypeBuilder<OrlixPlugin>& type);
};

/// Opens, offers or previews a document through the document interaction of iOS, anchored over `popupPosition`.
/// Elsewhere the queries answer yes, nothing is opened, and only the anchor is logged.
class OpenDocumentPluginBehaviour final : public Component {
 public:
  std::string documentUti;
  Ref<Rectangle> popupPosition;

  void SetPopupOver(int x, int y);
  void SetPopupPosition(const Ref<Rectangle>& rTransform);
  bool CanOpen(const std::string& filePath, const std::string& uti);
  bool OpenDoc(const std::string& filePath, const std::string& uti);
  bool OpenDocStreamingAsset(const std::string& filePath);
  bool CanPresentOptions(const std::string& filePath, const std::string& uti);
  bool PresentOptions(const std::string& filePath, const std::string& uti);
  bool PresentOptionsFromStreamingAsset(const std::string& filePath);
  bool ShowDocPreview(const std::string& filePath);
  bool ShowDocPreviewFromStreamingAsset(const std::string& filePath);

  static void Describe(TypeBuilder<OpenDocumentPluginBehaviour>& type);
};

}  // namespace veltora
