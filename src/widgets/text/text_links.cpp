#include "widgets/text/text_links.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "kit/plugins/web_link.h"

namespace veltora {

std::optional<std::string> LinkUnder(const Ref<RichLabel>& label, const PointerEvent& event) {
  if (!label) return std::nullopt;
  const std::optional<Vec2> local = ScreenPointToLocal(label->Owner(), event.position, event.camera);
  return local ? label->LinkAt(*local) : std::nullopt;
}

void TextMeshLinkHandler::LinkItem::Describe(TypeBuilder<LinkItem>& type) { type.Fields(FIELD(linkId), FIELD(url)); }

void TextMeshLinkHandler::Describe(TypeBuilder<TextMeshLinkHandler>& type) {
  type.Fields(FIELD(textLabel), FIELD(useLinkIdForUrl), FIELD(links));
}

void TextMeshLinkHandler::OnCreated() {
  if (!textLabel) textLabel = Get<RichLabel>();
}

void TextMeshLinkHandler::OnClick(const PointerEvent& event) {
  const std::optional<std::string> link = LinkUnder(textLabel, event);
  if (!link) return;
  if (useLinkIdForUrl) {
    VeltoraWebLinkPlugin::Implementation().Open(*link);
    return;
  }
  const auto item = std::find_if(links.begin(), links.end(), [&](const LinkItem& i) { return i.linkId == *link; });
  if (item != links.end()) VeltoraWebLinkPlugin::Implementation().Open(item->url);
}

void TextMeshLinkHandlerEvent::LinkItem::Describe(TypeBuilder<LinkItem>& type) {
  type.Fields(FIELD(linkId), FIELD(onEvent));
}

void TextMeshLinkHandlerEvent::Describe(TypeBuilder<TextMeshLinkHandlerEvent>& type) {
  type.Fields(FIELD(textLabel), FIELD(useLinkIdForUrl), FIELD(links));
}

void TextMeshLinkHandlerEvent::OnCreated() {
  if (!textLabel) textLabel = Get<RichLabel>();
}

void TextMeshLinkHandlerEvent::OnClick(const PointerEvent& event) {
  const std::optional<std::string> link = LinkUnder(textLabel, event);
  if (!link) return;
  if (useLinkIdForUrl) {
    VeltoraWebLinkPlugin::Implementation().Open(*link);
    return;
  }
  const auto item = std::find_if(links.begin(), links.end(), [&](const LinkItem& i) { return i.linkId == *link; });
  if (item != links.end()) item->onEvent.Raise();
}

void ToggleTextMeshStyle::ToggleTextMeshStyleItem::Describe(TypeBuilder<ToggleTextMeshStyleItem>& type) {
  type.Fields(FIELD(text), FIELD(On), FIELD(Off));
}

void ToggleTextMeshStyle::Describe(TypeBuilder<ToggleTextMeshStyle>& type) { type.Fields(FIELD(textList)); }

void ToggleTextMeshStyle::OnStarted() {
  myToggle_ = Get<Toggle>();
  if (!myToggle_) return;
  Apply(myToggle_->IsOn());
  myToggle_->onValueChanged.Add(this, &ToggleTextMeshStyle::Apply);
}

void ToggleTextMeshStyle::OnEnabled() {
  if (!myToggle_) myToggle_ = Get<Toggle>();
  if (myToggle_) Apply(myToggle_->IsOn());
}

void ToggleTextMeshStyle::Apply(bool on) {
  for (const ToggleTextMeshStyleItem& item : textList) {
    if (item.text) item.text->SetFontStyle(static_cast<FontStyle>(on ? item.On : item.Off));
  }
}

}  // namespace veltora
