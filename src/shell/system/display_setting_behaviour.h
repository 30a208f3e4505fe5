#pragma once

#include "engine/render/screen/screen.h"
#include "engine/scene/component.h"

namespace veltora {

class CanvasGroup;
class DropdownBase;
class Toggle;

struct DisplaySetting {
  bool fullscreen = true;
  std::string preferedMonitor;
  int preferedWidth = 0;
  int preferedHeight = 0;

  static void Describe(TypeBuilder<DisplaySetting>& type);
};

/// The desktop's panel for full screen, monitor and resolution.
class DisplaySettingBehaviour final : public Component {
 public:
  DisplaySetting currentSetting;  ///< For authors; the panel shows the screen's real state.
  Ref<CanvasGroup> canvas;
  Ref<Toggle> fullscreenToggle;
  Ref<DropdownBase> monitorDropDown;
  std::string monitorTerm = "Monitor ###";  ///< "###" stands for the monitor's number.
  bool useTranslation = false;
  Ref<DropdownBase> resolutionDropDown;

  /// The chosen monitor's index, kept in the preferences; -1 before any choice.
  int Monitor() const;
  void SetMonitor(int index);

  void ShowSettings();
  void HideSetting();
  /// Fills the controls from the screen's state.
  void SetUI();
  void Apply() { Start(ApplyChoices(false)); }
  /// Hides the panel once the new resolution is set.
  void ApplyAndHideSettings() { Start(ApplyChoices(true)); }
  void PrintInfo() const;
  static std::string PrintDisplayInfo(const DisplayInfo& display);

  static void Describe(TypeBuilder<DisplaySettingBehaviour>& type);

 private:
  void OnCreated() override;
  void ListMonitors();
  void ListResolutions();
  Routine ApplyChoices(bool thenHide);

  bool visible_ = false;
  std::vector<Resolution> listed_;  ///< One for each option of `resolutionDropDown`.
};

}  // namespace veltora
