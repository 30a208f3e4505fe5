#pragma once

#include <deque>

#include "engine/ui/events/pointer_events.h"
#include "kit/services/singleton_template.h"
#include "widgets/text/label_pair.h"

namespace veltora {

class CanvasGroup;
class InfoDialogSingleton;
class ScrollView;

/// Receives the label of the button that was clicked.
using InfoDialogButtonDelegate = std::function<void(const std::string& btnClickedName)>;

/// What the last button of a dialog does: goes ahead, or does something that cannot be undone, which it shows.
enum class InfoDialogAction { Ordinary, Destructive };

/// One request for a dialog. It may be kept, and used harmlessly, after the dialog has closed.
class InfoDialogWindow {
 public:
  /// A change shows at once if the window is on screen, and otherwise when its turn comes.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  /// Fades the window out, or takes it out of the queue. The callback is not called.
  void Close();
  /// Until its fade-out has ended.
  bool IsVisible() const { return isVisible_; }
  /// Shown and closed.
  bool HasBeenDisplayed() const { return hasBeenDisplayed_; }

 private:
  friend class InfoDialogSingleton;

  Ref<InfoDialogSingleton> manager_;
  std::string title_, text_;
  std::vector<std::string> buttonsName_;
  InfoDialogButtonDelegate onBtnClicked_;
  InfoDialogAction action_ = InfoDialogAction::Ordinary;
  bool isVisible_ = false;
  bool hasBeenDisplayed_ = false;
};

using InfoDialogHandle = std::shared_ptr<InfoDialogWindow>;

/// Shows modal dialogs one at a time, in the order in which they were asked for. As on any desktop, Enter answers
/// with the last button, the one that goes ahead, and Escape with the first, which holds back; and once the last
/// dialog has gone, the keyboard is back with the control that had it before the first one came.
class InfoDialogSingleton final : public SingletonTemplate<InfoDialogSingleton> {
 public:
  Ref<SceneObject> canvasGameobject;
  Ref<CanvasGroup> backgroundCanvas;
  Ref<CanvasGroup> dialogCanvas;
  float backgroundFadeTime = 0.2f;
  float dialogFadeTime = 0.25f;
  Ref<Label> title;
  Ref<RichLabel> tmTitle;
  Ref<Label> contentText;
  Ref<RichLabel> tmContentText;
  Ref<ScrollView> scrollContent;  ///< Optional.
  Ref<SceneObject> buttonLayout;
  Ref<SceneObject> buttonPrefabs;  ///< Carries an `InfoDialogButton`.
  /// When set, the last button, the one that Enter presses, is made from this one so that it stands out.
  Ref<SceneObject> mainButtonPrefab;
  /// When set, the last button of a dialog whose action cannot be undone is made from this one, so that it warns.
  Ref<SceneObject> dangerButtonPrefab;

  /// Queues a dialog; the texts are shown as given. A click calls `onClicked` and closes it; without buttons only the
  /// caller can. Gives none when there is no service, or (with an error line) when it has no controls.
  static InfoDialogHandle ShowDialog(std::string title, std::string text, InfoDialogButtonDelegate onClicked = {},
                                     std::vector<std::string> buttonNames = {},
                                     InfoDialogAction action = InfoDialogAction::Ordinary);
  InfoDialogHandle ShowDialogFunction(std::string windowTitle, std::string text, InfoDialogButtonDelegate onClicked,
                                      std::vector<std::string> buttonNames,
                                      InfoDialogAction action = InfoDialogAction::Ordinary);

  /// Whether a dialog is on screen and still waits for its answer.
  static bool IsAsking();
  /// Once the dialogs on screen and in the queue have closed, the keyboard goes to `control` rather than back to what
  /// had it before they came. Nothing changes for none, or while no dialog is on screen or waiting.
  static void ReturnFocusTo(const Ref<SceneObject>& control);

  /// Of the dialog on screen.
  std::string Title() const { return LabelPair{title, tmTitle}.Text(); }
  void SetTitle(const std::string& text) { LabelPair{title, tmTitle}.SetText(text); }
  std::string Text() const { return LabelPair{contentText, tmContentText}.Text(); }
  void SetText(const std::string& text) { LabelPair{contentText, tmContentText}.SetText(text); }

  static void Describe(TypeBuilder<InfoDialogSingleton>& type);

 private:
  friend class InfoDialogWindow;

  void OnEnabled() override;
  void OnFrame() override;

  bool HasControls() const;
  bool IsCurrentWindow(const InfoDialogWindow& window) const { return current_.get() == &window; }
  void Init();
  void Refresh();
  void ShowNext();
  void BuildButtons(const InfoDialogWindow& window);
  void OnCurrentDialogBtnClicked(const std::string& btnName);
  void CloseWindow();
  void CloseWindow(const InfoDialogWindow& window);
  void OnDialogWindowClosed();
  void OnBackgroundFaded();
  bool IsPartOfDialog(const SceneObject& object) const { return object.IsWithin(*canvasGameobject); }
  void KeepFocus();
  void GiveFocusBack();

  std::deque<InfoDialogHandle> queue_;
  InfoDialogHandle current_;
  bool answered_ = false;  ///< The window on screen fades out, answered or closed by its caller.
  bool isInit_ = false;
  /// What the keyboard acted on before the dialogs on screen came, and how it was chosen.
  Ref<SceneObject> focusAfter_;
  bool focusByKeyboard_ = false;
  /// Whether the keyboard came to the dialogs on screen, so that their main button shows it.
  bool keyboardOnDialogs_ = false;
};

/// One button of a dialog.
class InfoDialogButton final : public Component, public ClickHandler, public SubmitHandler {
 public:
  Ref<Label> btnText;
  Ref<RichLabel> btnTmText;
  InfoDialogButtonDelegate onBtnClicked;

  std::string Text() const { return LabelPair{btnText, btnTmText}.Text(); }
  void SetText(const std::string& text) { LabelPair{btnText, btnTmText}.SetText(text); }

  static void Describe(TypeBuilder<InfoDialogButton>& type);

 private:
  void OnClick(const PointerEvent&) override { OnSubmit(); }
  void OnSubmit() override;
};

}  // namespace veltora
