#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/routine.h"
#include "kit/plugins/plugin_base.h"

namespace veltora {

/// Shows, shares and asks for documents. Each routine is for the caller to start on one of its components: it acts in
/// its first step and calls `asyncResult`, which may be empty, in a later frame. An operation that the platform lacks
/// throws `NotImplementedError` at the call. `uti` is a MIME type on Android and a type identifier on iOS.
class AQelnDocumentPlugin {
 public:
  using ResultCallback = std::function<void(bool)>;
  using FilesCallback = std::function<void(std::vector<std::string>)>;

  virtual ~AQelnDocumentPlugin() = default;

  virtual Routine CanShowDocument(std::string filePath, std::string uti, ResultCallback asyncResult) = 0;
  virtual Routine ShowDocument(std::string filePath, std::string title, std::string uti,
                               ResultCallback asyncResult) = 0;
  virtual Routine CanShareDocument(std::string filePath, std::string uti, ResultCallback asyncResult) = 0;
  virtual Routine ShareDocument(std::string filePath, std::string title, std::string uti,
                                ResultCallback asyncResult) = 0;
  /// Gives the full paths of the files that the user picks.
  virtual Routine RequestDocument(std::string mimeType, FilesCallback asyncResult) = 0;
  virtual bool SetPopupOver(int x, int y) = 0;

  /// Reports `result` one frame later.
  static Routine BaseResponse(bool result, ResultCallback asyncResult);
};

/// Supports nothing. The platforms override what they can do.
class QelnDocumentPluginNotImplement : public AQelnDocumentPlugin {
 public:
  Routine CanShowDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShowDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  Routine CanShareDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShareDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  Routine RequestDocument(std::string mimeType, FilesCallback asyncResult) override;
  bool SetPopupOver(int x, int y) override;
};

class QelnDocumentPlugin final : public AVeltoraPluginBase<AQelnDocumentPlugin, QelnDocumentPluginNotImplement> {};

/// Desktop and web: showing and sharing both open the file's URL with the web-link service. It has no picker.
class QelnDocumentStandalonePlugin final : public QelnDocumentPluginNotImplement {
 public:
  static void AutoRegister();

  Routine CanShowDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShowDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  Routine CanShareDocument(std::string filePath, std::string uti, ResultCallback asyncResult) override;
  Routine ShareDocument(std::string filePath, std::string title, std::string uti, ResultCallback asyncResult) override;
  bool SetPopupOver(int x, int y) override;
};

/// iOS supports nothing.
class QelnDocumentIOSPlugin final : public QelnDocumentPluginNotImplement {
 public:
  static void AutoRegister();
};

}  // namespace veltora
