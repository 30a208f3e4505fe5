/*
 * Prints a layout with live camera views to a JPEG and a PDF, takes PNG screenshots, and checks
 * that both hand the cameras and canvases back as they were. The fixture loads a scene whose
 * printer starts inactive; switching it on begins a print, so tests set its fields before that.
 * They then step until IsPrinting or IsTakingScreenshot is false and read the resulting paths.
 * Saving moves the last print to a chosen place, and simulated disks, dialogs and clock settings
 * bring about the failures and name clashes.
 */
#include "shop/printing/prints.h"

#include <gmock/gmock.h>

#include "engine/core/boundary.h"
#include "engine/render/components/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/system/folders.h"
#include "engine/text/date_time.h"
#include "engine/text/installed_fonts.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "media/documents/ui_pdf_converter.h"
#include "support/fake_program.h"
#include "support/full_disk.h"
#include "support/other_disk.h"
#include "support/shared_documents.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "support/time_zone.h"
#include "widgets/documents/document_behaviour.h"

namespace veltora {
namespace {

/// A cube before the main camera; the print layout holds a live view of the detail camera; the overlay camera draws
/// the screenshot's frame.
constexpr char kScene[] = R"([{"template": "@ui/services"},
  {"name": "Main", "position": [0, 0, -4], "components": {"Camera": {"depth": 1}}},
  {"name": "Detail", "position": [0, 0, -3], "components": {"Camera": {}}},
  {"name": "Cube", "components": {"MeshFilter": "@builtin/Cube", "MeshRenderer": {}}},
  {"name": "PrintCamera", "components": {"Camera": {"depth": -1, "cullingMask": 32}}},
  {"name": "Layout", "active": false, "components": {"Canvas": {}}, "children": [
    {"name": "Page", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "sizeDelta": [400, 300]}, "ScenixUiPdfConverter": {"rootPdf": ".", "targets": ["."], "fontList": ["fonts/Roboto-Medium.ttf"]}},
     "children": [{"name": "View", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [128.6, 64]}, "RawImage": {}}}]}]},
  {"name": "Printer", "active": false, "components": {"CameraPrintRT": {"printCanvas": "/Layout", "printCam": "/PrintCamera",
    "renderTexPrintSize": [256, 180], "printBaseName": "Plan", "pdfConvert": "/Layout/Page",
    "sceneCameras": [{"camRT": "/Detail", "imgContainer": "/Layout/Page/View", "samplingScale": 2}]}}},
  {"name": "Overlay", "active": false, "components": {"Camera": {"depth": 5}}},
  {"name": "Frame", "components": {"Canvas": {}}, "children": [{"name": "Shot", "components": {"Rectangle": {}, "RawImage": {}}}]},
  {"name": "Shooter", "components": {"RuntimeScreenshot": {"screenCam": "/Overlay", "rImage": "/Frame/Shot", "maxClampedSize": 256}}},
  {"name": "Documents", "components": {"QelnDocumentBehaviour": {}}}])";

// Each test gets a fresh app with the scene already loaded. Printer is still inactive at that
// point, so nothing has been printed when the test body begins.
class Prints : public testing::Test {
 protected:
  Prints() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    app.Write("data/fonts/Roboto-Medium.ttf", ReadFile(InstalledFontFile("Roboto-Medium").value()));
    documents = SharedDocuments::Register();  // before the scene's document service takes the platform's
    app.Load(kScene);
    app.Step();
  }
  // Compares with the state the scene was loaded in: no camera renders to a texture, and the print
  // layout and the overlay camera are off. It holds before a capture, and must hold again after
  // one that finished, failed or was broken off.
  bool ViewIntact() {
    return !app.Find<Camera>("Main")->targetTexture && !app.Find<Camera>("Detail")->targetTexture &&
           !app.Find<Camera>("PrintCamera")->targetTexture && !app.Find("Layout")->IsActiveSelf() &&
           !app.Find("Overlay")->IsActiveSelf();
  }

  TestApp app;
  // Records the paths handed to the platform's sharing, in order, so tests can compare the whole
  // list.
  std::shared_ptr<SharedDocuments> documents;
};

TEST_F(Prints, APrintWritesAPictureAndAPdfAndGivesTheViewBack) {
  app.Find("Printer")->SetActive(true);
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  // Holds with no step in between, as activation itself starts the print.
  EXPECT_TRUE(printer->IsPrinting());
  app.Step(4);
  // The view is 128.6 by 64 with a sampling scale of 2. The expected width is 128 times 2; scaling
  // before dropping the fraction would give 257.
  EXPECT_EQ(printer->sceneCameras[0].rt->Size(), Int2(256, 128));
  printer->Print();  // Ignored while printing.
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  app.Step(10);
  // One line for the two requests shows that the second Print was ignored and not queued.
  EXPECT_EQ(app.log.Count("Save screenshot to path"), 1);
  EXPECT_TRUE(ViewIntact());
  EXPECT_THAT(printer->currentPrintPath, testing::MatchesRegex(".*/Plan_[0-9]{8}_[0-9]{6}\\.jpg"));
  // FF D8 are the bytes every JPEG file starts with, so the content is checked and not just the
  // extension.
  EXPECT_TRUE(ReadFile(printer->currentPrintPath).starts_with("\xFF\xD8"));
  EXPECT_TRUE(ReadFile(printer->pdfConvert->currentPdfPath).starts_with("%PDF"));

  // A chosen file is where the picture goes.
  const std::string target = printer->currentPrintPath + ".saved.jpg";
  printer->OnSaveDialogSuccess(target);
  EXPECT_TRUE(FileExists(target));
  // From here on the saved file is the last print, and a later save or share starts from it.
  EXPECT_EQ(printer->currentPrintPath, target);

  // Disabled midway, the print gives the view back too.
  printer->Print();
  app.Step(5);
  // Disabling has to restore everything within the call; no step follows before the checks.
  printer->SetEnabled(false);
  EXPECT_TRUE(ViewIntact());
  EXPECT_FALSE(printer->IsPrinting());
  // The disabled printer has no last print any more, so there is nothing to offer and an error is
  // logged instead of a dialog.
  printer->SaveLastPrint();
  EXPECT_NE(app.log.TakeErrors().find("No Print to save (file does not exits)"), std::string::npos);
}

TEST_F(Prints, FilesAreNamedAfterTheLocalSecondAndSharedWhenAskedAndAScreenshotNeedsACamera) {
  const TimeZone paris("Europe/Paris");
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moment is a date
  Clock().SetNow(ParseIsoDate("2024-01-31T13:05:09Z").value().ToInstant());
  const Ref<QelnDocumentBehaviour> sharer = app.Find<QelnDocumentBehaviour>("Documents");
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  // Set while the printer is inactive, because activating it starts the print that should be
  // shared.
  printer->docSharer = sharer;
  printer->autoShareAfterPrint = true;
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  app.Step();
  EXPECT_EQ(Path(printer->currentPrintPath).filename(), "Plan_20240131_140509.jpg");
  const std::string pdf = printer->pdfConvert->currentPdfPath;
  EXPECT_EQ(Path(pdf).filename(), "Plan_20240131_140509.pdf");
  // Of the two files that a print makes, only the PDF is shared.
  EXPECT_THAT(documents->shared, testing::ElementsAre(pdf));

  const Ref<RuntimeScreenshot> shooter = app.Find<RuntimeScreenshot>("Shooter");
  shooter->documentShare = sharer;
  shooter->TakeScreenshot();
  ASSERT_TRUE(app.StepUntil([&] { return !shooter->IsTakingScreenshot(); }));
  app.Step();
  EXPECT_EQ(Path(shooter->LastPath()).filename(), "Capture_20240131_140509.png");
  EXPECT_THAT(documents->shared, testing::ElementsAre(pdf, shooter->LastPath()));

  // These are the cameras that were on. Overlay's object is inactive, so no camera is left to
  // capture from.
  for (const char* camera : {"Main", "Detail", "PrintCamera"}) app.Find<Camera>(camera)->SetEnabled(false);
  EXPECT_FALSE(RuntimeScreenshot::GetTargetCamera());
  const std::string before = shooter->LastPath();
  shooter->TakeScreenshot();
  // The refusal comes within the call, so the shooter never enters its busy state.
  EXPECT_FALSE(shooter->IsTakingScreenshot());
  app.Step(6);
  // Compares the complete text, so any second error from the frames just stepped would fail the
  // test too.
  EXPECT_EQ(app.log.TakeErrors(), "No camera found for screenshot\n");
  EXPECT_EQ(shooter->LastPath(), before);
  EXPECT_EQ(documents->shared.size(), 2u);
}

/// Two moments that a name of the local date and time to the second cannot tell apart, in Paris.
struct SameName {
  // Names the pair in the failure message.
  const char* what;
  const char* first;
  const char* second;
};

TEST_F(Prints, APrintOrAScreenshotNamedAtTheSameLocalSecondAsTheOneBeforeKeepsBoth) {
  const TimeZone paris("Europe/Paris");
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  const Ref<RuntimeScreenshot> shooter = app.Find<RuntimeScreenshot>("Shooter");
  app.Find("Printer")->SetActive(true);
  // The print begun by activation must be over first, since Print does nothing while another is
  // running.
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  // Names stop at the second, so 07 and 07.5 read the same, 150507 in Paris. In October 00:30 UTC
  // is 02:30 summer time and 01:30 UTC is 02:30 winter time, so an hour's distance also gives one
  // name.
  for (const SameName& moments :
       {SameName{"one second", "2026-03-10T14:05:07Z", "2026-03-10T14:05:07.5Z"},
        SameName{"the hour the clocks go through twice", "2026-10-25T00:30:00Z", "2026-10-25T01:30:00Z"}}) {
    SCOPED_TRACE(moments.what);
    std::vector<std::string> prints, documents, shots;
    for (const char* moment : {moments.first, moments.second}) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moments are dates
      Clock().SetNow(ParseIsoDate(moment).value().ToInstant());
      printer->Print();
      ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
      shooter->TakeScreenshot();
      ASSERT_TRUE(app.StepUntil([&] { return !shooter->IsTakingScreenshot(); }));
      // Copied in every round, because the next capture overwrites these fields.
      prints.push_back(printer->currentPrintPath);
      documents.push_back(printer->pdfConvert->currentPdfPath);
      shots.push_back(shooter->LastPath());
    }
    for (const auto& paths : {prints, documents, shots}) {
      EXPECT_NE(paths[0], paths[1]);
      EXPECT_TRUE(FileExists(paths[0]) && FileExists(paths[1])) << paths[0];
    }
    // Strips the 4 characters of ".png" and expects the counter before the extension. For prints
    // and their documents the test only asks that both paths differ and exist.
    EXPECT_EQ(shots[1], shots[0].substr(0, shots[0].size() - 4) + "_2.png");
  }
}

TEST_F(Prints, ACameraHookThatEmptiesTheListEndsItsWalkAndThePrintGoesOn) {
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  bool after = false;
  // The hook destroys the very entry it belongs to while the printer is walking the list. The walk
  // may not touch that entry afterwards, so its second hook is never called, yet the picture is
  // still written.
  printer->sceneCameras[0].beforeCaptureAction.Add(&printer->Owner(), [&] { printer->sceneCameras.clear(); });
  printer->sceneCameras[0].afterCaptureAction.Add(&printer->Owner(), [&] { after = true; });
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  EXPECT_FALSE(after);
  EXPECT_EQ(app.log.Count("Save screenshot to path"), 1);
  EXPECT_TRUE(ViewIntact());
}

TEST_F(Prints, KeptRendersStayTillDisabledAndAPictureSavedToAFolderGoesInIt) {
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  // Nothing has been printed yet, so this must only log an error.
  printer->ShareLastPrint();
  EXPECT_NE(app.log.TakeErrors().find("No Print to share (file does not exits)"), std::string::npos);
  // Keeps the camera textures after the print instead of releasing them at its end, so it has to
  // be set before the printer is switched on.
  printer->onlyClearCamOnDisable = true;
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  EXPECT_TRUE(printer->sceneCameras[0].rt);
  // The view in the layout still shows the kept texture, so the two must be released together when
  // the printer is disabled.
  EXPECT_EQ(app.Find<RawImage>("Layout/Page/View")->MainTexture(), printer->sceneCameras[0].rt);
  const Path folder = app.Home() / "chosen";
  CreateFolder(folder);
  const std::string name = Path(printer->currentPrintPath).filename().string();
  bool closed = false;
  printer->closeAction.Add(&printer->Owner(), [&] { closed = true; });
  // Given a folder instead of a file, the save keeps the print's own file name inside it.
  printer->OnSaveDialogSuccess(folder.string());
  EXPECT_TRUE(FileExists(folder / name));
  EXPECT_TRUE(closed);
  printer->SetEnabled(false);
  EXPECT_FALSE(printer->sceneCameras[0].rt);
  EXPECT_EQ(printer->currentPrintPath, "");
  // Reset so that the next check shows whether the failed save calls the close action; it must
  // not.
  closed = false;
  printer->OnSaveDialogSuccess(folder.string());
  EXPECT_EQ(app.log.TakeErrors(), "No Print to save\n");
  EXPECT_FALSE(closed);
}

TEST_F(Prints, SavingTheLastPrintAsksTheDesktopWhereItGoes) {
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  const Path folder = app.Home() / "chosen";
  CreateFolder(folder);
  const std::string name = Path(printer->currentPrintPath).filename().string();
  bool closed = false;
  printer->closeAction.Add(&printer->Owner(), [&] { closed = true; });
  // Takes the place of the zenity program. Like the real one it prints the chosen path on standard
  // output, here a folder.
  const FakeProgram dialog("zenity", "echo '" + folder.string() + "'");
  printer->SaveLastPrint();
  // The dialog is a separate program, so its answer arrives some frames later; the close action
  // marks the end of the save.
  ASSERT_TRUE(app.StepUntil([&] { return closed; }));
  EXPECT_TRUE(FileExists(folder / name));
  EXPECT_EQ(printer->currentPrintPath, (folder / name).string());
  EXPECT_THAT(dialog.Arguments(), testing::HasSubstr("--title=Save\n"));
}

TEST_F(Prints, ASaveOntoAnotherDiskCopiesAndAFullOneKeepsTheChosenFileAndThePrint) {
  TestUser user(app);
  const Path elsewhere = app.Home() / "elsewhere";
  CreateFolder(elsewhere);
  // Makes the folder behave as a different disk, where a file cannot simply be renamed into place
  // and has to be copied.
  const OtherDisk other(elsewhere);
  app.Find("Printer")->SetActive(true);
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  const std::string print = printer->currentPrintPath;
  // Read now, because a successful save removes the original.
  const std::string pixels = ReadFile(print);
  const Path chosen = elsewhere / "print.jpg";
  // An existing file at the chosen place, there to show that a save which fails partway does not
  // destroy it.
  WriteFile(chosen, "old");
  {
    // Lives only in this block, so the disk has room again for the second save.
    const FullDisk full(16);
    printer->OnSaveDialogSuccess(chosen.string());
  }
  // One refused move for the first save; the second raises it to 2, which shows that each save
  // tries a plain move before it copies.
  EXPECT_EQ(other.Refused(), 1);
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("could not be saved"));
  user.WaitToSee("The print could not be saved.");
  user.Click("OK");
  EXPECT_EQ(ReadFile(chosen), "old");
  // After a failed save the print is still the original file, so the person can try again
  // elsewhere.
  EXPECT_EQ(printer->currentPrintPath, print);
  EXPECT_TRUE(FileExists(print));

  // With room on that disk, the same save copies the print whole and lets its first copy go.
  printer->OnSaveDialogSuccess(chosen.string());
  EXPECT_EQ(other.Refused(), 2);
  EXPECT_EQ(app.log.TakeErrors(), "");
  EXPECT_EQ(ReadFile(chosen), pixels);
  EXPECT_EQ(printer->currentPrintPath, chosen.string());
  EXPECT_FALSE(FileExists(print));
}

TEST_F(Prints, ANameThatTheDiskRefusesOrASaveDialogThatCannotOpenIsToldInThePersonsLanguage) {
  TestUser user(app);
  // Changed after the scene was loaded, so the messages have to be translated when they are shown.
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  const std::string print = printer->currentPrintPath;
  bool closed = false;
  printer->closeAction.Add(&printer->Owner(), [&] { closed = true; });
  // A name longer than any disk takes.
  printer->OnSaveDialogSuccess((app.Home() / (std::string(300, 'p') + ".jpg")).string());
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("could not be saved"));
  user.WaitToSee("L’impression n’a pas pu être enregistrée.");
  EXPECT_TRUE(user.Sees("Un problème est survenu"));
  user.Click("OK");
  // The second failure shows the same sentence, so the first dialog has to be gone or the later
  // wait would find the old one.
  ASSERT_TRUE(app.StepUntil([&] { return !user.Sees("L’impression n’a pas pu être enregistrée."); }));
  // The close action belongs to a save that succeeded; after a failure the person stays where they
  // were.
  EXPECT_FALSE(closed);
  EXPECT_EQ(printer->currentPrintPath, print);
  EXPECT_TRUE(FileExists(print));

  // The program ends with an error code and prints no path, which is reported like a failed save.
  const FakeProgram dialog("zenity", "exit 5");
  printer->SaveLastPrint();
  ASSERT_TRUE(app.StepUntil([&] { return app.log.Count("The save dialog failed") > 0; }));
  user.WaitToSee("L’impression n’a pas pu être enregistrée.");
  app.log.TakeErrors();
  EXPECT_FALSE(closed);
}

TEST_F(Prints, APictureThatCannotBeWrittenLeavesTheLastPrintToSave) {
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  const std::string first = printer->currentPrintPath;
  ASSERT_TRUE(FileExists(first));

  printer->printBaseName = "Again";  // Another name, whatever the second.
  {
    // Covers only the second print, so the save further down has room to write.
    const FullDisk full(16);
    printer->Print();
    ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  }
  // The failed print logs errors, which are dropped here so that the last check sees only those of
  // the save.
  app.log.TakeErrors();
  // The path changes only once a new picture is written; until then the earlier print can still be
  // saved.
  EXPECT_EQ(printer->currentPrintPath, first);
  const Path folder = app.Home() / "chosen";
  CreateFolder(folder);
  printer->OnSaveDialogSuccess(folder.string());
  EXPECT_TRUE(FileExists(folder / Path(first).filename()));
  EXPECT_EQ(app.log.TakeErrors(), "");
}

TEST_F(Prints, AScreenshotFitsTheMaximumAndLeavesTheCamerasAsTheyWere) {
  const Ref<RuntimeScreenshot> shooter = app.Find<RuntimeScreenshot>("Shooter");
  // Overlay has the greater depth, 5 against 1, but its object is inactive and Main is the one
  // returned.
  EXPECT_EQ(RuntimeScreenshot::GetTargetCamera(), app.Find<Camera>("Main"));
  shooter->maxClampedSize = 2048;
  // The longer side is brought to the maximum in both directions. 1920 grows to 2048 and 1080 with
  // it to 1152, while 4000 by 3000 shrinks by 0.512 to 2048 by 1536.
  EXPECT_EQ(shooter->CaptureSize({1920, 1080}), Int2(2048, 1152));
  EXPECT_EQ(shooter->CaptureSize({4000, 3000}), Int2(2048, 1536));
  shooter->clampSize = false;
  EXPECT_EQ(shooter->CaptureSize({1920, 1080}), Int2(1920, 1080));
  shooter->clampSize = true;
  // Back to the scene's value, so the capture below is a small one.
  shooter->maxClampedSize = 256;

  shooter->TakeScreenshot();
  shooter->TakeScreenshot();  // Ignored.
  ASSERT_TRUE(app.StepUntil([&] { return !shooter->IsTakingScreenshot(); }));
  app.Step(10);
  EXPECT_EQ(app.log.Count("Save screenshot to path"), 1);
  EXPECT_TRUE(ViewIntact());
  // A PNG file begins with the byte 89 followed by these three letters.
  EXPECT_TRUE(ReadFile(shooter->LastPath()).starts_with("\x89PNG"));

  shooter->TakeScreenshot();
  app.Step(2);
  // Switches off the whole object in mid capture; the cameras have to be back in the same call, as
  // no step follows.
  shooter->Owner().SetActive(false);
  EXPECT_TRUE(ViewIntact());
  EXPECT_FALSE(shooter->IsTakingScreenshot());
}

TEST_F(Prints, ANameThatLeadsOutOfTheTemporaryFolderWritesNoFileGivesTheViewBackAndTellsThePerson) {
  TestUser user(app);
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  // Joined to the temporary folder, this name would put the file in the parent folder.
  printer->printBaseName = "../Plan";
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  user.WaitToSee("The print could not be made.");
  // A failed print must close its waiting dialog as well, or it would stay in front of the person.
  EXPECT_FALSE(user.Sees("Please Wait"));
  user.Click("OK");
  // In the person's language.
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  const Ref<RuntimeScreenshot> shooter = app.Find<RuntimeScreenshot>("Shooter");
  shooter->screenName = "../Capture";
  shooter->TakeScreenshot();
  ASSERT_TRUE(app.StepUntil([&] { return !shooter->IsTakingScreenshot(); }));
  user.WaitToSee("La capture d’écran n’a pas pu être enregistrée.");
  EXPECT_TRUE(user.Sees("Un problème est survenu"));
  app.Step(10);

  // Recognises files by the prefixes the two names would have had outside the folder, since the
  // date and time after them vary.
  const auto escaped = [](const Path& file) {
    const std::string name = file.filename().string();
    return name.starts_with("Plan_") || name.starts_with("Capture_");
  };
  EXPECT_EQ(std::ranges::count_if(ListFiles(TemporaryFolder().parent_path()), escaped), 0);
  EXPECT_TRUE(ViewIntact());
  // Two refusals in all, after one print and one screenshot.
  EXPECT_EQ(app.log.Count("does not name something inside"), 2);
  app.log.TakeErrors();
}

TEST_F(Prints, APrintAndAScreenshotStayForTheirRunAndTheNextStartRemovesThem) {
  const Ref<CameraPrintRT> printer = app.Find<CameraPrintRT>("Printer");
  app.Find("Printer")->SetActive(true);
  ASSERT_TRUE(app.StepUntil([&] { return !printer->IsPrinting(); }));
  const Ref<RuntimeScreenshot> shooter = app.Find<RuntimeScreenshot>("Shooter");
  shooter->TakeScreenshot();
  ASSERT_TRUE(app.StepUntil([&] { return !shooter->IsTakingScreenshot(); }));
  // Copied into plain strings, because the restart ends the scene that these components belong to.
  const std::vector<std::string> made = {printer->currentPrintPath, printer->pdfConvert->currentPdfPath,
                                         shooter->LastPath()};
  // The files must outlast the captures by some frames, so that their removal below can be put
  // down to the restart.
  app.Step(10);
  for (const std::string& file : made) EXPECT_TRUE(FileExists(file)) << file;
  app.Restart();
  for (const std::string& file : made) EXPECT_FALSE(FileExists(file)) << file;
}

}  // namespace
}  // namespace veltora
