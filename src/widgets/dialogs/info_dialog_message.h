#pragma once

#include "widgets/dialogs/info_dialog.h"

namespace veltora {

/// Dialogs written in content, whose buttons raise hooks.
class InfoDialogMessage final : public Component {
 public:
  struct InfoDialogMessageButtonItem {
    std::string btnName;
    EventHook<> actionEvent;

    static void Describe(TypeBuilder<InfoDialogMessageButtonItem>& type);
  };

  struct InfoDialogMessageItem {
    std::string title;
    std::string message;
    std::vector<InfoDialogMessageButtonItem> buttonList;

    static void Describe(TypeBuilder<InfoDialogMessageItem>& type);
  };

  std::vector<InfoDialogMessageItem> messages;

  /// Does nothing for an index out of range.
  void ShowMessage(int id);
  /// Closes the dialog that it opened last.
  void HideCurrent();

  static void Describe(TypeBuilder<InfoDialogMessage>& type);

 private:
  void OnUserInput(int id, const std::string& btnName);

  InfoDialogHandle currentDialogWindow_;
};

}  // namespace veltora
