#pragma once

#include <filesystem>
#include <functional>

#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

namespace veltora {

class AVeltoraSimpleFileManager;
class Button;
class CanvasGroup;
class InputFieldBase;
class Label;
class RichLabel;
class Toggle;
class ToggleGroup;
class UiListAdapter;

/// One row of the project dialog. It hears its own toggle, the long-press gesture on its object and the button of
/// `deleteNode` by itself; the operations are also there for authored hooks.
class VeltoraSimpleFileDialogItem final : public Component {
 public:
  using Callback = std::function<void(VeltoraSimpleFileDialogItem&)>;

  Ref<Label> titleText;        ///< Optional.
  Ref<RichLabel> titleTextTM;  ///< Optional.
  Ref<Toggle> toogle;
  Ref<SceneObject> deleteNode;  ///< Optional: the row's delete button, shown when deleting is offered.

  void Init(const std::string& projectName, Callback stateChanged, Callback itemLongPress, Callback itemDeletePress,
            const Ref<ToggleGroup>& group);
  bool State() const;
  void SetState(bool on);
  const std::string& ProjectName() const { return projectName_; }
  void SetToogleGroup(const Ref<ToggleGroup>& group);

  void OnToggleStateChanged(bool s);
  void OnLongPress();
  void OnDeletePress();

  static void Describe(TypeBuilder<VeltoraSimpleFileDialogItem>& type);

 private:
  void OnEnabled() override;

  std::string projectName_;
  Callback stateChanged_, longPress_, deletePress_;
};

/// The save and open dialog over a project store: it lists the projects, lets the user pick one (or, after a long
/// press, several), type a name, and save, open, delete or share. A typed name that would replace an existing
/// project, with or without its extension, is asked about first; a name that holds a folder separator cannot be saved.
class VeltoraSimpleFileDialogBehaviour final : public Component {
 public:
  Ref<AVeltoraSimpleFileManager> aFileManager;
  Ref<CanvasGroup> windowFrame;
  Ref<UiListAdapter> listAdapter;  ///< Optional.
  Ref<ToggleGroup> tGroup;
  Ref<SceneObject> noFiles;                ///< Optional: shown when there is no project.
  Ref<SceneObject> multiSelectionCommand;  ///< Optional.
  Ref<Button> btnSave, btnOpen, btnDelete, btnShare;
  Ref<InputFieldBase> inputField;
  bool modeOpen = true;  ///< Content may set it; it changes nothing.
  /// Shown, with one button, when a project cannot be saved or opened; the dialog then stays open.
  LocalizedString failureTitle{"Attention"};
  LocalizedString saveFailedText{"Le projet n’a pas pu être enregistré."};
  LocalizedString openFailedText{"Le projet n’a pas pu être ouvert."};
  LocalizedString failureButton{"OK"};
  /// The question asked before a project is replaced; "{name}" stands for the project's name. Content gives terms
  /// where the person's language may differ from the default texts.
  LocalizedString replaceTitle{"Attention"};
  LocalizedString replaceQuestion{"Le projet '{name}' existe déjà. Voulez-vous le remplacer par ce nouveau projet ?"};
  LocalizedString replaceYes{"Oui"};
  LocalizedString replaceNo{"Non"};

  void Show();
  void Close();
  void SaveAndClose();
  void UserCommandOpen();
  void UserCommandDelete();
  void UserCommandShare();
  void ShowMultiSelectionMode();
  void HideMultiSelectionMode();
  void SetAllItemState(bool s);
  /// The answer to the question whether to replace a project: `replaceYes`, or "Oui" in any language, saves and
  /// closes.
  void UserSaveRemplaceDialogResponse(const std::string& response);
  void OnUserInputFieldChanged(const std::string& s);

  const std::vector<std::filesystem::path>& Files() const { return fileList_; }
  const std::vector<Ref<VeltoraSimpleFileDialogItem>>& Rows() const { return displayList_; }

  static void Describe(TypeBuilder<VeltoraSimpleFileDialogBehaviour>& type);

 private:
  void OnEnabled() override;

  void Refresh();
  void AddRow(const std::filesystem::path& file, const Ref<SceneObject>& row);
  void SaveAndCloseImmediate();
  /// Tells the user and gives false when `action` throws.
  bool Attempt(const std::function<void()>& action, const LocalizedString& failure);
  void OnSeletedItemChanged(VeltoraSimpleFileDialogItem* item);
  void OnItemLongPress(VeltoraSimpleFileDialogItem& item);
  void OnItemDeletePress(VeltoraSimpleFileDialogItem& item);
  std::vector<Ref<VeltoraSimpleFileDialogItem>> SelectedRows() const;

  std::vector<std::filesystem::path> fileList_;
  std::vector<Ref<VeltoraSimpleFileDialogItem>> displayList_;
  bool hasUserCustomInput_ = false;
};

}  // namespace veltora
