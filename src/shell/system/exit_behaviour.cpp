#include "shell/system/exit_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"
#include "engine/scene/application.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {

void ExitBehaviour::Describe(TypeBuilder<ExitBehaviour>& type) {
  type.Fields(FIELD(exitOnKeyCombinationPressed), FIELD(keyList), FIELD(showConfimationDialog), FIELD(mDialogTitle),
              FIELD(mDialogText), FIELD(mDialogYesBtn), FIELD(mDialogNoBtn));
  type.Operations(OPERATION(Exit));
}

void ExitBehaviour::OnFrame() {
  if (!exitOnKeyCombinationPressed || keyList.empty()) return;
  if (std::ranges::all_of(keyList, [](Key key) { return Input().WentDown(key); })) Exit();
}

void ExitBehaviour::Exit() {
  if (!showConfimationDialog) {
    LogInfo("EXIT");
    return App().RequestQuit();
  }
  const std::string yes = mDialogYesBtn.Resolve();
  const auto onAnswer = [yes](const std::string& answer) {
    if (answer != yes) return;
    LogInfo("Dialog response EXIT");
    App().RequestQuit();
  };
  InfoDialogSingleton::ShowDialog(mDialogTitle.Resolve(), mDialogText.Resolve(), onAnswer,
                                  {mDialogNoBtn.Resolve(), yes});
}

}  // namespace veltora
