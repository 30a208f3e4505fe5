/*
 * Reacts to clicks on links inside rich labels and switches label styles with a toggle. A click is
 * converted to the label's own space and matched to a link identifier, which is then opened as an
 * address or looked up in the handler's list. Both link handlers share that path through
 * FollowLink and differ only in what they do with the entry found. The style switcher stands
 * apart: it applies its styles on start, on enabling and on each change of the toggle.
 */
#include "widgets/text/text_links.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/label.h"
#include "kit/plugins/web_link.h"

namespace veltora {

std::optional<std::string> LinkUnder(const Ref<RichLabel>& label, const PointerEvent& event) {
  // No label, a position that cannot be converted and a spot without a link all give an empty
  // result, which callers treat as nothing clicked.
  if (!label) return std::nullopt;
  const std::optional<Vec2> local = ScreenPointToLocal(label->Owner(), event.position, event.camera);
  return local ? label->LinkAt(*local) : std::nullopt;
}

namespace {

/// Opens the identifier of the clicked link, or hands the first item of that identifier to `act`.
template <class Item, class Act>
void FollowLink(const Ref<RichLabel>& label, bool useLinkIdForUrl, std::vector<Item>& links, const PointerEvent& event,
                Act act) {
  const std::optional<std::string> link = LinkUnder(label, event);
  if (!link) return;
  // In this mode the list is not consulted, even if it holds the identifier.
  if (useLinkIdForUrl) {
    VeltoraWebLinkPlugin::Implementation().Open(*link);
    return;
  }
  // The comparison is exact, and an identifier that is not listed does nothing. The list is not
  // const because raising an entry's hook needs a mutable item.
  const auto item = std::find_if(links.begin(), links.end(), [&](const Item& i) { return i.linkId == *link; });
  if (item != links.end()) act(*item);
}

}  // namespace

void TextMeshLinkHandler::LinkItem::Describe(TypeBuilder<LinkItem>& type) { type.Fields(FIELD(linkId), FIELD(url)); }

void TextMeshLinkHandler::Describe(TypeBuilder<TextMeshLinkHandler>& type) {
  type.Fields(FIELD(textLabel), FIELD(useLinkIdForUrl), FIELD(links));
}

void TextMeshLinkHandler::OnCreated() {
  // An assigned label wins, so a handler can serve a label on another object.
  if (!textLabel) textLabel = Get<RichLabel>();
}

void TextMeshLinkHandler::OnClick(const PointerEvent& event) {
  FollowLink(textLabel, useLinkIdForUrl, links, event,
             [](const LinkItem& item) { VeltoraWebLinkPlugin::Implementation().Open(item.url); });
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
  FollowLink(textLabel, useLinkIdForUrl, links, event, [](LinkItem& item) { item.onEvent.Raise(); });
}

void ToggleTextMeshStyle::ToggleTextMeshStyleItem::Describe(TypeBuilder<ToggleTextMeshStyleItem>& type) {
  type.Fields(FIELD(text), FIELD(On), FIELD(Off));
}

void ToggleTextMeshStyle::Describe(TypeBuilder<ToggleTextMeshStyle>& type) { type.Fields(FIELD(textList)); }

void ToggleTextMeshStyle::OnStarted() {
  myToggle_ = Get<Toggle>();
  if (!myToggle_) return;
  // Applied by hand because the listener added next only hears of later changes.
  Apply(myToggle_->IsOn());
  myToggle_->onValueChanged.Add(this, &ToggleTextMeshStyle::Apply);
}

void ToggleTextMeshStyle::OnEnabled() {
  // The toggle is looked up here as well, so the style is right even if this runs before
  // OnStarted.
  if (!myToggle_) myToggle_ = Get<Toggle>();
  if (myToggle_) Apply(myToggle_->IsOn());
}

void ToggleTextMeshStyle::Apply(bool on) {
  for (const ToggleTextMeshStyleItem& item : textList) {
    // The numbers are combined flags: 3 is 1 + 2, bold and italic.
    if (item.text) item.text->SetFontStyle(static_cast<FontStyle>(on ? item.On : item.Off));
  }
}

}  // namespace veltora
