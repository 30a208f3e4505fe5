#pragma once

#include "kit/plugins/document_plugin.h"

namespace veltora {

/// Shows and shares through `Tessory`, and picks files through an activity of the Android plugin.
class QelnDocumentAndroidPlugin final : public AQelnDocumentPlugin {
 public:
  static void AutoRegister();

  Routine CanShowDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShowDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  Routine CanShareDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShareDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  /// The picked files stay in the plugin's folder until the next request. When the plugin names no folder inside the
  /// persistent one, the request is refused with an error line and gives no files.
  Routine RequestDocument(std::string mimeType, FilesCallback asyncResult) override;
  bool SetPopupOver(int x, int y) override;
};

}  // namespace veltora
