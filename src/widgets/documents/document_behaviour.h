#pragma once

#include "engine/scene/component.h"
#include "kit/plugins/document_plugin.h"

namespace veltora {

class Rectangle;

/// The document service for hooks and other components. What it has begun stops when it is disabled.
class QelnDocumentBehaviour : public Component {
 public:
  using ResultCallback = AQelnDocumentPlugin::ResultCallback;

  std::string shareTitle = "Partage";
  std::string documentIosUti = "*/*";
  std::string documentAndroidMimeType = "*/*";  ///< The type for every operation that is given none.
  Ref<Rectangle> popupPosition;                 ///< The control beside which a share popup appears.
  EventHook<> endShareAction;                   ///< When a share has been asked for, just before it begins.

  void CanShowDocument(const std::string& filePath, const std::string& uti, ResultCallback asyncResult);
  void ShowDocument(const std::string& filePath);
  void ShowDocument(const std::string& filePath, ResultCallback asyncResult);
  void ShowDocument(const std::string& filePath, const std::string& uti, ResultCallback asyncResult);
  void CanShareDocument(const std::string& filePath, const std::string& uti, ResultCallback asyncResult);
  void ShareDocument(const std::string& filePath);
  void ShareDocument(const std::string& filePath, const std::string& uti);
  void RequestDocument(const std::string& mimeType, AQelnDocumentPlugin::FilesCallback asyncResult);

  // These work on a copy in the temporary folder, since outside viewers cannot read a packaged data folder.
  // When it cannot be made they log the reason and stop.
  void ShowDocumentFromStreamingAsset(const std::string& filePath);
  void ShareDocumentFromStreamingAsset(const std::string& filePath);

  /// Pixels from the upper left corner.
  void SetPopupOver(int x, int y);
  void SetPopupPosition(const Ref<Rectangle>& rTransform);

  static void Describe(TypeBuilder<QelnDocumentBehaviour>& type);

 protected:
  /// Gives `result` the copy's path. A failure is logged and gives nothing, as does a path that leaves the folders.
  static Routine CopyFromStreamingAssetToTemporaryCache(std::string localPath, std::function<void(std::string)> result);

  void OnCreated() override { Doc(); }

 private:
  AQelnDocumentPlugin& Doc();

  std::shared_ptr<AQelnDocumentPlugin> doc_;
};

}  // namespace veltora
