/*
 * Runs a store of project files and its dialog against real files in the test app's persistent
 * folder. The store turns a data set of three variables into text, encrypts it if asked and writes
 * one file per project; opening goes the other way and sets the variables. A typical test saves,
 * gives the variables other values and opens again, so that a match can only have come from the
 * file. Dialog tests show the window, type or click, let half a second pass and then look at the
 * store, the disk and the log. The store remembers a current project, which decides the row chosen
 * when the dialog is shown.
 */
#include <gmock/gmock.h>

#include "data/collections/string_float_dictionary_variable.h"
#include "data/snapshots/data_sets.h"
#include "data/variables/variables.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/culture.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/label.h"
#include "kit/security/crytography_tools.h"
#include "support/plain_disk.h"
#include "support/shared_documents.h"
#include "support/test_user.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/projects/file_dialog.h"
#include "widgets/projects/simple_file_manager.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A store of snapshots of one number, encrypted, and its dialog, on the sample's services.
class ProjectFilesTest : public testing::Test {
 protected:
  // Builds the whole setting before each test: the installation first, then the row template that
  // the scene's list refers to as @row, then the scene. The window starts inactive, so a test that
  // needs the dialog has to call Reopen first.
  ProjectFilesTest() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    Localization().SetCurrentLanguage("en");
    app.Write("row.template.json", R"({"name": "Row", "template": "@ui/toggle",
      "components": {"VeltoraSimpleFileDialogItem": {"titleText": "#Caption", "toogle": "."}}})");
    app.Load(
        R"({"assets": {"count": {"type": "IntVariable"}, "ratio": {"type": "FloatVariable"},
        "weights": {"type": "StringFloatDictionaryVariable"},
        "plan": {"type": "SerializableDataSet", "data": ["@#count", "@#ratio", "@#weights"]}},
      "objects": [{"template": "@ui/services"},
        {"name": "Store", "components": {"VeltoraDataSetFileManager": {"baseDirectory": "Projects",
          "fileExtension": "proj", "encryptData": true, "encryptionKey": "sample key", "dataSet": "@#plan"}}},
        {"template": "@ui/screen", "children": [{"name": "Window", "active": false, "template": "@ui/card",
          "components": {"CanvasGroup": {}, "Rectangle": {"pin": "MiddleCenter", "size": [500, 600]},
            "ToggleGroup": {"allowSwitchOff": true},
            "VeltoraSimpleFileDialogBehaviour": {"aFileManager": "#Store", "windowFrame": ".", "listAdapter": "#List",
              "tGroup": ".", "noFiles": "#Empty", "btnSave": "#Save", "btnOpen": "#Open", "btnDelete": "#Delete",
              "btnShare": "#Share", "inputField": "#Name"}},
          "children": [
            {"name": "Name", "template": "@ui/field"},
            {"name": "Empty", "template": "@ui/caption", "components": {"Label": {"text": "No projects"}}},
            {"name": "List", "template": "@ui/scroll_list", "components": {"LayoutElement": {"size": [-1, 300]},
              "UiListAdapter": {"prefabs": "@row", "useCoroutine": false}}},
            {"name": "Save", "template": "@ui/button", "components": {"Button": {"onClick": {"target": "#Window", "call": "SaveAndClose"}}}},
            {"name": "Open", "template": "@ui/button", "components": {"Button": {"onClick": {"target": "#Window", "call": "UserCommandOpen"}}}},
            {"name": "Delete", "template": "@ui/button", "components": {"Button": {"onClick": {"target": "#Window", "call": "UserCommandDelete"}}}},
            {"name": "Share", "template": "@ui/button"}]}]}]})");
    app.Step();
    store = app.Find<VeltoraDataSetFileManager>("Store");
    dialog = app.Find<VeltoraSimpleFileDialogBehaviour>("Window");
    // The positions follow the order of the plan's data list in the scene above; reordering that
    // list would break these casts.
    count = store->dataSet->data.at(0).As<IntVariable>();
    ratio = store->dataSet->data.at(1).As<FloatVariable>();
    weights = store->dataSet->data.at(2).As<StringFloatDictionaryVariable>();
  }

  // Shows the dialog and gives it time to appear. Tests also call it after changing files behind
  // the dialog's back, to have the rows built from what is on disk now.
  void Reopen() {
    dialog->Show();
    app.StepSeconds(0.5);
  }
  bool Usable(std::string_view button) { return app.Find<Button>("Window/" + std::string(button))->Interactable(); }
  // Puts the path together without asking the store, so that a wrong path from the store can't
  // hide itself. The name needs its extension.
  Path File(std::string_view name) { return PersistentFolder() / "Projects" / name; }

  TestApp app;
  // Built from app, so it has to be declared after it.
  TestUser user{app};
  Ref<VeltoraDataSetFileManager> store;
  Ref<VeltoraSimpleFileDialogBehaviour> dialog;
  Ref<IntVariable> count;
  Ref<FloatVariable> ratio;
  Ref<StringFloatDictionaryVariable> weights;
};

TEST_F(ProjectFilesTest, AnEncryptedProjectReadsBackOnlyWithItsKeyAndBothNamesReachOneFile) {
  count->SetValue(7);
  store->SaveCurrentProject("plan");
  // The serialized plan names its variables, so finding "count" would mean that the file was
  // written as plain text.
  EXPECT_THAT(ReadFile(File("plan.proj")), testing::Not(HasSubstr("count")));
  // Any value but 7 will do: it shows that the next check reads what was saved and not what was
  // left in memory.
  count->SetValue(1);
  store->OpenAndProcess("plan.proj");
  EXPECT_EQ(count->Value(), 7);
  EXPECT_EQ(store->GetFullpathFor("plan"), store->GetFullpathFor("plan.proj"));
  store->encryptionKey.ConstantValue = "another";
  // The wrong key has to end in an exception and not in garbled text that a caller might go on to
  // parse.
  EXPECT_THROW(store->OpenFileAsText("plan"), std::exception);
}

TEST_F(ProjectFilesTest, AProjectKeepsItsNumbersWhenTheDeviceThatOpensItSpeaksAnotherLanguage) {
  // Saved, then opened after the device's language changed, or on the device that it was shared with.
  const std::pair<const char*, const char*> moves[] = {{"fr-FR", "en-US"}, {"en-US", "fr-FR"}, {"sv-SE", "en-US"}};
  for (const auto& [saving, opening] : moves) {
    SetCurrentCulture(saving);
    count->SetValue(-1234);
    ratio->SetValue(1.5f);
    weights->Add("front", -0.25f);
    store->SaveCurrentProject("plan");
    SetCurrentCulture(opening);
    count->SetValue(0);
    ratio->SetValue(0);
    weights->ResetDefault();
    store->OpenAndProcess("plan");
    EXPECT_EQ(count->Value(), -1234) << saving << " to " << opening;
    // 1.5 and -0.25 are exact in binary, so these comparisons need no tolerance.
    EXPECT_EQ(ratio->Value(), 1.5f) << saving << " to " << opening;
    EXPECT_TRUE(weights->HasKey("front") && weights->Get("front") == -0.25f) << saving << " to " << opening;
  }
  // One written with its numbers as text, in the language of the device that opens it, reads as before.
  SetCurrentCulture("fr-FR");
  store->Save("older",
              R"({"count": {"name": "count", "type": "IntVariable", "value": "-7"},
                  "ratio": {"name": "ratio", "type": "FloatVariable", "value": "2,5"}})",
              true);
  store->OpenAndProcess("older");
  EXPECT_EQ(count->Value(), -7);
  // Under French the comma is the decimal separator, so "2,5" is two and a half. The file also
  // lacks the weights, which must not stop the rest from being read.
  EXPECT_EQ(ratio->Value(), 2.5f);
}

TEST_F(ProjectFilesTest, ANameTypedComposedOrDecomposedIsOneProjectWhicheverFormItsFileHas) {
  // Both show the same word. The first holds ë as one code point, the second as an e followed by a
  // combining diaeresis, so their bytes differ.
  const std::string composed = "Zo\u00EB";
  const std::string decomposed = "Zoe\u0308";
  count->SetValue(1);
  store->SaveCurrentProject(decomposed);
  count->SetValue(2);
  store->SaveCurrentProject(composed);
  ASSERT_TRUE(store->GetAllFiles());
  // The second save has to find the file of the first under the other spelling; a comparison by
  // bytes would leave two projects that look alike.
  EXPECT_EQ(store->GetAllFiles()->size(), 1);
  count->SetValue(0);
  store->OpenAndProcess(decomposed);
  EXPECT_EQ(count->Value(), 2);

  // Named decomposed on another system and copied here.
  std::filesystem::rename(File(composed + ".proj"), File(decomposed + ".proj"));
  EXPECT_TRUE(store->IsFileExits(composed));
  // The rename took its source by the composed name although the first save used the decomposed
  // one. From here on the store has to answer with the form that is really on disk, not with the
  // form asked for.
  EXPECT_EQ(store->GetFullpathFor(composed), File(decomposed + ".proj"));
  count->SetValue(0);
  store->OpenAndProcess(composed);
  EXPECT_EQ(count->Value(), 2);
  Reopen();
  ASSERT_EQ(dialog->Rows().size(), 1);
  EXPECT_TRUE(dialog->Rows().front()->State()) << "The project open is the one chosen";
  count->SetValue(3);
  store->SaveCurrentProject(composed);
  // Saving again goes to the decomposed file instead of adding a composed one beside it.
  EXPECT_EQ(store->GetAllFiles()->size(), 1);
  store->DeleteProject(composed);
  EXPECT_TRUE(store->GetAllFiles()->empty());
  EXPECT_EQ(store->CurrentProjectName(), "");
}

TEST_F(ProjectFilesTest, ANameThatTheDiskRefusesIsSavedInItsPortableFormAndStaysTheSameProject) {
  // While this object is alive the disk refuses some names, as the count of refusals below
  // confirms.
  const PlainDisk stick(app.Home());
  count->SetValue(4);
  store->SaveCurrentProject("Kitchen: v2");
  // Without a refusal the file would have been written under the name as given and the test would
  // prove nothing about the fallback.
  EXPECT_GT(stick.Refused(), 0);
  // The colon becomes an underscore, but callers go on using the name with the colon, and the
  // store has to lead them to this file each time.
  EXPECT_TRUE(FileExists(File("Kitchen_ v2.proj")));
  EXPECT_TRUE(store->IsFileExits("Kitchen: v2"));
  count->SetValue(5);
  store->SaveCurrentProject("Kitchen: v2");
  EXPECT_EQ(store->GetAllFiles()->size(), 1);
  count->SetValue(0);
  store->OpenAndProcess("Kitchen: v2");
  EXPECT_EQ(count->Value(), 5);
  store->DeleteProject("Kitchen: v2");
  EXPECT_TRUE(store->GetAllFiles()->empty());
}

TEST_F(ProjectFilesTest, WhereTheDiskTakesANameAProjectOfItsPortableFormIsAnotherProject) {
  count->SetValue(4);
  store->SaveCurrentProject("Kitchen_ v2");
  // The counterpart of the test before: this disk accepts the colon, so a file with the underscore
  // must not be taken for the project asked about.
  EXPECT_FALSE(store->IsFileExits("Kitchen: v2"));
  count->SetValue(5);
  store->SaveCurrentProject("Kitchen: v2");
  EXPECT_EQ(store->GetAllFiles()->size(), 2);
  store->OpenAndProcess("Kitchen_ v2");
  EXPECT_EQ(count->Value(), 4);
  store->DeleteProject("Kitchen: v2");
  // The second call finds its own file already gone. It must not fall back to the portable form,
  // which here belongs to another project.
  store->DeleteProject("Kitchen: v2");
  EXPECT_TRUE(FileExists(File("Kitchen_ v2.proj")));
  EXPECT_EQ(ListFiles(PersistentFolder() / "Projects").size(), 1) << "No trial of the name is left behind";
}

TEST_F(ProjectFilesTest, AFileIsKeptUnlessReplacingIsAskedForAndReadsAsItsCipherWithoutEncryption) {
  // No folder gives no list at all, which differs from the empty list that a folder without
  // projects gives.
  EXPECT_FALSE(store->GetAllFiles()) << "No folder yet";
  EXPECT_FALSE(store->OpenFileAsText("draft"));
  store->Save("draft", "one", false);
  // The last argument permits replacing. Without it an existing file stays as it is, so "one" is
  // read back.
  store->Save("draft", "two", false);
  EXPECT_EQ(store->OpenFileAsText("draft"), "one");
  store->Save("draft", "two", true);
  EXPECT_EQ(store->OpenFileAsText("draft"), "two");
  // The length is given because a string made from the literal alone would end at its leading null
  // and be empty.
  store->SaveBytes("raw", std::string("\0\1", 2), true);
  EXPECT_EQ(store->OpenFileAsBytes("raw"), std::string("\0\1", 2));

  store->encryptData.ConstantValue = false;
  // The setting governs reading as well: with it off the stored cipher text comes back untouched,
  // equal to what the tool makes of "two" with the same key.
  EXPECT_EQ(store->OpenFileAsText("draft"), CrytographyTools::EncryptTDES("two", "sample key", true));
  EXPECT_NE(store->OpenFileAsBytes("raw"), std::string("\0\1", 2));
  ASSERT_TRUE(store->GetAllFiles());
  EXPECT_EQ(store->GetAllFiles()->size(), 2);
}

TEST_F(ProjectFilesTest, OpeningWithNoRowChosenOnlyClosesTheDialog) {
  count->SetValue(2);
  // Save writes the file without making it the current project. SaveCurrentProject would do both,
  // and the dialog would then open with a row chosen.
  store->Save("plan", store->dataSet->Serialize().Write(), true);
  Reopen();
  EXPECT_EQ(app.Find<InputField>("Window/Name")->Text(), "");
  EXPECT_FALSE(Usable("Save"));
  EXPECT_FALSE(Usable("Open"));
  count->SetValue(6);
  // Called directly because the button can't be used without a chosen row. The count stays 6,
  // where reading the file would have made it 2.
  dialog->UserCommandOpen();
  app.StepSeconds(0.5);
  EXPECT_FALSE(dialog->Owner().IsActiveSelf());
  EXPECT_EQ(count->Value(), 6);
}

TEST_F(ProjectFilesTest, NamesWithASeparatorOrANullAreRefused) {
  for (const std::string& name :
       std::vector<std::string>{"../escape", "sub/plan", "back\\slash", std::string("nul\0l", 5)}) {
    store->SaveCurrentProject(name);
    EXPECT_FALSE(store->GetFullpathFor(name)) << name;
  }
  app.log.TakeErrors();
  // The names are turned down before anything is created, so not even the store's folder appears.
  EXPECT_FALSE(FolderExists(PersistentFolder() / "Projects"));
  Reopen();
  user.Fill("Name", "a/b");
  EXPECT_FALSE(Usable("Save"));
}

TEST_F(ProjectFilesTest, TheDialogAsksBeforeATypedNameReplacesAProjectWithOrWithoutItsExtension) {
  Reopen();
  EXPECT_TRUE(app.Find("Window/Empty")->IsActiveSelf());
  count->SetValue(3);
  user.Fill("Name", "plan");
  user.Click("Save");
  // No file has this name yet, so the save goes through without a question.
  app.StepSeconds(0.5);
  EXPECT_TRUE(FileExists(File("plan.proj")));

  count->SetValue(4);
  Reopen();
  EXPECT_FALSE(app.Find("Window/Empty")->IsActiveSelf());
  // Typed with its extension the name reaches the same file, so it has to raise the question just
  // as "plan" would.
  user.Fill("Name", "plan.proj");
  user.Click("Save");
  user.WaitToSee("Attention");
  user.Click("Non");
  app.StepSeconds(0.5);
  store->OpenAndProcess("plan");
  // Declining left the file with 3, although the variable stood at 4 when Save was clicked.
  EXPECT_EQ(count->Value(), 3);

  count->SetValue(5);
  // Declining keeps the dialog open with the name still typed, so Save can be clicked again
  // without reopening.
  user.Click("Save");
  user.WaitToSee("Attention");
  user.Click("Oui");
  app.StepSeconds(0.5);
  store->OpenAndProcess("plan");
  EXPECT_EQ(count->Value(), 5);
}

TEST_F(ProjectFilesTest, TheReplaceQuestionIsInTheDialogsOwnWordsWithTheNameAsTyped) {
  // A term without a text shows as written; the name is also a term of the installation, which it must not become.
  dialog->replaceTitle = LocalizedString::Term("Replace?");
  dialog->replaceQuestion = LocalizedString::Term("Replace {name} with this project?");
  dialog->replaceYes = {"Yes"};
  dialog->replaceNo = {"No"};
  // Saved beforehand so that typing the name raises the question; the 9 set afterwards shows
  // whether Yes really replaced the file.
  store->SaveCurrentProject("ERROR");
  count->SetValue(9);
  Reopen();
  user.Fill("Name", "ERROR");
  user.Click("Save");
  user.WaitToSee("Replace ERROR with this project?");
  EXPECT_TRUE(user.Sees("Replace?"));
  user.Click("Yes");
  app.StepSeconds(0.5);
  count->SetValue(0);
  store->OpenAndProcess("ERROR");
  EXPECT_EQ(count->Value(), 9);
}

TEST_F(ProjectFilesTest, AChosenRowSavesUnaskedAndSeveralRowsAreDeletedTogether) {
  for (const char* name : {"alpha", "beta", "gamma"}) store->SaveCurrentProject(name);
  Reopen();
  ASSERT_EQ(dialog->Rows().size(), 3);
  // Each save makes its project the current one, so the last of the three, gamma, is chosen.
  EXPECT_TRUE(dialog->Rows()[2]->State());  // The current project.
  user.Click("alpha");
  count->SetValue(9);
  user.Click("Save");
  app.StepSeconds(0.5);
  // Choosing the row already says which project to replace, so the question is kept for typed
  // names.
  EXPECT_FALSE(user.Sees("Attention"));
  EXPECT_EQ(store->CurrentProjectName(), "alpha");

  Reopen();
  dialog->ShowMultiSelectionMode();
  // Alpha is chosen from the start as the current project, so this click makes two rows. Opening
  // and sharing by button need fewer, while deleting takes them all.
  user.Click("beta");
  EXPECT_FALSE(Usable("Open"));
  EXPECT_FALSE(Usable("Share"));
  EXPECT_TRUE(Usable("Delete"));
  user.Click("Delete");
  app.StepSeconds(0.5);
  EXPECT_THAT(ListFiles(PersistentFolder() / "Projects"), ElementsAre(File("gamma.proj")));
  // Alpha was current and is now deleted, so the store must forget its name.
  EXPECT_EQ(store->CurrentProjectName(), "");
}

TEST_F(ProjectFilesTest, SharingHandsOnEveryChosenProjectInListOrderAndKeepsTheDialogOpen) {
  const std::shared_ptr<SharedDocuments> sheet = SharedDocuments::Register();
  for (const char* name : {"alpha", "beta", "gamma"}) store->SaveCurrentProject(name);
  Reopen();
  dialog->ShowMultiSelectionMode();
  // Gamma is already chosen, being current, and alpha joins it second. The order of choosing is
  // thus the reverse of the list's, which is the order expected below.
  user.Click("alpha");
  ASSERT_TRUE(dialog->Rows()[0]->State() && dialog->Rows()[2]->State());
  // Called directly, since the Share button is not usable with two rows chosen.
  dialog->UserCommandShare();
  app.StepSeconds(0.5);
  EXPECT_THAT(sheet->shared, ElementsAre(File("alpha.proj").string(), File("gamma.proj").string()));
  EXPECT_TRUE(app.Find("Window")->IsActiveSelf());
  // An alpha of 1 shows that the dialog isn't fading out while it is still active.
  EXPECT_EQ(app.Find<CanvasGroup>("Window")->Alpha(), 1);
}

TEST_F(ProjectFilesTest, ALongPressOnARowLetsSeveralRowsBeChosen) {
  for (const char* name : {"alpha", "beta"}) store->SaveCurrentProject(name);
  Reopen();
  ASSERT_EQ(dialog->Rows().size(), 2);
  dialog->Rows()[0]->OnLongPress();
  // Beta is chosen as the current project. Without the long press, choosing alpha here would have
  // switched beta off.
  dialog->Rows()[0]->SetState(true);
  EXPECT_TRUE(dialog->Rows()[0]->State() && dialog->Rows()[1]->State());
  EXPECT_FALSE(Usable("Open"));
  EXPECT_TRUE(Usable("Delete"));
}

TEST(ProjectRow, ShowsItsNameOnBothLabelsAndItsDeleteButtonOnlyWithSomewhereToSendIt) {
  TestApp app;
  app.Load(R"([{"name": "Row", "components": {"Toggle": {}, "VeltoraSimpleFileDialogItem": {"titleText": "./Plain",
      "titleTextTM": "./Rich", "toogle": ".", "deleteNode": "./Bin"}},
    "children": [{"name": "Plain", "components": {"Label": {}}}, {"name": "Rich", "components": {"RichLabel": {}}},
                 {"name": "Bin"}]}])");
  const auto row = app.Find<VeltoraSimpleFileDialogItem>("Row");
  std::string heard;
  // Makes a callback that appends its label and the row's name to `heard`, so one string shows
  // which callbacks ran and in what order.
  const auto note = [&](std::string_view what) {
    return
        [&heard, what](VeltoraSimpleFileDialogItem& item) { heard += fmt::format("{} {} ", what, item.ProjectName()); };
  };
  row->Init("plan", note("state"), note("long"), {}, nullptr);
  EXPECT_EQ(app.Find<Label>("Row/Plain")->Text(), "plan");
  EXPECT_EQ(app.Find<RichLabel>("Row/Rich")->Text(), "plan");
  EXPECT_FALSE(app.Find("Row/Bin")->IsActiveSelf());
  // No delete callback was given, so this press has to pass without a call and without a trace in
  // `heard`.
  row->OnDeletePress();
  row->OnLongPress();
  row->SetState(true);
  EXPECT_EQ(heard, "long plan state plan ");
  // A second Init replaces the name and all callbacks. The long press below then finds none and
  // stays silent, where the old one would have written "long draft".
  row->Init("draft", {}, {}, note("delete"), nullptr);
  EXPECT_TRUE(app.Find("Row/Bin")->IsActiveSelf());
  heard.clear();
  row->OnLongPress();
  row->OnDeletePress();
  EXPECT_EQ(heard, "delete draft ");
}

TEST_F(ProjectFilesTest, ASaveOrOpenThatFailsSaysSoKeepsTheDialogAndChangesNothing) {
  count->SetValue(3);
  store->SaveCurrentProject("plan");
  // The raw bytes on disk, kept so that a damaged copy can be made from them later.
  const std::string saved = ReadFile(File("plan.proj"));
  // What stands in the way of a file is as final as a full disk.
  CreateFolder(File("blocked.proj"));
  Reopen();
  user.Fill("Name", "blocked");
  user.Click("Save");
  // The folder in the way isn't taken for an existing project: the failure is reported straight
  // away, with no question about replacing.
  user.WaitToSee("Le projet n’a pas pu être enregistré.");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("blocked.proj"));
  EXPECT_TRUE(app.Find("Window")->IsActiveSelf());
  // The current project changes only once a save has succeeded.
  EXPECT_EQ(store->CurrentProjectName(), "plan");
  user.Click("OK");

  // A store with nothing to save says so as well.
  const Ref<SerializableDataSet> plan = store->dataSet;
  store->dataSet = nullptr;
  // Gives the message just dismissed time to go, so that the wait below can't be satisfied by the
  // old one.
  app.StepSeconds(0.5);
  user.Fill("Name", "empty");
  user.Click("Save");
  user.WaitToSee("Le projet n’a pas pu être enregistré.");
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("empty"));
  EXPECT_FALSE(FileExists(File("empty.proj")));
  EXPECT_EQ(store->CurrentProjectName(), "plan");
  user.Click("OK");
  // Put back, or the open below would have no data set to read into.
  store->dataSet = plan;

  // As a crash in the middle of a copy from elsewhere leaves it.
  WriteFile(File("plan.proj"), saved.substr(0, saved.size() / 2));
  count->SetValue(8);
  Reopen();  // With the current project chosen.
  user.Click("Open");
  user.WaitToSee("Le projet n’a pas pu être ouvert.");
  EXPECT_NE(app.log.TakeErrors(), "");
  // Neither the 3 from the file nor a half-read value: a failed open leaves the variables as they
  // were.
  EXPECT_EQ(count->Value(), 8);
  EXPECT_TRUE(app.Find("Window")->IsActiveSelf());
}

TEST_F(ProjectFilesTest, TheStoreMakesItsFolderListsOnlyItsOwnFilesAndReplacesAFileWhole) {
  // Two levels, neither of which exists yet, so the first save has to create both.
  store->baseDirectory.ConstantValue = "Saved/Plans";
  store->encryptionKey.ConstantValue = "";  // Encryption asks for a key as well.
  store->Save("long", "0123456789", true);
  const Path folder = PersistentFolder() / "Saved" / "Plans";
  EXPECT_TRUE(app.log.Contains("fullPath : " + (folder / "long.proj").string()));
  EXPECT_EQ(ReadFile(folder / "long.proj"), "0123456789");
  store->Save("long", "xy", true);
  // The new text is shorter on purpose: writing over the old file without cutting it would leave
  // "xy23456789".
  EXPECT_EQ(ReadFile(folder / "long.proj"), "xy");
  // The extension is matched by case, so ".PROJ" counts as part of the name and the real extension
  // is added after it.
  EXPECT_EQ(store->GetFullpathFor("long.PROJ"), folder / "long.PROJ.proj");

  store->encryptionKey.ConstantValue = "k";
  EXPECT_THROW(store->OpenFileAsText("long"), std::exception) << "A plain file read with encryption on";
  store->SaveBytes("bin", "abc", true);
  EXPECT_EQ(ReadFile(folder / "bin.proj"), CrytographyTools::EncryptTDESBytes("abc", "k", true));
  // Three near misses for the listing: another extension, an extension that merely begins with the
  // right one, and a folder with the right one.
  WriteFile(folder / "other.txt", "x");
  WriteFile(folder / "near.projx", "x");
  CreateFolder(folder / "folder.proj");
  std::vector<std::string> names;
  for (const Path& file : store->GetAllFiles().value_or(std::vector<Path>{})) names.push_back(file.filename());
  // Sorted here so that the test doesn't depend on the order in which the store lists files.
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("bin.proj", "long.proj"));
  // Deleting a project that doesn't exist is no error, and it leaves the others alone.
  store->DeleteFile("missing");
  EXPECT_TRUE(store->IsFileExits("bin.proj"));
}

TEST_F(ProjectFilesTest, LeavingMultipleSelectionRegroupsTheRowsAndARowsDeleteButtonRefreshesTheOpenDialog) {
  for (const char* name : {"alpha", "beta"}) store->SaveCurrentProject(name);
  Reopen();
  ASSERT_EQ(dialog->Rows().size(), 2);
  EXPECT_EQ(app.Find<InputField>("Window/Name")->Text(), "beta");
  EXPECT_TRUE(Usable("Save") && Usable("Open"));
  dialog->ShowMultiSelectionMode();
  dialog->SetAllItemState(true);
  EXPECT_TRUE(dialog->Rows()[0]->State() && dialog->Rows()[1]->State());
  EXPECT_FALSE(Usable("Open"));
  dialog->HideMultiSelectionMode();
  // Leaving the mode clears every choice, including the current project's, since the group could
  // not hold two chosen rows.
  EXPECT_FALSE(dialog->Rows()[0]->State() || dialog->Rows()[1]->State());
  EXPECT_FALSE(Usable("Delete"));
  dialog->Rows()[0]->SetState(true);
  dialog->Rows()[1]->SetState(true);
  EXPECT_FALSE(dialog->Rows()[0]->State()) << "Back in the group, one row at a time";

  dialog->Rows()[0]->OnDeletePress();
  // One frame is enough for the list to be rebuilt. The rows are then asked for again, because the
  // old list no longer holds.
  app.Step();
  ASSERT_EQ(dialog->Rows().size(), 1);
  EXPECT_EQ(dialog->Rows()[0]->ProjectName(), "beta");
  dialog->Rows()[0]->OnDeletePress();
  app.Step();
  EXPECT_TRUE(dialog->Rows().empty());
  EXPECT_TRUE(app.Find("Window/Empty")->IsActiveSelf());
  EXPECT_TRUE(app.Find("Window")->IsActiveSelf());
  // Beta was the current project, so deleting it by its row's button clears the name as well.
  EXPECT_EQ(store->CurrentProjectName(), "");
}

TEST_F(ProjectFilesTest, TextsBytesAndNamesOfAnyScriptAndSizeReadBackAsSaved) {
  // Holds each of the 256 byte values once, so a null, a line break or an invalid UTF-8 sequence
  // that was changed on the way would show.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // An empty text, one with characters of two to four bytes, and a long one whose last character
  // takes two bytes and would be lost if sizes were counted in characters.
  const std::vector<std::string> texts{"", "l'été 中文 🙂", std::string(100000, 'x') + "ß"};
  for (const bool encrypted : {true, false}) {
    store->encryptData.ConstantValue = encrypted;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      store->Save("text" + std::to_string(i), texts[i], true);
      EXPECT_EQ(store->OpenFileAsText("text" + std::to_string(i)), texts[i]) << encrypted << i;
    }
    for (const std::string& raw : {std::string(), bytes}) {
      store->SaveBytes("raw", raw, true);
      EXPECT_EQ(store->OpenFileAsBytes("raw"), raw) << encrypted << raw.size();
    }
  }

  const std::string name = "Maison d'été 中";
  count->SetValue(4);
  store->SaveCurrentProject(name);
  // The é takes two bytes, so the name has 252 and would still fit the usual limit of 255; the
  // five of ".proj" bring it to 257.
  EXPECT_THROW(store->SaveCurrentProject(std::string(250, 'e') + "é"), std::exception) << "Longer than a file name";
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("with its extension it is longer than a file's name may be"));
  // The refused name doesn't become current, so the dialog below still opens with the earlier
  // project chosen.
  EXPECT_EQ(store->CurrentProjectName(), name);
  Reopen();
  const auto row = std::ranges::find(dialog->Rows(), name, &VeltoraSimpleFileDialogItem::ProjectName);
  ASSERT_NE(row, dialog->Rows().end());
  EXPECT_TRUE((*row)->State());
  EXPECT_EQ(app.Find<InputField>("Window/Name")->Text(), name);
  count->SetValue(0);
  user.Click("Open");
  EXPECT_EQ(count->Value(), 4);
}

TEST_F(ProjectFilesTest, TheReplaceQuestionByDefaultNamesTheProjectAsTyped) {
  // The braces and the percent sign look like placeholders. The name has to go into the question
  // as plain text, with neither filled in nor dropped.
  const std::string name = "l'été {x} %1";
  store->SaveCurrentProject(name);
  Reopen();
  user.Fill("Name", name);
  user.Click("Save");
  user.WaitToSee("Attention");
  EXPECT_EQ(InfoDialogSingleton::Instance()->Text(),
            "Le projet '" + name + "' existe déjà. Voulez-vous le remplacer par ce nouveau projet ?");
}

}  // namespace
}  // namespace veltora
