/*
 * Checks the services that screens share, namely queued dialogs, toasts and the loading panel,
 * together with the list adapter and the language widgets. The fixture loads the sample's service
 * template, and tests that need widgets of their own add a screen with them. Dialogs and toasts
 * are then asked for through static calls, and the handles returned show what became of each. Much
 * of the behaviour lies in time, so the tests step the app a few frames or a fraction of a second,
 * often to stop in the middle of a fade, where calls that cross each other matter. Others follow
 * where the keyboard goes when dialogs, panels and rows come and go.
 */
#include <gmock/gmock.h>

#include <optional>
#include <set>

#include "engine/render/screen/screen.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/graphics/graphic.h"
#include "engine/ui/text/label.h"
#include "support/test_user.h"
#include "widgets/dialogs/info_dialog_message.h"
#include "widgets/language/language_dialog.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/loading/loading_panel_manager.h"
#include "widgets/notifications/info_notification.h"
#include "widgets/tweens/ui_alpha_fade.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The services as the sample's templates wire them.
class Services : public testing::Test {
 protected:
  // The language is set before the templates load, because the tests look for English texts. The
  // path names two directories, the sample's own files and the generated ones, joined by a colon.
  Services() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    Localization().SetCurrentLanguage("en");
    app.Load(R"([{"template": "@ui/services"}])");
  }

  // Takes one or more JSON objects separated by commas, without brackets, and places them on a
  // screen of their own next to the services already loaded. One step follows, so the objects have
  // been through a frame when the test first uses them.
  void Show(std::string_view children) {
    app.Load(fmt::format(R"([{{"template": "@ui/screen", "children": [{}]}}])", children));
    app.Step();
  }

  /// A list that makes its rows one after another, `delay` seconds apart, counting them on a toast; without a
  /// delay the list is a bare one with the settings that a new list has.
  Ref<UiListAdapter> SteppedList(std::optional<float> delay) {
    // No value and a value of 0 are different requests: without one the adapter keeps its own
    // defaults, and with 0 the delay is set explicitly, so that the rows come one each frame.
    if (delay) {
      Show(fmt::format(R"({{"name": "List", "template": "@ui/scroll_list", "components": {{"UiListAdapter":
        {{"prefabs": "@ui/body", "useCoroutine": true, "showNotification": true, "delayInstanciate": {}}}}}}})",
                       *delay));
    } else {
      Show(R"({"name": "List", "components": {"Rectangle": {}, "ScrollView": {"content": "./Rows"},
        "UiListAdapter": {"scroll": ".", "parentLayout": "./Rows", "prefabs": "@ui/body"}},
        "children": [{"name": "Rows", "components": {"Rectangle": {}}}]})");
    }
    return app.Find<UiListAdapter>("List");
  }

  /// Fills `list` with a, b and c, noting in `filled` each row, the end of the fill (".") and the list's own finish
  /// ("!").
  void FillWithAbc(UiListAdapter& list) {
    // `filled` belongs to the fixture and not to this function, because the callbacks go on
    // running in later frames, long after the call has returned. A complete fill leaves "abc.!".
    list.onPopulatefinished = [this] { filled += "!"; };
    list.PopulateItems<char>(
        {'a', 'b', 'c'}, [this](char item, const Ref<SceneObject>&) { filled += item; }, [this] { filled += "."; });
  }

  // The order of these members matters: the user is built from the app, so the app has to be
  // constructed first and destroyed last.
  TestApp app;
  TestUser user{app};
  std::string filled;
};

// Uses a bare app and not the fixture, so neither service has been loaded. Each call gives back an
// empty handle that can be tested, and an error in the log names the service.
TEST(MissingServices, GiveNoneAndSaySo) {
  TestApp app;
  EXPECT_FALSE(InfoDialogSingleton::ShowDialog("Title", "Text"));
  EXPECT_FALSE(InfoNotificationSingleton::ShowNotication("Text"));
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(),
              testing::AllOf(HasSubstr("dialog service has no"), HasSubstr("notification service has no")));
}

// Three dialogs are queued at once: the first is shown, the second is closed before its turn and
// the third is reworded while it waits. A handle thus has to work before, during and after its
// dialog's time on the screen.
TEST_F(Services, AHandleRewordsOrWithdrawsItsDialog) {
  const InfoDialogHandle wait = InfoDialogSingleton::ShowDialog("Printing", "Page 1");
  const InfoDialogHandle withdrawn = InfoDialogSingleton::ShowDialog("Withdrawn", "");
  const InfoDialogHandle last = InfoDialogSingleton::ShowDialog("Last", "Old");
  wait->SetText("Page 2");
  last->SetText("New");
  withdrawn->Close();
  app.StepSeconds(1);
  EXPECT_TRUE(user.Sees("Page 2"));
  wait->SetTitle("Printing again");
  EXPECT_TRUE(user.Sees("Printing again"));
  // The handle's text is what the dialog shows, even after someone wrote into the dialog itself.
  InfoDialogSingleton::Instance()->SetText("Scribbled");
  // Sets the text that the handle already has. Skipping the write because nothing changed would
  // leave "Scribbled" on the dialog.
  wait->SetText(wait->Text());
  EXPECT_EQ(InfoDialogSingleton::Instance()->Text(), "Page 2");

  wait->Close();
  app.StepSeconds(1);
  EXPECT_TRUE(wait->HasBeenDisplayed());
  // Closed while still in the queue, it was passed over: it did not appear, so it does not count
  // as displayed.
  EXPECT_FALSE(withdrawn->HasBeenDisplayed() || withdrawn->IsVisible());
  EXPECT_TRUE(user.Sees("New"));
  // A second close of a dialog that has gone must do nothing. If it acted on whatever is on the
  // screen, it would take the last dialog away.
  wait->Close();
  app.StepSeconds(1);
  EXPECT_TRUE(last->IsVisible());
}

TEST_F(Services, ADialogShowsItsTextsAsTheyAreGivenAndAnswersWithTheLabel) {
  // Makes sure first that ERROR is a key with a translation in the current language. Otherwise
  // seeing the bare key on the dialog would prove nothing about texts being left untranslated.
  ASSERT_EQ(Translate("ERROR"), "Something went wrong");
  std::string answer;
  InfoDialogSingleton::ShowDialog("ERROR", "NO_INTERNET", [&](const std::string& label) { answer = label; }, {"OK"});
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.Sees("ERROR") && user.Sees("NO_INTERNET"));
  EXPECT_FALSE(user.Sees("Something went wrong"));
  user.Click("OK");
  EXPECT_EQ(answer, "OK");
}

// The first dialog has two buttons and the second none, so the row must be emptied and hidden
// between them. With no button to answer for, Enter and Escape do nothing, and even ten seconds
// later the dialog is still there.
TEST_F(Services, ADialogWithoutButtonsHidesTheRowAndStaysUntilItsCallerClosesIt) {
  InfoDialogSingleton::ShowDialog("Delete?", "", nullptr, {"Cancel", "Delete"});
  const InfoDialogHandle wait = InfoDialogSingleton::ShowDialog("Deleting", "");
  app.StepSeconds(0.5);
  user.Click("Delete");
  app.StepSeconds(1);
  user.Press(Key::Enter);
  user.Press(Key::Escape);
  app.StepSeconds(10);
  const Ref<SceneObject> row = InfoDialogSingleton::Instance()->buttonLayout;
  EXPECT_TRUE(wait->IsVisible());
  EXPECT_FALSE(row->IsActiveSelf());
  EXPECT_EQ(row->ChildCount(), 0);
}

TEST_F(Services, ADialogAskedForWhileTheBackgroundFadesKeepsIt) {
  const InfoDialogHandle first = InfoDialogSingleton::ShowDialog("First", "");
  app.StepSeconds(0.5);
  first->Close();
  user.WaitUntil([&] { return first->HasBeenDisplayed(); });
  // Three frames after the dialog has gone, the background is still on its way out. The next
  // dialog has to turn that fade round, and the old fade must not switch the background off when
  // its time is up.
  app.Step(3);
  InfoDialogSingleton::ShowDialog("Second", "");
  app.StepSeconds(1);
  const Ref<CanvasGroup> background = InfoDialogSingleton::Instance()->backgroundCanvas;
  EXPECT_TRUE(background->Owner().IsActiveInHierarchy());
  EXPECT_EQ(background->Alpha(), 1);
}

// Follows the background frame by frame through the change from one dialog to the next. A short
// dip would be missed by looking at the end alone, so the lowest alpha is kept.
TEST_F(Services, TheBackgroundStaysBetweenQueuedDialogsAndGoesWithTheLast) {
  const Ref<InfoDialogSingleton> service = InfoDialogSingleton::Instance();
  const InfoDialogHandle first = InfoDialogSingleton::ShowDialog("First", "");
  const InfoDialogHandle second = InfoDialogSingleton::ShowDialog("Second", "");
  app.StepSeconds(0.5);
  first->Close();
  float faintest = 1;
  // Ends once the second dialog is fully shown, or after 120 frames if that does not happen. The
  // check after the loop tells the two apart.
  for (int frame = 0; frame < 120 && !(second->IsVisible() && service->dialogCanvas->Alpha() == 1); ++frame) {
    app.Step();
    faintest = std::min(faintest, service->backgroundCanvas->Alpha());
  }
  EXPECT_TRUE(second->IsVisible());
  EXPECT_EQ(faintest, 1);
  second->Close();
  app.StepSeconds(1);
  EXPECT_FALSE(service->backgroundCanvas->Owner().IsActiveSelf());
}

// The button can still be clicked while its dialog fades out. The second click runs the answer
// again, but must not take the next dialog in the queue with it.
TEST_F(Services, ASecondClickAnswersAgainButClosesOnlyOneDialog) {
  int answers = 0;
  InfoDialogSingleton::ShowDialog("First", "", [&](const std::string&) { ++answers; }, {"Yes"});
  const InfoDialogHandle next = InfoDialogSingleton::ShowDialog("Next", "");
  app.StepSeconds(0.5);
  user.Click("Yes");
  user.Click("Yes");
  app.StepSeconds(1);
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(next->IsVisible());
}

TEST_F(Services, AnAnswerIsGivenWhileItsDialogIsStillOnScreenAndCanRewordIt) {
  // Declared before the call because the answer uses the handle, which exists only once ShowDialog
  // has returned. The lambda refers to the variable and reads it when the button is clicked.
  InfoDialogHandle dialog;
  bool shownWhileAnswered = false;
  dialog = InfoDialogSingleton::ShowDialog("Send?", "",
                                           [&](const std::string&) {
                                             // The answer comes before the dialog starts to count
                                             // as displayed, so the caller can still change what
                                             // is on the screen. The new text is checked right
                                             // after the click and before the dialog has faded.
                                             shownWhileAnswered = dialog->IsVisible() && !dialog->HasBeenDisplayed();
                                             dialog->SetText("Sending");
                                           },
                                           {"Send"});
  app.StepSeconds(0.5);
  user.Click("Send");
  EXPECT_TRUE(shownWhileAnswered);
  EXPECT_EQ(InfoDialogSingleton::Instance()->Text(), "Sending");
  app.StepSeconds(1);
  EXPECT_TRUE(dialog->HasBeenDisplayed());
}

TEST_F(Services, ADialogItsCallerClosesTakesNoAnswerWhileItFadesOut) {
  std::vector<std::string> answers;
  const InfoDialogHandle dialog = InfoDialogSingleton::ShowDialog(
      "Downloading", "", [&](const std::string& label) { answers.push_back(label); }, {"Stop", "Hide"});
  app.StepSeconds(0.5);
  dialog->Close();
  // The dialog stops asking as soon as it is closed, although it is still on the screen for the
  // length of its fade. The two keys below fall into that time and must give no answer.
  EXPECT_FALSE(InfoDialogSingleton::IsAsking());
  user.Press(Key::Enter);
  user.Press(Key::Escape);
  app.StepSeconds(1);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(dialog->HasBeenDisplayed());
}

TEST_F(Services, TheLastButtonOfADialogIsTheMainOneAndStandsOutInRedWhenItCannotBeUndone) {
  // Shows a dialog of the given kind and reads the colours of its buttons from left to right, then
  // closes it and waits, so that the next call finds the queue empty.
  const auto faces = [&](InfoDialogAction action) {
    const InfoDialogHandle dialog = InfoDialogSingleton::ShowDialog("Delete?", "", nullptr, {"Keep", "Delete"}, action);
    app.StepSeconds(0.5);
    std::vector<std::string> colours;
    for (const Ref<SceneObject>& button : InfoDialogSingleton::Instance()->buttonLayout->Children())
      colours.push_back(ToHtml(button->Get<Graphic>()->GetColor()));
    dialog->Close();
    app.StepSeconds(1);
    return colours;
  };
  const std::vector<std::string> ordinary = faces(InfoDialogAction::Ordinary);
  ASSERT_EQ(ordinary.size(), 2u);
  EXPECT_NE(ordinary[0], ordinary[1]);
  EXPECT_EQ(ordinary[1], "#0F766EFF") << "The theme's accent, as the sample's main buttons";
  // The first button keeps the colour it has in an ordinary dialog, so the action changes the last
  // one alone.
  EXPECT_THAT(faces(InfoDialogAction::Destructive), ElementsAre(ordinary[0], "#B91C1CFF"))
      << "The theme's danger, as the buttons that delete";
}

TEST_F(Services, AnAuthoredDialogRaisesItsButtonsHookAndCanBeHidden) {
  app.Load(R"([{"name": "Flag", "active": false}, {"name": "Ask", "components": {"InfoDialogMessage": {"messages": [
    {"title": "Sure?", "buttonList": [{"btnName": "No"},
      {"btnName": "Yes", "actionEvent": {"target": "#Flag", "call": "SetActive", "with": true}}]}]}}}])");
  const Ref<InfoDialogMessage> ask = app.Find<InfoDialogMessage>("Ask");
  // There is just one message, so index 1 stands for none. Asking for it must not get in the way
  // of the valid request that follows.
  ask->ShowMessage(1);
  ask->ShowMessage(0);
  app.StepSeconds(0.5);
  // Hides the message without an answer. It can be shown again afterwards, and then its button
  // still raises the hook.
  ask->HideCurrent();
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("Sure?"));

  ask->ShowMessage(0);
  app.StepSeconds(0.5);
  user.Click("Yes");
  EXPECT_TRUE(app.Find("Flag")->IsActiveSelf());

  // Its messages taken away while it shows one: the answer finds no button and raises nothing.
  app.StepSeconds(1);
  ask->ShowMessage(0);
  app.StepSeconds(0.5);
  ask->messages.clear();
  user.Click("No");
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("Sure?"));
}

// The two fades start together but last 0.2 s and 0.25 s, so there is a moment when the background
// is complete and the others are not. The test looks before, at and after that moment.
TEST_F(Services, ADialogsBackgroundFadesInOverAFifthOfASecondAndItsPanelAndAToastOverAQuarter) {
  const Ref<InfoDialogSingleton> service = InfoDialogSingleton::Instance();
  InfoDialogSingleton::ShowDialog("Wait", "");
  const Ref<InfoNotifItem> toast = InfoNotificationSingleton::ShowNotication("Saved");
  // Always in the order background, dialog panel, toast, which is the order of the expected values
  // below.
  const auto alphas = [&] {
    return std::vector{service->backgroundCanvas->Alpha(), service->dialogCanvas->Alpha(), toast->m_Canvas->Alpha()};
  };
  // Nine frames: the first of each fade shows where it starts, so eight frames' time has passed.
  app.StepSeconds(0.15);
  // 8 frames of a sixtieth make 0.133 s, so the background should be at 0.133 / 0.2 = 0.67 and the
  // two slower fades at 0.133 / 0.25 = 0.53.
  const float passed = 8 / 60.f;
  EXPECT_THAT(alphas(), ElementsAre(testing::FloatNear(passed / 0.2f, 0.01f), testing::FloatNear(passed / 0.25f, 0.01f),
                                    testing::FloatNear(passed / 0.25f, 0.01f)));
  // About 0.23 s in all, past the 0.2 of the background and short of the 0.25 of the others.
  app.StepSeconds(0.08);
  EXPECT_THAT(alphas(), ElementsAre(1, testing::Lt(1), testing::Lt(1)));
  app.StepSeconds(0.05);
  EXPECT_THAT(alphas(), ElementsAre(1, 1, 1));
}

// An answer carries the label of its button and not its position. Clicking the second "Go"
// therefore raises the event of the first one with that label.
TEST_F(Services, OfAnAuthoredDialogsButtonsOfOneLabelTheFirstAnswers) {
  app.Load(R"([{"name": "First", "active": false}, {"name": "Second", "active": false},
    {"name": "Ask", "components": {"InfoDialogMessage": {"messages": [{"title": "Twice", "buttonList": [
      {"btnName": "Go", "actionEvent": {"target": "#First", "call": "SetActive", "with": true}},
      {"btnName": "Go", "actionEvent": {"target": "#Second", "call": "SetActive", "with": true}}]}]}}}])");
  app.Find<InfoDialogMessage>("Ask")->ShowMessage(0);
  app.StepSeconds(0.5);
  user.Click(InfoDialogSingleton::Instance()->buttonLayout->Children().back());
  EXPECT_TRUE(app.Find("First")->IsActiveSelf());
  EXPECT_FALSE(app.Find("Second")->IsActiveSelf());
}

TEST(DialogButton, AnswersWithItsPlainLabelAndFallsBackOnTheRichOne) {
  TestApp app;
  TestUser user{app};
  app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
    {"name": "Button", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [200, 60]}, "Image": {},
       "InfoDialogButton": {"btnText": "./Plain", "btnTmText": "./Rich"}},
     "children": [{"name": "Plain", "components": {"Rectangle": {}, "Label": {}}},
                  {"name": "Rich", "components": {"Rectangle": {}, "RichLabel": {}}}]}]}])");
  const Ref<InfoDialogButton> button = app.Find<InfoDialogButton>("Button");
  std::vector<std::string> answers;
  button->onBtnClicked = [&](const std::string& label) { answers.push_back(label); };
  // Writes the text into both labels at once, the plain and the rich one. The rich one is then
  // changed by itself, so that the answer shows which of the two the button reads.
  button->SetText("Keep");
  EXPECT_EQ(app.Find<RichLabel>("Rich")->Text(), "Keep");
  app.Find<RichLabel>("Rich")->SetText("Other");
  app.Step();
  user.Click(app.Find("Button"));
  EXPECT_THAT(answers, ElementsAre("Keep"));
  // With its plain label taken away the button reads the rich one, and with neither it gives an
  // empty text instead of failing.
  button->btnText = nullptr;
  EXPECT_EQ(button->Text(), "Other");
  button->btnTmText = nullptr;
  EXPECT_EQ(button->Text(), "");
}

// Escape stands for the first button and Enter for the last. Of the three keys pressed in a row
// the first one alone counts, even though a single frame has passed and the dialog is still fading
// in.
TEST_F(Services, EscapeAnswersWithTheFirstButtonOnceEvenWhileTheDialogOpens) {
  std::vector<std::string> answers;
  const InfoDialogHandle dialog = InfoDialogSingleton::ShowDialog(
      "Leave?", "", [&](const std::string& label) { answers.push_back(label); }, {"Stay", "Leave"});
  app.Step();
  for (Key key : {Key::Escape, Key::Escape, Key::Enter}) user.Press(key);
  app.StepSeconds(1);
  EXPECT_THAT(answers, ElementsAre("Stay"));
  EXPECT_TRUE(dialog->HasBeenDisplayed());
}

// The answer itself asks for the next dialog and also closes its own, which the click is about to
// close anyway. The double close must not reach the second dialog, and the background must not dip
// between the two.
TEST_F(Services, ADialogAskedForByAnAnswerComesUpNextWithoutTheBackgroundFading) {
  InfoDialogHandle first, second;
  int answers = 0;
  first = InfoDialogSingleton::ShowDialog("First", "",
                                          [&](const std::string&) {
                                            ++answers;
                                            second = InfoDialogSingleton::ShowDialog("Second", "");
                                            first->Close();
                                          },
                                          {"Go"});
  app.StepSeconds(0.5);
  user.Click("Go");
  float faintest = 1;
  for (int frame = 0; frame < 60; ++frame) {
    app.Step();
    faintest = std::min(faintest, InfoDialogSingleton::Instance()->backgroundCanvas->Alpha());
  }
  EXPECT_EQ(answers, 1);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->IsVisible() && user.Sees("Second"));
  EXPECT_EQ(faintest, 1);
}

// The field has the keyboard when the dialog is asked for, and the typing follows with no frame
// between. The dialog has to take the keys at once and not when it has faded in.
TEST_F(Services, KeysDoNotReachAFieldBehindADialog) {
  Show(R"({"name": "Name", "template": "@ui/field"})");
  user.Fill("Name", "before");
  InfoDialogSingleton::ShowDialog("Wait", "");
  user.Type("after");
  EXPECT_EQ(app.Find<InputField>("Name")->Text(), "before");
}

TEST_F(Services, TheKeyboardIsBackInTheFieldOnceTheLastDialogHasGone) {
  Show(R"({"name": "Name", "template": "@ui/field"})");
  user.Fill("Name", "before");
  InfoDialogSingleton::ShowDialog("First", "", nullptr, {"OK"});
  InfoDialogSingleton::ShowDialog("Second", "", nullptr, {"OK"});
  app.StepSeconds(0.5);
  user.Press(Key::Enter);
  user.WaitToSee("Second");
  app.StepSeconds(0.5);
  // Typed while the second dialog is up, so it must go nowhere.
  user.Type("between");
  user.Press(Key::Enter);
  app.StepSeconds(1);
  user.Type("after");
  // The final text holds neither "between" nor "before". The field got the keyboard back after the
  // last dialog, and what was typed then replaced what it held.
  EXPECT_EQ(app.Find<InputField>("Name")->Text(), "after");
}

// By default the keyboard returns to the control that had it, here the name field. ReturnFocusTo
// overrides that for the dialog on the screen, for example to lead the person to the field that is
// wrong.
TEST_F(Services, ACallerNamesWhereTheKeyboardGoesAfterTheDialogsButAHiddenControlDoesNotGetIt) {
  Show(R"({"name": "Name", "template": "@ui/field", "components": {"Rectangle": {"at": [0, 60]}}},
          {"name": "Town", "template": "@ui/field", "components": {"Rectangle": {"at": [0, -60]}}})");
  user.Fill("Name", "Zoé");
  InfoDialogSingleton::ShowDialog("Wrong town", "", nullptr, {"OK"});
  InfoDialogSingleton::ReturnFocusTo(app.Find("Town"));
  app.StepSeconds(0.5);
  user.Click("OK");
  app.StepSeconds(1);
  user.Type("Lyon");
  EXPECT_EQ(app.Find<InputField>("Name")->Text(), "Zoé");
  EXPECT_EQ(app.Find<InputField>("Town")->Text(), "Lyon");

  // The town field has the keyboard now and would get it back, but the answer hides it. The
  // selection then has to be empty and not stay on a control that cannot be seen.
  InfoDialogSingleton::ShowDialog("Done", "", [&](const std::string&) { app.Find("Town")->SetActive(false); }, {"OK"});
  app.StepSeconds(0.5);
  user.Click("OK");
  app.StepSeconds(1);
  EXPECT_FALSE(Selection().Selected());
}

// Runs the same dialog twice, with a field chosen first by keyboard and then by pointer. The
// button that Enter presses is selected both times, but its focus frame is visible only when the
// keyboard brought the dialog up.
TEST_F(Services, ADialogShowsTheKeyboardOnTheButtonThatEnterPressesWhenTheKeyboardBroughtItAndAnswersOnce) {
  Show(R"({"name": "Name", "template": "@ui/field"})");
  for (const bool byKeyboard : {true, false}) {
    Selection().Select(app.Find("Name"), byKeyboard);
    std::vector<std::string> answers;
    InfoDialogSingleton::ShowDialog("Delete?", "", [&](const std::string& label) { answers.push_back(label); },
                                    {"Keep", "Delete"});
    app.StepSeconds(0.5);
    const Ref<SceneObject>& selected = Selection().Selected();
    ASSERT_TRUE(selected && selected->Get<InfoDialogButton>()) << byKeyboard;
    EXPECT_EQ(selected->Get<InfoDialogButton>()->Text(), "Delete");
    EXPECT_EQ(selected->Get<Button>()->focusFrame->IsActiveInHierarchy(), byKeyboard);
    // The second Enter arrives while the dialog is closing and must not give another answer.
    user.Press(Key::Enter);
    user.Press(Key::Enter);
    app.StepSeconds(1);
    EXPECT_THAT(answers, ElementsAre("Delete")) << byKeyboard;
    EXPECT_EQ(Selection().Selected(), app.Find("Name"));
  }
}

// Both the opener and the bar around it are hidden while the panel is open, as when one view
// replaces another. The panel has to remember the opener until it can be selected again.
TEST_F(Services, APanelOpenedByKeyboardHasItOnItsFirstControlAndGivesItBackToItsOpenerThatComesBackAfterIt) {
  Show(R"({"name": "Bar", "components": {"Rectangle": {}},
           "children": [{"name": "Open", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerLeft"}}},
                        {"name": "Other", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerRight"}}}]},
          {"name": "Panel", "template": "@ui/modal", "active": false,
           "components": {"DialogKeys": {"onEscape": {"target": ".", "call": "SetActive", "with": false}}},
           "overrides": {"Card": {"children": [{"name": "Close", "template": "@ui/button"}]}}})");
  const Ref<SceneObject> open = app.Find("Open"), bar = app.Find("Bar"), panel = app.Find("Panel");
  // True when the object is selected, was selected by keyboard, and its focus frame can really be
  // seen. The selection alone would not tell whether the person sees where the keyboard is.
  const auto shown = [](const Ref<SceneObject>& object) {
    return Selection().Selected() == object && Selection().WasMadeByKeyboard() &&
           object->Get<Button>()->focusFrame->IsActiveInHierarchy();
  };
  Selection().Select(open, true);
  // The panel covers the whole screen and hides the bar while it is open, as a view does.
  panel->SetActive(true);
  bar->SetActive(false);
  app.StepSeconds(0.5);
  EXPECT_TRUE(shown(app.Find("Panel/Card/Close")))
      << (Selection().Selected() ? Selection().Selected()->ObjectPath() : "none");
  user.Press(Key::Escape);
  EXPECT_FALSE(panel->IsActiveSelf());
  // One frame passes with the panel closed and the opener still hidden. Giving the keyboard back
  // in that frame alone would fail, so the attempt has to last until the bar is there.
  app.Step();
  bar->SetActive(true);
  app.StepSeconds(0.3);
  EXPECT_TRUE(shown(open)) << (Selection().Selected() ? Selection().Selected()->ObjectPath() : "none");

  // Opened with the pointer, it leaves the keyboard alone.
  user.Click("Other");
  panel->SetActive(true);
  app.StepSeconds(0.5);
  EXPECT_EQ(Selection().Selected(), app.Find("Other"));
}

// The panel opens with no active control in it, so there is nothing to give the keyboard to yet.
// Waiting for one has to end once the person moves on by themselves.
TEST_F(Services, APanelWhoseControlsShowLateLeavesTheKeyboardWhereThePersonTookItMeanwhile) {
  Show(R"({"name": "Open", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerLeft"}}},
          {"name": "Other", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerRight"}}},
          {"name": "Panel", "active": false, "components": {"Rectangle": {"pin": "UpperLeft"}, "DialogKeys": {}},
           "children": [{"name": "Close", "template": "@ui/button", "active": false}]})");
  Selection().Select(app.Find("Open"), true);
  app.Find("Panel")->SetActive(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(Selection().Selected(), app.Find("Open"));
  // Tab takes the keyboard from the opener to the other button. From here on the late close button
  // has no claim to it.
  user.Press(Key::Tab);
  ASSERT_EQ(Selection().Selected(), app.Find("Other"));
  // Its close button comes only now, as one that waits for what the panel shows.
  app.Find("Panel/Close")->SetActive(true);
  app.StepSeconds(0.3);
  EXPECT_EQ(Selection().Selected(), app.Find("Other"));
}

// Follows a text toast and a progress toast side by side: the first goes after five seconds, the
// second stays until it is told to hide. It also covers how the percentage is written and a hide
// that is taken back.
TEST_F(Services, OnlyTextToastsHideByThemselves) {
  const auto text = InfoNotificationSingleton::ShowNotication("Saved");
  const auto progress = InfoNotificationSingleton::ShowNotication("Copying", NotificationType::ProgressbarNotification);
  // A number that stands for none of the kinds of toast is refused with an error, so no toast of
  // an undefined kind is made.
  EXPECT_THROW(InfoNotificationSingleton::ShowNotication("?", static_cast<NotificationType>(3)), Error);
  progress->SetProgress(0.25f);
  app.StepSeconds(4.9);
  EXPECT_TRUE(text && text->Visible());
  app.StepSeconds(0.5);
  // The reference itself turns false: the toast has been destroyed and is not just invisible.
  EXPECT_FALSE(text);
  // The share is written as the computer writes numbers, whatever the language of the interface.
  EXPECT_EQ(progress->m_ProgressbarText->Text(), "25%");
  Localization().SetCurrentLanguage("fr");
  progress->SetProgress(0.5f);
  EXPECT_EQ(progress->m_ProgressbarText->Text(), "50%");
  // The culture decides how numbers are written, and the interface language set above does not.
  // French puts a no-break space before the percent sign.
  SetCurrentCulture("fr-FR");
  progress->SetProgress(0.75f);
  EXPECT_EQ(progress->m_ProgressbarText->Text(), "75\u00A0%");

  progress->Hide();
  app.Step(3);
  // Three frames into the fade the hide is taken back. The toast must neither go on fading nor be
  // destroyed when the old fade would have ended.
  progress->SetVisible(true);
  app.StepSeconds(1);
  ASSERT_TRUE(progress);
  progress->HideNow();
  app.Step(2);
  // With the last toast gone, the object that holds them all is switched off too.
  EXPECT_FALSE(InfoNotificationSingleton::Instance()->canvasGameobject->IsActiveSelf());
}

TEST_F(Services, AProgressItHasAlreadyLeavesThePercentageAloneAndAToastAfterTheLastKeepsTheRoom) {
  const Ref<InfoNotifItem> copying =
      InfoNotificationSingleton::ShowNotication("Copying", NotificationType::ProgressbarNotification);
  copying->SetProgress(0.25f);
  // A mark from outside. If setting the same progress wrote the label again, the mark would be
  // lost, so its survival shows that an unchanged value is skipped.
  copying->m_ProgressbarText->SetText("written elsewhere");
  copying->SetProgress(0.25f);
  EXPECT_EQ(copying->m_ProgressbarText->Text(), "written elsewhere");
  copying->SetProgress(0.5f);
  EXPECT_EQ(copying->m_ProgressbarText->Text(), "50%");

  app.StepSeconds(0.5);
  copying->HideNow();
  // Asked for in the same frame in which the last toast goes. Switching off the empty holder must
  // take the new toast into account, or it would be hidden along with the holder.
  const Ref<InfoNotifItem> next = InfoNotificationSingleton::ShowNotication("Next", NotificationType::WaitNotification);
  app.Step(2);
  const Ref<SceneObject> root = InfoNotificationSingleton::Instance()->canvasGameobject;
  EXPECT_TRUE(root->IsActiveSelf());
  next->HideNow();
  app.Step(2);
  EXPECT_FALSE(root->IsActiveSelf());
}

// At half speed the five seconds of a toast take ten. After 9.5 s it has used 4.75 of them and is
// still there, and after 11 s it has used 5.5 and is gone.
TEST_F(Services, AToastCountsItsFiveSecondsInTheGamesTime) {
  Clock().timeScale = 0.5f;
  const Ref<InfoNotifItem> toast = InfoNotificationSingleton::ShowNotication("Saved");
  app.StepSeconds(9.5);
  EXPECT_TRUE(toast && toast->Visible());
  app.StepSeconds(1.5);
  EXPECT_FALSE(toast);
  Clock().timeScale = 1;
}

TEST_F(Services, AProgressIsKeptWithinItsBarAndAToastWithoutOneReadsNone) {
  const Ref<InfoNotifItem> copying =
      InfoNotificationSingleton::ShowNotication("Copying", NotificationType::ProgressbarNotification);
  // Progress runs from 0 to 1, and a larger value is brought down to 1, both in what is read back
  // and in the percentage shown.
  copying->SetProgress(1.5f);
  EXPECT_EQ(copying->Progress(), 1);
  EXPECT_EQ(copying->m_ProgressbarText->Text(), "100%");
  const Ref<InfoNotifItem> saved = InfoNotificationSingleton::ShowNotication("Saved");
  ASSERT_FALSE(saved->m_Progressbar);
  // A text toast has no progress bar, so the call is accepted without effect and the progress
  // reads 0.
  saved->SetProgress(0.7f);
  EXPECT_EQ(saved->Progress(), 0);
}

// These toasts do not time out, so the one in the middle can be hidden while the others are
// watched. They stand more than 40 apart with the oldest at the top, and removing one must not
// take its neighbours along.
TEST_F(Services, ToastsStackInTheirContainerAndEachHidesOnItsOwn) {
  std::vector<Ref<InfoNotifItem>> toasts;
  for (const char* text : {"One", "Two", "Three"}) {
    toasts.push_back(InfoNotificationSingleton::ShowNotication(text, NotificationType::WaitNotification));
  }
  app.StepSeconds(0.5);
  const Ref<SceneObject> stack = InfoNotificationSingleton::Instance()->parentLayoutGroup;
  EXPECT_EQ(stack->ChildCount(), 3);
  EXPECT_GT(toasts[0]->Owner().Position().y, toasts[1]->Owner().Position().y + 40);
  EXPECT_GT(toasts[1]->Owner().Position().y, toasts[2]->Owner().Position().y + 40);
  toasts[1]->Hide();
  app.StepSeconds(0.5);
  EXPECT_FALSE(toasts[1]);
  EXPECT_TRUE(toasts[0] && toasts[0]->Visible() && toasts[2] && toasts[2]->Visible());
  EXPECT_EQ(stack->ChildCount(), 2);
}

/// Records what a person reads of the toasts, frame by frame: each message once it is fully shown, and every toast
/// that shows any part of itself beyond the edge of the screen.
struct ToastReader {
  // Keeps a reference, so the app must outlive the reader.
  explicit ToastReader(TestApp& app) : app(app) {}

  // Steps the app itself and looks after each frame, so a toast that is whole or cut off for a
  // single frame is still noticed. Later calls add to what earlier ones found.
  void Read(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      app.Step();
      // Read anew in each frame, because a test can change the size of the screen between two
      // calls.
      const Vec2 screen(Slot<Screen>().Size());
      for (const Ref<InfoNotifItem>& toast : InfoNotifItem::ItemList()) {
        // Skips entries that have been destroyed and toasts that are fully transparent, which a
        // person cannot see wherever they are.
        if (!toast || toast->m_Canvas->Alpha() == 0) continue;
        const auto corners = toast->Get<Rectangle>()->WorldCorners();
        if (corners[0].x < -0.5f || corners[0].y < -0.5f || corners[2].x > screen.x + 0.5f ||
            corners[2].y > screen.y + 0.5f) {
          cutOff.insert(toast->Text());
        }
        if (toast->m_Canvas->Alpha() == 1) read.insert(toast->Text());
      }
    }
  }

  TestApp& app;
  // Sets of texts, so a message seen in many frames counts once, and comparisons do not depend on
  // the order in which the messages appeared.
  std::set<std::string> read, cutOff;
};

// Asks for far more toasts than the screen can hold. Those without room wait and have their full
// time once they come up. Progress set on a waiting toast is kept, and one withdrawn while it
// waits does not appear.
TEST_F(Services, ToastsBeyondTheRoomWaitTheirTurnSoThatEachIsReadWholeOnTheScreen) {
  std::set<std::string> messages;
  for (int i = 1; i <= 14; ++i) {
    messages.insert(InfoNotificationSingleton::ShowNotication(fmt::format("Message {}", i))->Text());
  }
  const Ref<InfoNotifItem> copying =
      InfoNotificationSingleton::ShowNotication("Copying", NotificationType::ProgressbarNotification);
  const Ref<InfoNotifItem> withdrawn =
      InfoNotificationSingleton::ShowNotication("Withdrawn", NotificationType::WaitNotification);
  EXPECT_FALSE(copying->Owner().IsActiveSelf()) << "It waits";
  // 14 messages and the two others. The waiting ones are already children of the stack, just
  // switched off.
  EXPECT_EQ(InfoNotificationSingleton::Instance()->parentLayoutGroup->ChildCount(), 16);
  copying->SetProgress(0.5f);
  withdrawn->Hide();

  ToastReader reader{app};
  // 4 s, less than the five that a text toast lasts. The first ones still fill the room, so the
  // last message cannot have come up.
  reader.Read(60 * 4);
  EXPECT_THAT(reader.read, testing::Contains("Message 1"));
  EXPECT_THAT(reader.read, testing::Not(testing::Contains("Message 14"))) << "It waits";
  // The first have had their five seconds and gone; the last came then, and have theirs.
  reader.Read(60 * 5);
  // After 9 s every message has been read, and the progress toast, asked for after them, has not.
  // The waiting toasts thus come up in the order in which they were asked for.
  EXPECT_EQ(reader.read, messages);
  EXPECT_THAT(InfoNotifItem::ItemList(), testing::Contains(testing::Truly([](const Ref<InfoNotifItem>& toast) {
                return toast->Text() == "Message 14" && toast->Visible();
              })));
  // The progress toast comes last, with the progress given while it waited.
  reader.Read(60 * 3);
  EXPECT_THAT(reader.read, testing::Contains("Copying"));
  EXPECT_THAT(reader.cutOff, testing::IsEmpty());
  ASSERT_TRUE(copying);
  EXPECT_THAT(copying->m_ProgressbarText->Text(), HasSubstr("50"));
  EXPECT_FALSE(withdrawn);
}

TEST_F(Services, ToastsWithoutRoomOnAScreenMadeSmallerWaitAgainAndComeBack) {
  for (int i = 1; i <= 6; ++i) {
    InfoNotificationSingleton::ShowNotication(fmt::format("Message {}", i), NotificationType::WaitNotification);
  }
  ToastReader reader{app};
  reader.Read(30);
  ASSERT_EQ(InfoNotifItem::ItemList().size(), 6u);
  // Makes the screen 400 high, too little for all six. Some of them go back to waiting instead of
  // being drawn over the edge.
  Slot<Screen>().SetSize({1280, 400});
  reader.Read(30);
  EXPECT_THAT(reader.cutOff, testing::IsEmpty());
  const std::size_t shown = InfoNotifItem::ItemList().size();
  EXPECT_LT(shown, 6u);
  EXPECT_GT(shown, 1u);
  // The numbers that remain are the lowest ones: if four are left, the last is "Message 4". The
  // older toasts keep their place and the newer ones give way.
  EXPECT_EQ(InfoNotifItem::ItemList().back()->Text(), fmt::format("Message {}", shown)) << "The newest wait";

  Slot<Screen>().SetSize({1280, 720});
  reader.Read(30);
  EXPECT_EQ(InfoNotifItem::ItemList().size(), 6u);
}

TEST_F(Services, AToastThatADialogsCardWouldHideWaitsUntilTheCardHasGone) {
  // A card in the middle of the screen, its foot above the first toast and below the second.
  Show(R"({"name": "Modal", "template": "@ui/modal", "overrides": {"Card": {"children": [
    {"name": "Tall", "components": {"Rectangle": {}, "LayoutElement": {"minHeight": 380}}}]}}})");
  // The first toast fits under the card and the second does not. It waits, although there is room
  // for it on the screen itself.
  for (const char* text : {"Welcome", "Installed"}) InfoNotificationSingleton::ShowNotication(text);
  ToastReader reader{app};
  reader.Read(30);
  EXPECT_THAT(reader.read, ElementsAre("Welcome"));
  ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
  const float cardFoot = app.Find<Rectangle>("Card")->WorldCorners()[0].y;
  EXPECT_LT(InfoNotifItem::ItemList().front()->Get<Rectangle>()->WorldCorners()[1].y, cardFoot);

  app.Find("Modal")->SetActive(false);
  reader.Read(30);
  // A set is sorted, so "Installed" stands first here although it was read last. A second has
  // passed at most, so neither toast has reached its five seconds.
  EXPECT_THAT(reader.read, ElementsAre("Installed", "Welcome"));
  // A card that comes up over it sends it back to wait.
  app.Find("Modal")->SetActive(true);
  // A single frame is enough: the toast must not stay behind the card until some later check.
  app.Step();
  EXPECT_EQ(InfoNotifItem::ItemList().size(), 1u);
}

// Starts a fade out and asks for the panel again three frames later, once at once and once with a
// fade in. The older fade must not go on and switch the panel off a little later.
TEST_F(Services, TheLoadingPanelObeysTheLatestCall) {
  const Ref<LoadingPanelManager> loading = LoadingPanelManager::Instance();
  for (const bool atOnce : {true, false}) {
    loading->ShowPanelWithLoadingNow();
    loading->SetProgress(0.5f);
    loading->HidePanelWithFade();
    app.Step(3);
    loading->ShowPanel(LoadingType::determined, atOnce);
    app.StepSeconds(1);
    EXPECT_TRUE(loading->panel->Owner().IsActiveSelf());
    EXPECT_EQ(loading->panel->Alpha(), 1);
    // Showing the panel for a determined load starts from 0 again and not from the 0.5 set before.
    EXPECT_EQ(loading->Progress(), 0);
  }
  loading->SetInfo("Unpacking");
  app.Step();
  EXPECT_TRUE(user.Sees("Unpacking"));
  loading->SetInfo("");
  EXPECT_FALSE(user.Sees("Unpacking"));
  loading->HidePanelWithFade();
  app.StepSeconds(0.3);
  EXPECT_FALSE(loading->panel->Owner().IsActiveSelf());
}

TEST_F(Services, TheLoadingPanelFadesInOverATenthOfASecondAndOutOverAFifth) {
  const Ref<LoadingPanelManager> loading = LoadingPanelManager::Instance();
  loading->HidePanelNow();
  loading->ShowPanel(LoadingType::determined, false);
  // The panel is switched on within the call, before any frame, since it has to be active to fade
  // in.
  EXPECT_TRUE(loading->panel->Owner().IsActiveSelf());
  // Halfway through the tenth of a second. The bounds are wide because the first frame of a fade
  // shows where it starts, so the exact value depends on how many frames have passed.
  app.StepSeconds(0.05);
  EXPECT_THAT(loading->panel->Alpha(), testing::AllOf(testing::Gt(0.2f), testing::Lt(0.8f)));
  app.StepSeconds(0.07);
  EXPECT_EQ(loading->panel->Alpha(), 1);

  loading->HidePanelWithFade();
  app.StepSeconds(0.15);
  // The object stays active until its fade out is complete. If it were switched off at the start,
  // there would be no fade to see.
  EXPECT_TRUE(loading->panel->Owner().IsActiveSelf());
  EXPECT_THAT(loading->panel->Alpha(), testing::AllOf(testing::Gt(0), testing::Lt(0.5f)));
  app.StepSeconds(0.07);
  EXPECT_FALSE(loading->panel->Owner().IsActiveSelf());
}

// Two kinds of waiting differ in what they do to the progress: an undetermined one hides the bar
// but leaves its value at 0.5, and a determined one sets it back to 0.
TEST_F(Services, AWaitKeepsTheLastProgressAndWithoutAnAnimationShowsTheBarePanel) {
  const Ref<LoadingPanelManager> loading = LoadingPanelManager::Instance();
  loading->ShowPanelWithLoadingNow();
  loading->SetProgress(0.5f);
  loading->ShowPanel(LoadingType::undetermined, true);
  EXPECT_FALSE(loading->progressUi->IsActiveSelf());
  EXPECT_EQ(loading->Progress(), 0.5f);
  loading->ShowPanel(LoadingType::determined, true);
  EXPECT_EQ(loading->Progress(), 0);

  // Without a wait animation, waiting shows the bare panel.
  loading->animatedWaitUi = nullptr;
  // The empty reference must be accepted without an error in the log, and the progress control
  // must not be shown in place of the animation.
  loading->ShowPanelWithUndeterminedNow();
  EXPECT_TRUE(loading->panel->Owner().IsActiveSelf());
  EXPECT_FALSE(loading->progressUi->IsActiveSelf());
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(Services, HidingTheLoadingPanelAtOnceLeavesNoFadeToResume) {
  const Ref<LoadingPanelManager> loading = LoadingPanelManager::Instance();
  bool ended = false;
  // A fade started from outside the panel's manager, aimed at fully visible. Hiding at once has to
  // end this one too and not just the manager's own.
  UiAlphaFade::FadeCanvas(loading->panel, 1, 0.5f, [&] { ended = true; });
  app.Step(3);
  loading->HidePanelNow();
  EXPECT_FALSE(loading->panel->Owner().IsActiveSelf());
  // Switching the panel back on would let a fade that was merely paused carry on. The alpha stays
  // at 0 and the callback does not run, so the fade was dropped and not suspended.
  loading->panel->Owner().SetActive(true);
  app.StepSeconds(1);
  EXPECT_EQ(loading->panel->Alpha(), 0);
  EXPECT_FALSE(ended);
}

TEST_F(Services, TheLoadingPanelWaitsWithoutProgressAndSaysWhenItHasNoProgressControl) {
  const Ref<LoadingPanelManager> loading = LoadingPanelManager::Instance();
  app.Load(R"([{"name": "Bare"}])");
  // Puts an object with neither a slider nor an image in the place of the progress control.
  // Waiting without progress has no need of one, so it logs nothing.
  loading->progressUi = app.Find("Bare");
  loading->ShowPanelWithUndeterminedNow();
  EXPECT_FALSE(loading->progressUi->IsActiveSelf());
  EXPECT_TRUE(loading->animatedWaitUi->IsActiveSelf());
  EXPECT_EQ(app.log.TakeErrors(), "");

  loading->SetProgress(0.5f);
  EXPECT_EQ(loading->Progress(), 0);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("No Progress UI found, please Set UI to Slider or to Image"));
  // The panel is still shown as asked, even though the progress cannot be. The error comes again
  // on this use as well, which the log shows because the earlier one has been taken out.
  loading->ShowPanelWithLoadingNow();
  EXPECT_TRUE(loading->progressUi->IsActiveSelf());
  EXPECT_FALSE(loading->animatedWaitUi->IsActiveSelf());
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("No Progress UI found")) << "Asked again at every use";
}

// Uses the adapter's own defaults: a fill in steps, with a toast and 0.1 s between rows. The time
// is divided so that each check falls clearly between two rows.
TEST_F(Services, ASteppedFillMakesItsRowsATenthOfASecondApartAndCountsThemOnItsToast) {
  const Ref<UiListAdapter> list = SteppedList(std::nullopt);
  FillWithAbc(*list);
  // The call itself makes no row. The first comes with the next frame, so the caller can finish
  // setting up before then.
  EXPECT_EQ(filled, "");

  app.Step();
  EXPECT_EQ(filled, "a");
  ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
  const Ref<InfoNotifItem> toast = InfoNotifItem::ItemList().back();
  EXPECT_EQ(toast->Text(), "Chargement...");
  EXPECT_NEAR(toast->Progress(), 1 / 3.f, 1e-4);
  // 0.05 s after the first row is too early for the second. The next 0.06 s bring it to 0.11, just
  // past the tenth of a second.
  app.StepSeconds(0.05);
  EXPECT_EQ(filled, "a");
  app.StepSeconds(0.06);
  EXPECT_EQ(filled, "ab");
  EXPECT_NEAR(toast->Progress(), 2 / 3.f, 1e-4);
  app.StepSeconds(0.11);
  EXPECT_EQ(filled, "abc");
  EXPECT_EQ(toast->Progress(), 1);
  app.StepSeconds(0.2);
  // The end of the fill comes after the last row and not together with it: first the callback of
  // this fill, then the list's own.
  EXPECT_EQ(filled, "abc.!");
  EXPECT_EQ(list->parentLayout->ChildCount(), 3);
}

TEST_F(Services, ARefillOfTheRowThatTheKeyboardHadGivesTheKeyboardToTheFirstNewRow) {
  // Rows that fade in, as a catalogue's cards, are not there for Tab as they come. A button after the list, as a bar
  // of buttons round the cards, is where the keyboard would go meanwhile.
  Show(R"({"name": "Kept", "active": false,
      "children": [{"name": "Row", "template": "@ui/button", "components": {"CanvasGroup": {"alpha": 0}}}]},
    {"name": "List", "components": {"Rectangle": {}, "ScrollView": {"content": "./Rows"},
      "UiListAdapter": {"scroll": ".", "parentLayout": "./Rows", "prefabs": "../Kept/Row", "showNotification": false}},
      "children": [{"name": "Rows", "components": {"Rectangle": {}, "ColumnGroup": {}}}]},
    {"name": "Bar", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 50]}}})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  // Waits a second after each fill, so all the rows have been made when the test goes on.
  const auto fill = [&](std::vector<char> items) {
    list->PopulateItems(std::move(items), OnNewItemDelegate<char>{});
    app.StepSeconds(1);
  };
  for (const bool byKeyboard : {true, false}) {
    SCOPED_TRACE(byKeyboard ? "by keyboard" : "by pointer");
    fill({'a', 'b'});
    Selection().Select(list->Rows()[1], byKeyboard);
    // The new fill removes the selected row. If the keyboard had it, the first new row takes over.
    // If the pointer did, the selection is not handed on.
    fill({'c', 'd'});
    ASSERT_EQ(list->Rows().size(), 2u);
    EXPECT_EQ(Selection().Selected() == list->Rows()[0], byKeyboard);
    EXPECT_EQ(Selection().WasMadeByKeyboard(), byKeyboard);
  }
  // A list that is only cleared hands nothing to the rows of a later fill.
  Selection().Select(list->Rows()[0], true);
  // The selected row goes, but no fill follows from this call. The keyboard then moves on to the
  // bar, and a later fill must not fetch it back.
  list->ClearList();
  app.StepSeconds(1);
  fill({'e'});
  EXPECT_EQ(Selection().Selected(), app.Find("Bar"));
}

TEST_F(Services, ARefillThatAKeyAskedForGivesTheKeyboardToTheFirstNewRowUnlessAnotherControlIsChosenMeanwhile) {
  // As a level's back arrow, which goes away at the top level, and a dialog's Escape that goes a level up.
  Show(R"({"name": "List", "components": {"Rectangle": {}, "ScrollView": {"content": "./Rows"},
      "UiListAdapter": {"scroll": ".", "parentLayout": "./Rows", "prefabs": "@ui/button", "useCoroutine": true,
                        "delayInstanciate": 0, "showNotification": false}},
      "children": [{"name": "Rows", "components": {"Rectangle": {}, "ColumnGroup": {}}}]},
    {"name": "Up", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerLeft", "size": [200, 50]}}},
    {"name": "Other", "template": "@ui/button", "components": {"Rectangle": {"pin": "LowerRight", "size": [200, 50]}}})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  // The handler below is registered under this object, so it is declared here in the test and
  // stays alive while the button is pressed.
  Object listener;
  bool chooseOther = false;
  app.Find<Button>("Up")->onClick.Add(&listener, [&] {
    list->PopulateItems<char>({'a', 'b'}, OnNewItemDelegate<char>{});
    // Chosen inside the handler, before the fill has made its first row, since the rows come in
    // later frames. The fill has to notice this and leave the keyboard where it is.
    if (chooseOther) Selection().Select(app.Find("Other"), true);
  });
  for (const bool other : {false, true}) {
    chooseOther = other;
    Selection().Select(app.Find("Up"), true);
    user.Press(Key::Enter);
    app.StepSeconds(0.5);
    ASSERT_EQ(list->Rows().size(), 2u);
    EXPECT_EQ(Selection().Selected(), other ? app.Find("Other") : list->Rows()[0]) << other;
    EXPECT_TRUE(Selection().WasMadeByKeyboard());
  }
}

TEST_F(Services, AnEmptySteppedFillEndsTwoFramesLaterAndAFillWithoutDelayMakesARowEachFrame) {
  const Ref<UiListAdapter> list = SteppedList(0);
  std::string events;
  list->onPopulatefinished = [&] { events += "!"; };
  // With no items there is no row to count, so the progress must read 0 and not come from a
  // division by zero. The toast is there as soon as the call returns.
  list->PopulateItems<char>({}, nullptr, [&] { events += "."; });
  ASSERT_EQ(InfoNotifItem::ItemList().size(), 1u);
  const Ref<InfoNotifItem> toast = InfoNotifItem::ItemList().back();
  EXPECT_EQ(toast->Progress(), 0);
  app.Step();
  // The end does not come in the first frame but in the second, so a caller always has at least
  // one frame before the callbacks.
  EXPECT_EQ(events, "");
  app.Step();
  EXPECT_EQ(events, ".!");

  events.clear();
  list->PopulateItems<char>({'a', 'b', 'c'}, [&](char item, const Ref<SceneObject>&) { events += item; });
  for (const char* expected : {"a", "ab", "abc"}) {
    app.Step();
    // One more row for each frame and nothing else: even in the frame of the last row the finish
    // has not been raised yet.
    EXPECT_EQ(events, expected);
  }
}

TEST_F(Services, AFillStopsWithItsListSwitchedOffAndTakesItsToastAwayWhileAFillWithoutToastShowsNone) {
  const Ref<UiListAdapter> list = SteppedList(std::nullopt);
  FillWithAbc(*list);
  app.Step();
  EXPECT_EQ(filled, "a");
  // Switching the component off ends the fill for good. Its toast has to go with it, since nothing
  // would move its progress any further, and neither of the two finishes is raised.
  list->SetEnabled(false);
  app.StepSeconds(1);
  EXPECT_EQ(filled, "a") << "No more rows and no finish";
  EXPECT_TRUE(InfoNotifItem::ItemList().empty()) << "A progress that will not go on is not left on the screen";

  list->SetEnabled(true);
  // The list can be used again after a fill that was cut off, this time without a toast.
  list->showNotification = false;
  filled.clear();
  list->PopulateItems<char>({'x'}, [&](char item, const Ref<SceneObject>&) { filled += item; });
  app.StepSeconds(0.5);
  EXPECT_EQ(filled, "x!");
  EXPECT_TRUE(InfoNotifItem::ItemList().empty());
}

// The content is 300 in a view of 100 in both directions, so each of the nine positions can be
// reached.
TEST_F(Services, TheNineAlignmentsPlaceTheScrollAtCornersSidesAndMiddle) {
  Show(R"({"name": "List", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]},
    "ScrollView": {"content": "./Rows"}, "UiListAdapter": {"scroll": ".", "parentLayout": "./Rows", "prefabs": "@ui/body"}},
    "children": [{"name": "Rows", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 300]}}}]})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  for (int anchor = 0; anchor < 9; ++anchor) {
    list->SetAlignment(static_cast<Alignment>(anchor));
    // The alignments are numbered by row from the top left. Number 5 is the third column of the
    // second row: x = 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5. The y counts down because 1 is the
    // top.
    EXPECT_EQ(list->scroll->NormalizedPosition(), Vec2((anchor % 3) * 0.5f, 1 - (anchor / 3) * 0.5f)) << anchor;
  }
}

// Covers where a new row starts and what scale it gets, then the alignment: the default applies
// after a fill, but after switching the list off and on again only when asked for.
TEST_F(Services, RowsStartWhereTheSpawnPointIsAtTheirOwnScaleAndAnEnableCanPutTheAlignmentBack) {
  Show(R"({"name": "Spawn", "components": {"Rectangle": {"pin": "LowerLeft", "size": [10, 10], "at": [40, 30]}}},
    {"name": "List", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [100, 100]},
    "ScrollView": {"content": "./Rows"}, "UiListAdapter": {"scroll": ".", "parentLayout": "./Rows", "prefabs": "@ui/body",
      "spawnTransform": "#Spawn", "useCoroutine": false, "defaultAlignment": "LowerRight"}},
    "children": [{"name": "Rows", "components": {"Rectangle": {"pin": "MiddleCenter", "size": [300, 300]}}}]})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  // The layout is at half scale and the model row at double. Neither may show in the row's local
  // scale, which has to be 1.
  list->parentLayout->SetLocalScale(Vec3(0.5f));
  const Ref<SceneObject> large = SceneObject::Create("Large");
  large->SetLocalScale(Vec3(2));
  // This form of the call names the object to copy, in place of the list's own prefab, and passes
  // an empty callback.
  list->PopulateItems<int>({1}, large, {});
  ASSERT_EQ(list->parentLayout->ChildCount(), 1);
  const SceneObject& row = list->parentLayout->Child(0);
  EXPECT_EQ(row.LocalScale(), Vec3(1));
  const Vec3 spawn = app.Find("Spawn")->Position();
  EXPECT_NEAR(glm::distance(row.Position(), spawn), 0, 0.01f);
  EXPECT_EQ(list->scroll->NormalizedPosition(), Vec2(1, 0));

  // Moves away from the default so that the two enables below can be told apart: the first keeps
  // this corner, the second goes back to LowerRight, which is (1, 0).
  list->SetAlignment(Alignment::UpperLeft);
  list->SetEnabled(false);
  list->SetEnabled(true);
  EXPECT_EQ(list->scroll->NormalizedPosition(), Vec2(0, 1)) << "Left as it was";
  list->restoreAlignmentOnEnable = true;
  list->SetEnabled(false);
  list->SetEnabled(true);
  EXPECT_EQ(list->scroll->NormalizedPosition(), Vec2(1, 0));
}

TEST_F(Services, ASteppedFillKeepsItsItemsWhenTheCallersListChanges) {
  Show(R"({"name": "List", "template": "@ui/scroll_list",
           "components": {"UiListAdapter": {"prefabs": "@ui/body", "useCoroutine": true}}})");
  std::vector<char> items{'a', 'b', 'c'};
  std::string filled;
  app.Find<UiListAdapter>("List")->PopulateItems(items, [&](char item, const Ref<SceneObject>&) { filled += item; });
  // Changed before the first frame and so before the first row. The fill has to work on its own
  // copy of the items, because it reads them long after the call has returned.
  items.assign(3, 'x');
  app.StepSeconds(1);
  EXPECT_EQ(filled, "abc");
}

TEST_F(Services, AnImmediateFillEndsInsideTheCallUnlessARowRefillsTheList) {
  Show(R"({"name": "List", "template": "@ui/scroll_list",
           "components": {"UiListAdapter": {"prefabs": "@ui/body", "useCoroutine": false}}})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  std::string events;
  list->onPopulatefinished = [&] { events += "!"; };
  const auto note = [&](char item, const Ref<SceneObject>&) { events += item; };
  // The callback of the first row fills the list again while the outer fill is still running. The
  // outer one must stop there: 'b' gets no row, and neither its callback nor its finish is raised.
  list->PopulateItems<char>(
      {'a', 'b'}, [&](char, const Ref<SceneObject>&) { list->PopulateItems<char>({'x', 'y'}, note); },
      [&] { events += "stale"; });
  list->AddItems<char>({'z'}, list->prefabs, note, [&] { events += "."; });
  // "xy!" comes from the inner fill, which has no callback of its own for the end. "z.!" comes
  // from the rows added after it, which raise both.
  EXPECT_EQ(events, "xy!z.!");
  app.Step();
  // x, y and z. The row of the abandoned fill is gone after one frame.
  EXPECT_EQ(list->parentLayout->ChildCount(), 3);
}

TEST_F(Services, AddedRowsFollowTheFilledOnesAndAClearRemovesBothButNoOtherRow) {
  Show(R"({"name": "List", "template": "@ui/scroll_list",
           "components": {"UiListAdapter": {"prefabs": "@ui/body", "useCoroutine": false}}})");
  const Ref<UiListAdapter> list = app.Find<UiListAdapter>("List");
  const auto name = [](char item, const Ref<SceneObject>& row) { row->name = std::string(1, item); };
  list->PopulateItems<char>({'a', 'b'}, name);
  list->AddItems<char>({'c'}, list->prefabs, name);
  // A child that the list did not make. The clear goes by the rows that the adapter made itself
  // and not by everything under the layout, so this one stays.
  const Ref<SceneObject> foreign = SceneObject::Create("own");
  foreign->SetParent(list->parentLayout);
  std::string rows;
  for (const Ref<SceneObject>& row : list->parentLayout->Children()) rows += row->name;
  EXPECT_EQ(rows, "abcown");
  list->ClearList();
  app.Step();
  ASSERT_EQ(list->parentLayout->ChildCount(), 1);
  EXPECT_EQ(list->parentLayout->Children()[0], foreign);
}

TEST_F(Services, TheLanguageDialogNamesEachLanguageInItsOwnWords) {
  Show(R"({"name": "Chooser", "template": "@ui/language_chooser"})");
  user.Click("Chooser/Open");
  app.StepSeconds(0.5);
  user.Click("Français");
  EXPECT_EQ(Localization().CurrentLanguageCode(), "fr");
  // Still "English" after the switch to French, because each name is written in its own language.
  // The close button, by contrast, is already found as "Fermer".
  EXPECT_TRUE(user.Sees("English"));
  user.Click("Fermer");
  app.StepSeconds(0.5);
  EXPECT_FALSE(user.Sees("English"));
}

// The dialog is closed halfway through opening. The fade out must start from the alpha reached so
// far and still take the full fade time, not a share of it.
TEST_F(Services, TheLanguageDialogClosedAsItOpensFadesOutOverTheWholeFadeTime) {
  Show(R"({"name": "Chooser", "template": "@ui/language_chooser"})");
  const Ref<DialogLanguageParameters> chooser = app.Find<DialogLanguageParameters>("Chooser");
  const Ref<CanvasGroup> dialog = chooser->dialogCanvas;
  chooser->dialogFadeTime = 1;
  chooser->ShowDialog();
  app.StepSeconds(0.5);
  const float opened = dialog->Alpha();
  ASSERT_GT(opened, 0.3f);
  ASSERT_LT(opened, 0.7f);
  chooser->CloseDialog();
  app.StepSeconds(0.75);
  // After 0.75 of the 1 s a quarter of the starting alpha is left, for example 0.125 from 0.5. A
  // fade that took less time for its shorter way would be over by now.
  EXPECT_NEAR(dialog->Alpha(), opened / 4, 0.05);
  EXPECT_TRUE(dialog->Owner().IsActiveSelf());
  app.StepSeconds(0.35);
  EXPECT_EQ(dialog->Alpha(), 0);
  EXPECT_FALSE(dialog->Owner().IsActiveSelf());
}

// The toggles name their language in different ways: by its English name, by a code with a region,
// and by a name that no installed language has. "fr-CA" has to match the plain French.
TEST_F(Services, ALanguageToggleIsOnExactlyWhileItsLanguageIsCurrent) {
  Show(R"({"name": "Row", "components": {"Rectangle": {}, "ColumnGroup": {}}, "children": [
    {"name": "En", "template": "@ui/toggle", "components": {"uiToggleLanguage": {"langueName": "English"}}},
    {"name": "Fr", "template": "@ui/toggle", "components": {"uiToggleLanguage": {"langueName": "fr-CA"}}},
    {"name": "Xx", "template": "@ui/toggle", "components": {"uiToggleLanguage": {"langueName": "Klingon"}}}]})");
  const auto isOn = [&](const char* name) { return app.Find<Toggle>(name)->IsOn(); };
  // The second click on the same toggle must not turn it off, and a click on the unknown language
  // must change neither the language nor the toggles.
  for (const char* clicked : {"Fr", "Fr", "Xx"}) {
    user.Click(clicked);
    EXPECT_TRUE(isOn("Fr") && !isOn("En") && !isOn("Xx")) << clicked;
  }
}

// Looks 1, 5 and 9 seconds after the start, which catches each text well away from the moment of
// change. The second label ignores both languages, whatever the case of the letters, so it has
// nothing to cycle through and keeps its text.
TEST_F(Services, TheInvitationCyclesThroughTheLanguagesThatAreNotIgnored) {
  Show(R"({"name": "All", "template": "@ui/body", "components": {"uiAvailableLanguagesText": {}}},
          {"name": "None", "components": {"Label": {"text": "Unchanged"},
            "uiAvailableLanguagesText": {"ignoreLanguage": ["ENGLISH", "français"]}}})");
  for (const char* expected : {"Change language", "Changer de langue", "Change language"}) {
    app.StepSeconds(1);
    EXPECT_EQ(app.Find<Label>("All")->Text(), expected);
    app.StepSeconds(3);
  }
  EXPECT_EQ(app.Find<Label>("None")->Text(), "Unchanged");
}

}  // namespace
}  // namespace veltora
