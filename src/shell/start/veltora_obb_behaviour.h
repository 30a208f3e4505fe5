#pragma once

#include "data/language/veltora_text.h"
#include "engine/core/asset.h"
#include "engine/system/files.h"
#include "shell/scenes/scene_loader.h"

namespace veltora {

class VeltoraObbSettingsSO final : public DataAsset {
 public:
  bool autoSetObbScene = true;  ///< For the packaging, like `obbScene`.
  std::string obbScene;
  std::string firstAppScene;

  /// The resource "ObbSettings"; none, after an error line, when it is missing.
  static Ref<VeltoraObbSettingsSO> LoadSettings();

  static void Describe(TypeBuilder<VeltoraObbSettingsSO>& type);
};

/// For the first scene on Android: goes on to the application once the main expansion file is on the device, and offers
/// to download it when it is not. Declining quits.
class VeltoraObbBehaviour final : public Component {
 public:
  float initDelay = 0.5f;
  std::string langCode = "en";  ///< Becomes the system's at the check.
  VeltoraText downloadWarningTitle;
  VeltoraText downloadWarningMsg;
  VeltoraText YesBtn;
  VeltoraText NoBtn;
  Ref<SceneLoader> loader;
  Ref<VeltoraObbSettingsSO> settings;

  void Init();
  /// `answer` is the label of the button that was clicked.
  void OnUserResponse(const std::string& answer);
  void LoadScene();

  static void Describe(TypeBuilder<VeltoraObbBehaviour>& type);

 private:
  void OnEnabled() override { Start(InitAfterDelay()); }
  Routine InitAfterDelay();
  void AskToDownload();
  Routine WaitForMainFile();

  Path expPath_;
};

}  // namespace veltora
