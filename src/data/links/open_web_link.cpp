/*
 * Chooses between a variable's URL and an authored one, and hands the result to the web link
 * plugin.
 */
#include "data/links/open_web_link.h"

#include "engine/core/type_builder.h"
#include "kit/plugins/web_link.h"

namespace veltora {

void OpenWebLink::Describe(TypeBuilder<OpenWebLink>& type) {
  type.Fields(FIELD(mUrl), FIELD(mUrlVariable));
  type.Operations(OPERATION(OpenUrlInExternal), OPERATION(OpenCustomUrlInExternal));
}

void OpenWebLink::OpenUrlInExternal() {
  // The variable is tested for null before its value is read; an empty value falls back to mUrl.
  const std::string url = mUrlVariable && !mUrlVariable->Value().empty() ? mUrlVariable->Value() : mUrl;
  if (!url.empty()) OpenCustomUrlInExternal(url);
}

void OpenWebLink::OpenCustomUrlInExternal(const std::string& customUrl) {
  VeltoraWebLinkPlugin::Implementation().Open(customUrl);
}

}  // namespace veltora
