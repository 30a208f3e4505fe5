#pragma once

#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class LabelBase;
class RichLabel;
class Toggle;

/// Opens the link of its rich label that is clicked: by default the link's identifier is the address; otherwise the
/// identifier is looked up in `links`, where the first entry of that identifier counts.
class TextMeshLinkHandler final : public Component, public ClickHandler {
 public:
  struct LinkItem {
    std::string linkId;
    std::string url;
    static void Describe(TypeBuilder<LinkItem>& type);
  };

  Ref<RichLabel> textLabel;  ///< By default the one on its object.
  bool useLinkIdForUrl = true;
  std::vector<LinkItem> links;

  void OnClick(const PointerEvent& event) override;

  static void Describe(TypeBuilder<TextMeshLinkHandler>& type);

 private:
  void OnCreated() override;
};

/// Raises an authored hook for the link of its rich label that is clicked, or opens the identifier as an address.
class TextMeshLinkHandlerEvent final : public Component, public ClickHandler {
 public:
  struct LinkItem {
    std::string linkId;
    EventHook<> onEvent;
    static void Describe(TypeBuilder<LinkItem>& type);
  };

  Ref<RichLabel> textLabel;
  bool useLinkIdForUrl = true;
  std::vector<LinkItem> links;

  void OnClick(const PointerEvent& event) override;

  static void Describe(TypeBuilder<TextMeshLinkHandlerEvent>& type);

 private:
  void OnCreated() override;
};

/// The identifier of the link of `label` under the event's position, if any.
std::optional<std::string> LinkUnder(const Ref<RichLabel>& label, const PointerEvent& event);

/// Switches the font style of labels with the toggle on its object.
class ToggleTextMeshStyle final : public Component {
 public:
  struct ToggleTextMeshStyleItem {
    Ref<LabelBase> text;
    int On = 0;  ///< Font-style flags: 1 bold, 2 italic, 4 underline, 64 struck through.
    int Off = 0;
    static void Describe(TypeBuilder<ToggleTextMeshStyleItem>& type);
  };

  std::vector<ToggleTextMeshStyleItem> textList;

  bool IsActive() const { return IsActiveAndEnabled(); }

  static void Describe(TypeBuilder<ToggleTextMeshStyle>& type);

 private:
  void OnStarted() override;
  void OnEnabled() override;
  void Apply(bool on);

  Ref<Toggle> myToggle_;
};

}  // namespace veltora
