#include "kit/plugins/document_plugin.h"

#include "engine/net/http_message.h"
#include "engine/system/files.h"
#include "engine/system/platform.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "kit/plugins/web_link.h"

namespace veltora {
namespace {

/// In the name of a local file '#', '?' and '%' are plain characters. In any other text they may mean what they do
/// in a URL, as in "manual.pdf#page=3", and are left alone.
std::string DocumentUrl(const std::string& filePath) {
  std::string url = ToUrl(filePath);
  const bool namesLocalFile = url.starts_with(kFileScheme) && FileExists(url.substr(kFileScheme.size()));
  if (namesLocalFile) url = ReplaceAll(ReplaceAll(ReplaceAll(url, "%", "%25"), "#", "%23"), "?", "%3F");
  return CurrentPlatform() == Platform::MacOS ? EscapeUrl(url) : url;
}

}  // namespace

Routine AQelnDocumentPlugin::BaseResponse(bool result, ResultCallback asyncResult) {
  co_await NextFrame();
  if (asyncResult) asyncResult(result);
}

Routine QelnDocumentPluginNotImplement::CanShowDocument(std::string, std::string, ResultCallback) {
  throw NotImplementedError("CanShowDocument");
}

Routine QelnDocumentPluginNotImplement::ShowDocument(std::string, std::string, std::string, ResultCallback) {
  throw NotImplementedError("ShowDocument");
}

Routine QelnDocumentPluginNotImplement::CanShareDocument(std::string, std::string, ResultCallback) {
  throw NotImplementedError("CanShareDocument");
}

Routine QelnDocumentPluginNotImplement::ShareDocument(std::string, std::string, std::string, ResultCallback) {
  throw NotImplementedError("ShareDocument");
}

Routine QelnDocumentPluginNotImplement::RequestDocument(std::string, FilesCallback) {
  throw NotImplementedError("RequestDocument");
}

bool QelnDocumentPluginNotImplement::SetPopupOver(int, int) { throw NotImplementedError("SetPopupOver"); }

void QelnDocumentStandalonePlugin::AutoRegister() {
  QelnDocumentPlugin::RegisterAtStart<QelnDocumentStandalonePlugin>(kGenericPluginPriority);
}

Routine QelnDocumentStandalonePlugin::CanShowDocument(std::string, std::string, ResultCallback asyncResult) {
  return BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentStandalonePlugin::ShowDocument(std::string filePath, std::string, std::string,
                                                   ResultCallback asyncResult) {
  const std::string url = DocumentUrl(filePath);
  LogInfo("{}", url);
  const std::shared_ptr<UrlOpening> opening = VeltoraWebLinkPlugin::Implementation().Open(url);
  co_await NextFrame();
  co_await Until([&] { return opening->Result().has_value(); });
  if (asyncResult) asyncResult(opening->Result().value_or(false));
}

Routine QelnDocumentStandalonePlugin::CanShareDocument(std::string, std::string, ResultCallback asyncResult) {
  return BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentStandalonePlugin::ShareDocument(std::string filePath, std::string title, std::string uti,
                                                    ResultCallback asyncResult) {
  return ShowDocument(std::move(filePath), std::move(title), std::move(uti), std::move(asyncResult));
}

bool QelnDocumentStandalonePlugin::SetPopupOver(int, int) { return true; }

void QelnDocumentIOSPlugin::AutoRegister() {
  if (CurrentPlatform() != Platform::IOS) return;
  QelnDocumentPlugin::RegisterAtStart<QelnDocumentIOSPlugin>(kPlatformPluginPriority);
}

}  // namespace veltora
