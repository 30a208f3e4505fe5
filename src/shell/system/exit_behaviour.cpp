/*
 * Asks the application to quit, either when the key combination goes down or when `Exit` is
 * called, with a confirmation dialog in between where one is wanted. Both ways go through `Exit`,
 * so the rule about running downloads holds for each.
 */
#include "shell/system/exit_behaviour.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"
#include "engine/scene/application.h"
#include "engine/text/strings.h"
#include "shell/catalogue/product_downloader.h"
#include "widgets/dialogs/info_dialog.h"

namespace veltora {

void ExitBehaviour::Describe(TypeBuilder<ExitBehaviour>& type) {
  type.Fields(FIELD(exitOnKeyCombinationPressed), FIELD(keyList), FIELD(showConfimationDialog), FIELD(mDialogTitle),
              FIELD(mDialogText), FIELD(mDialogYesBtn), FIELD(mDialogNoBtn));
  type.Operations(OPERATION(Exit));
}

void ExitBehaviour::OnFrame() {
  // `all_of` is true for an empty list, so without this check an empty list would quit on the
  // first frame.
  if (!exitOnKeyCombinationPressed || keyList.empty()) return;
  if (std::ranges::all_of(keyList, [](Key key) { return Input().WentDown(key); })) Exit();
}

void ExitBehaviour::Exit() {
  // Quitting stops the downloads, which would otherwise go without a word.
  const int downloads = VeltorProductDownloader::CurrentDownloadNumber();
  // With the confirmation switched off, two running downloads still bring up the question, but
  // only if a dialog exists to show it; otherwise quitting goes ahead at once.
  if (!showConfimationDialog && (downloads == 0 || !InfoDialogSingleton::Instance())) {
    LogInfo("EXIT");
    return App().RequestQuit();
  }
  std::string text = mDialogText.Resolve();
  if (downloads > 0)
    text += "\n" + ReplaceAll(Translate("QUIT_STOPS_DOWNLOADS"), "%%NUMBER", std::to_string(downloads));
  const std::string yes = mDialogYesBtn.Resolve();
  // The dialog answers with the text of the pressed button, so the resolved label is copied into
  // the handler and compared with it.
  const auto onAnswer = [yes](const std::string& answer) {
    if (answer != yes) return;
    LogInfo("Dialog response EXIT");
    App().RequestQuit();
  };
  // Quitting then loses the downloads, so its button warns as the close question of the window does.
  InfoDialogSingleton::ShowDialog(mDialogTitle.Resolve(), text, onAnswer, {mDialogNoBtn.Resolve(), yes},
                                  downloads > 0 ? InfoDialogAction::Destructive : InfoDialogAction::Ordinary);
}

}  // namespace veltora
