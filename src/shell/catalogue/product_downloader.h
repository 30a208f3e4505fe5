#pragma once

#include "shell/catalogue/product_cache.h"

namespace veltora {

class VeltorProductDownloader;

/// A host or a network in between that fails often answers with a page of its own as if it were the file: such a
/// download is refused by throwing. `contentType` is the type that the server gave it.
void CheckNoErrorPage(const Path& file, const std::string& contentType);

using OnProductDownloadFinishedDelegate = std::function<void(VeltorProductDownloader& downloader, bool success)>;

/// Brings the missing and changed files of one product, or of its pending update, into the product cache.
class VeltorProductDownloader : public std::enable_shared_from_this<VeltorProductDownloader> {
 public:
  explicit VeltorProductDownloader(int id) : id_(id) {}

  int ID() const { return id_; }
  /// Also true once the routine has been stopped, which counts as an error.
  bool IsDone() const { return isDone_; }
  /// False while the download runs, until a file or the product fails.
  bool HasError() const { return hasError_; }
  /// Whether something failed on this machine, whatever the network: a file arrived whole from the server and was
  /// refused for what it holds, or could not be kept, as on a full disk; the product's files were deleted meanwhile; or
  /// the product could not be recorded.
  bool FailedHere() const { return failedHere_; }
  /// From 0 to 1.
  float Progress() const;

  static int CurrentDownloadNumber();
  static bool HasDownloadInProgress() { return CurrentDownloadNumber() != 0; }

  /// Marks the download as failed. Only the first message of each code is kept.
  void AddErrorMessage(int code, std::string message);
  /// As `AddErrorMessage`, for a failure on this machine.
  void AddErrorHere(int code, std::string message);
  /// "404 - Not Found", a line for each code.
  std::string CompileErrors() const;

  /// A file that fails does not stop the others. `onFinished` is not called when the routine is stopped.
  Routine DownloadProjectItemCoroutine(OnProductDownloadFinishedDelegate onFinished);

 private:
  Routine Run(std::shared_ptr<VeltorProductDownloader> keepAlive, OnProductDownloadFinishedDelegate onFinished);
  Routine Download();
  Routine Fetch(CatalogueProduct product, std::vector<std::string> urls);

  int id_;
  bool isDone_ = false;
  bool hasError_ = false;
  bool failedHere_ = false;
  std::int64_t dlInProgress_ = 0;  ///< Bytes of the file under way.
  std::int64_t currentDL_ = 0;     ///< Bytes of the files before it.
  std::int64_t totalDL_ = 0;
  std::vector<std::pair<int, std::string>> errorDict_;
};

}  // namespace veltora
