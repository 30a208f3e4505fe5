/*
 * Runs a settings panel that lists the connected monitors and the screen's resolutions and applies
 * what the user picks. Showing the panel fills the controls from the platform's present state, and
 * a change of displays fills them again while it is visible. Applying reads the controls, stores
 * the monitor in the preferences, moves the window there and sets the mode over two frames. The
 * option chosen in the resolution list is an index into `listed_`, so the two must be built
 * together.
 */
#include "shell/system/display_setting_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/system/preferences.h"
#include "engine/text/localization/localization.h"
#include "engine/text/strings.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"

namespace veltora {
namespace {

constexpr std::string_view kMonitorKey = "ScenixSelectMonitor";
constexpr std::string_view kSpareMonitorKey = "VeltoraScenixSelectMonitor";
/// Passing through a small mode makes the system lay the window out anew, even when the size stays the same.
constexpr Resolution kPassingResolution{800, 600};

Displays& Monitors() { return Slot<Screen>().Platform(); }

std::string TextOf(Resolution mode) { return fmt::format("{}x{}@{}", mode.width, mode.height, mode.refreshRate); }

}  // namespace

void DisplaySetting::Describe(TypeBuilder<DisplaySetting>& type) {
  type.Fields(FIELD(fullscreen), FIELD(preferedMonitor), FIELD(preferedWidth), FIELD(preferedHeight));
}

void DisplaySettingBehaviour::Describe(TypeBuilder<DisplaySettingBehaviour>& type) {
  type.Fields(FIELD(currentSetting), FIELD(canvas), FIELD(fullscreenToggle), FIELD(monitorDropDown), FIELD(monitorTerm),
              FIELD(useTranslation), FIELD(resolutionDropDown));
  type.Properties(PROPERTY(Monitor));
  type.Operations(OPERATION(ShowSettings), OPERATION(HideSetting), OPERATION(SetUI), OPERATION(Apply),
                  OPERATION(ApplyAndHideSettings), OPERATION(PrintInfo));
}

void DisplaySettingBehaviour::OnCreated() {
  // A hidden panel can skip the refresh, because `ShowSettings` fills the controls anyway.
  Slot<Screen>().displaysChanged.Add(this, [this] {
    if (visible_) SetUI();
  });
}

int DisplaySettingBehaviour::Monitor() const {
  // The spare key is read only when the main one holds nothing, and -1 comes back when neither
  // does.
  return Preferences::GetInt(kMonitorKey, Preferences::GetInt(kSpareMonitorKey, -1));
}

void DisplaySettingBehaviour::SetMonitor(int index) {
  // Both keys are written, so the fallback in `Monitor` agrees with the main key.
  Preferences::SetInt(kSpareMonitorKey, index);
  Preferences::SetInt(kMonitorKey, index);
}

void DisplaySettingBehaviour::ShowSettings() {
  visible_ = true;
  canvas->Owner().SetActive(true);
  SetUI();
}

void DisplaySettingBehaviour::HideSetting() {
  canvas->Owner().SetActive(false);
  visible_ = false;
}

void DisplaySettingBehaviour::SetUI() {
  fullscreenToggle->SetIsOn(Monitors().IsFullscreen());
  ListMonitors();
  ListResolutions();
}

void DisplaySettingBehaviour::ListMonitors() {
  const std::string pattern = TranslateIf(useTranslation, monitorTerm);
  std::vector<DropdownOption> options(Monitors().Connected().size());
  // Options count from 0 but people from 1: the first monitor turns "Monitor ###" into "Monitor
  // 1".
  for (std::size_t i = 0; i < options.size(); ++i) options[i].text = ReplaceAll(pattern, "###", std::to_string(i + 1));
  monitorDropDown->SetOptions(std::move(options));
  monitorDropDown->SetValue(Monitor());
}

void DisplaySettingBehaviour::ListResolutions() {
  const Int2 size = Slot<Screen>().Size();
  listed_ = Monitors().Resolutions();
  std::vector<DropdownOption> options;
  std::optional<int> current;
  for (const Resolution& mode : listed_) {
    // The comparison leaves out the refresh rate, so where several modes share the window's size
    // the last of them is selected.
    if (Int2(mode.width, mode.height) == size) current = static_cast<int>(options.size());
    options.push_back({TextOf(mode)});
  }
  // A window can have a size that is no listed mode, say 1000x700. It then goes to the front of
  // both lists, which keeps their indices equal and makes option 0 the present size.
  if (!current) {
    listed_.insert(listed_.begin(), {size.x, size.y});
    options.insert(options.begin(), {fmt::format("{}x{}", size.x, size.y)});
  }
  resolutionDropDown->SetOptions(std::move(options));
  resolutionDropDown->SetValue(current.value_or(0));
}

Routine DisplaySettingBehaviour::ApplyChoices(bool thenHide) {
  // Apply may be called before the panel was ever shown; the lists are filled first so that the
  // option has a mode to index.
  if (listed_.empty()) SetUI();
  // The choices are copied before the wait below, since a change of displays in between may
  // rebuild `listed_` and the controls.
  const Resolution chosen = listed_.at(static_cast<std::size_t>(resolutionDropDown->Value()));
  const bool fullscreen = fullscreenToggle->IsOn();
  SetMonitor(monitorDropDown->Value());
  Monitors().MoveToDisplay(Monitor());
  // The passing mode and the chosen one are set in different frames; without the wait the second
  // would replace the first at once and the window would not pass through the small size.
  Monitors().SetMode(kPassingResolution, fullscreen);
  co_await NextFrame();
  Monitors().SetMode(chosen, fullscreen);
  if (thenHide) HideSetting();
}

void DisplaySettingBehaviour::PrintInfo() const {
  LogInfo("Fullscreen {}", Monitors().IsFullscreen() ? "True" : "False");
  LogInfo("Monitor {}", Monitor());
  LogInfo("Screen Info : {}", TextOf(Monitors().CurrentResolution()));
  LogInfo("Screen Info2 : {}x{}", Slot<Screen>().Width(), Slot<Screen>().Height());
  std::string modes;
  for (const Resolution& mode : Monitors().Resolutions()) modes += " - " + TextOf(mode) + "\n";
  LogInfo("Other resolution :\n{}", modes);

  const std::vector<DisplayInfo> displays = Monitors().Connected();
  if (!displays.empty()) LogInfo("Current Display : {}", PrintDisplayInfo(displays.front()));
  std::string descriptions;
  for (const DisplayInfo& display : displays) descriptions += " - " + PrintDisplayInfo(display) + "\n";
  LogInfo("Other resolution :\n{}", descriptions);
}

std::string DisplaySettingBehaviour::PrintDisplayInfo(const DisplayInfo& display) {
  return fmt::format("Active {} - SystemResolution {}x{} RenderingResolution {}x{}", display.active ? "True" : "False",
                     display.systemSize.x, display.systemSize.y, display.renderingSize.x, display.renderingSize.y);
}

}  // namespace veltora
