#include "shell/catalogue/product_downloader.h"

#include <atomic>
#include <fstream>

#include "engine/formats/zip.h"
#include "engine/net/http_message.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "shell/catalogue/messages.h"
#include "shell/catalogue/product_application.h"

namespace veltora {
namespace {

constexpr int kProductNotFound = 1000;
constexpr int kFilesGone = 1001;

struct RunningDownloads {
  int count = 0;
};

/// Copies that another version left in the cache cannot stand in for this one's files.
bool ReplacesAnotherVersion(const VeltorProductDataProduct& product) {
  return std::ranges::any_of(Catalogue().savedProductList, [&](const CatalogueProduct& saved) {
    return saved->id == product.id && saved->version != product.version;
  });
}

/// The term that tells the person why a file that arrived was refused, set by the worker that checks it.
using Refusal = std::shared_ptr<std::atomic<const char*>>;

/// A bundle is read through before it takes the place of the copy, so that one damaged or cut short on its way, even
/// with the length that the server announced, is refused instead of being installed. One that arrived whole but was
/// packed in a way that is not read says so, for the publisher to pack it again: fetching it again will not help. How
/// to pack it is in the log, which is the publisher's to read.
void CheckBundle(const Path& file, std::atomic<const char*>& refusal) {
  try {
    ZipReader(file).CheckAll();
  } catch (const UnreadableArchive& error) {
    LogWarning("A downloaded bundle is refused: {}", error.what());
    refusal = "ERROR_BUNDLE_PACKING";
    throw Error("The product's bundle cannot be read as it was packed: {}", error.Why());
  } catch (const Error& error) {
    LogWarning("A downloaded bundle is refused: {}", error.what());
    refusal = "ERROR_FILE_DAMAGED";
    throw Error("The file that arrived is damaged");
  }
}

std::unordered_set<std::string> BundleUrls(const ProductCache& files, const VeltorProductDataProduct& product) {
  std::unordered_set<std::string> urls;
  for (const std::string& path : product.GetAllAssetsOfTypePath(AssetType::Bundle)) urls.insert(files.UrlOf(path));
  return urls;
}

}  // namespace

// A file that is no page itself, sent as a page and beginning as one, is the page of a failing host or of a network
// that wants to be signed in to.
void CheckNoErrorPage(const Path& file, const std::string& contentType) {
  std::ifstream stream(file, std::ios::binary);
  std::string start(256, '\0');
  start.resize(stream.read(start.data(), std::ssize(start)).gcount());
  if (!IsWebPage(contentType, start)) return;
  LogWarning("A downloaded file is refused: the server sent a web page in its place");
  throw Error("The server sent a web page in place of the file");
}

int VeltorProductDownloader::CurrentDownloadNumber() { return Slot<RunningDownloads>().count; }

float VeltorProductDownloader::Progress() const {
  if (totalDL_ == 0) return 0;
  return std::min(1.0f, static_cast<float>(dlInProgress_ + currentDL_) / static_cast<float>(totalDL_));
}

void VeltorProductDownloader::AddErrorMessage(int code, std::string message) {
  hasError_ = true;
  const bool isKnown = std::ranges::any_of(errorDict_, [code](const auto& error) { return error.first == code; });
  if (!isKnown) errorDict_.emplace_back(code, std::move(message));
}

void VeltorProductDownloader::AddErrorHere(int code, std::string message) {
  failedHere_ = true;
  AddErrorMessage(code, std::move(message));
}

std::string VeltorProductDownloader::CompileErrors() const {
  std::vector<std::string> lines;
  lines.reserve(errorDict_.size());
  for (const auto& [code, message] : errorDict_) lines.push_back(fmt::format("{} - {}", code, message));
  return Join(lines, "\n");
}

Routine VeltorProductDownloader::DownloadProjectItemCoroutine(OnProductDownloadFinishedDelegate onFinished) {
  return Run(shared_from_this(), std::move(onFinished));
}

Routine VeltorProductDownloader::Run(std::shared_ptr<VeltorProductDownloader> keepAlive,
                                     OnProductDownloadFinishedDelegate onFinished) {
  bool hasEnded = false;
  const OnExit markDone([this, &hasEnded] {
    hasError_ |= !hasEnded;  // A download stopped on its way has failed.
    isDone_ = true;
  });
  try {
    co_await Download();
  } catch (const Error& error) {
    AddErrorMessage(-1, error.what());
  }
  hasError_ = !errorDict_.empty();
  hasEnded = true;
  if (onFinished) onFinished(*keepAlive, !hasError_);
  co_await NextFrame();
}

Routine VeltorProductDownloader::Download() {
  ++Slot<RunningDownloads>().count;
  const OnExit uncount([] { --Slot<RunningDownloads>().count; });

  CatalogueProduct product = Catalogue().FindProduct(id_);
  if (!product) {
    AddErrorMessage(kProductNotFound, fmt::format("Product not found {}", id_));
    co_return;
  }
  if (product->HasPendingUpdate()) product = product->updateProductVersion;

  const ProductCache files = VeltorProductApplicationBehaviour::Instance()->Files();
  StaleFiles stale;
  co_await ProductCache::FindStaleFiles(files, product, stale);
  totalDL_ = stale.size;
  if (stale.urls.empty()) co_return;
  co_await Fetch(product, stale.urls);
  // The product may have been deleted meanwhile, taking what had already arrived: it is not installed then.
  if (errorDict_.empty() && !files.HoldsAllFilesOf(*product)) {
    AddErrorHere(kFilesGone, "Files of the product were deleted during its download");
  }
}

Routine VeltorProductDownloader::Fetch(CatalogueProduct product, std::vector<std::string> urls) {
  const Ref<VeltorProductApplicationBehaviour> catalogue = VeltorProductApplicationBehaviour::Instance();
  const CatalogueMessages::Activity activity(
      [product] { return Translate("DOWNLOADING") + " " + product->title.GetText(); },
      NotificationType::ProgressbarNotification);
  const bool needsFreshFiles = ReplacesAnotherVersion(*product);
  const std::unordered_set<std::string> bundles = BundleUrls(catalogue->Files(), *product);
  for (const std::string& url : urls) {
    const auto file = catalogue->applicationProductCache->Download(url, product->GetIdString());
    const Refusal refusal = std::make_shared<std::atomic<const char*>>(nullptr);
    const bool isBundle = bundles.contains(url);
    if (isBundle || (!EndsWithIgnoreCase(url, ".html") && !EndsWithIgnoreCase(url, ".htm"))) {
      file->checkDownload = [refusal, isBundle](const Path& arrived, const std::string& type) {
        // A page in place of the file is not the file's fault: fetching it again helps once the network lets it.
        try {
          CheckNoErrorPage(arrived, type);
        } catch (const Error&) {
          refusal->store("NETWORK_PAGE");
          throw;
        }
        if (isBundle) CheckBundle(arrived, *refusal);
      };
    }
    file->onProgressChangedDelegate.Add(
        catalogue.Get(), [self = shared_from_this()](std::int64_t bytes) { self->dlInProgress_ = bytes; });
    file->Process();
    while (!file->IsDone()) {
      activity.SetProgress(Progress());
      co_await NextFrame();
    }
    currentDL_ += std::exchange(dlInProgress_, 0);
    if (!(needsFreshFiles ? file->IsCurrent() : file->IsSuccess())) {
      const char* refused = refusal->load();
      if (refused == nullptr)
        LogWarning("A product file did not arrive: {} ({})", file->ErrorMessage(), file->StatusCode());
      const std::string message = refused != nullptr ? Translate(refused) : file->ErrorForPeople();
      if (refused != nullptr || file->StoreFailed()) {
        AddErrorHere(file->StatusCode(), message);
      } else {
        AddErrorMessage(file->StatusCode(), message);
      }
    }
  }
}

}  // namespace veltora
