#pragma once

#include "engine/input/devices/key.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

namespace veltora {

/// Quits on a key combination or a call, at once or after asking. While products download it always asks, and says
/// that quitting stops them.
class ExitBehaviour final : public Component {
 public:
  bool exitOnKeyCombinationPressed = true;
  std::vector<Key> keyList{Key::Escape};  ///< All must go down in the same frame. An empty list never quits.
  bool showConfimationDialog = false;
  LocalizedString mDialogTitle{"Warning"};
  LocalizedString mDialogText{"Quit the application ?"};
  LocalizedString mDialogYesBtn{"Yes"};
  LocalizedString mDialogNoBtn{"No"};

  void Exit();

  static void Describe(TypeBuilder<ExitBehaviour>& type);

 private:
  void OnFrame() override;
};

}  // namespace veltora
