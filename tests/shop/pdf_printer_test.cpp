/*
 * Generates PDF documents from a page template and checks what comes out, how it is named and what
 * is left behind. The fixture opens the sample installation, writes a font and a template, then
 * loads a scene with one printer, three key providers and an object called Done that the printer's
 * end event switches on. A test starts the printer, steps the app until Done or IsGenerating
 * changes, and reads the path from the converter on the template or on the copy. The tests without
 * the fixture take file names, bindings and providers on their own.
 */
#include "shop/printing/pdf_printer.h"

#include <gmock/gmock.h>

#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/date_time.h"
#include "engine/text/installed_fonts.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/layout/fitters.h"
#include "media/documents/ui_pdf_converter.h"
#include "support/program.h"
#include "support/shared_documents.h"
#include "support/test_app.h"
#include "support/test_user.h"
#include "support/time_zone.h"

namespace veltora {
namespace {

// Both labels bind the same key, and their authored texts differ, so a label that was never filled
// can be told from one that was: "Nobody" on the active one, "Template" on the inactive one.
constexpr char kPage[] =
    R"({"name": "Page", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
    "sizeDelta": [400, 300]},
    "ScenixUiPdfConverter": {"rootPdf": ".", "targets": ["."], "fontList": ["fonts/Roboto-Medium.ttf"]}},
  "children": [
    {"name": "Customer", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [20, 200], "sizeDelta": [300, 40]},
      "Label": {"text": "Nobody", "font": "@builtin/Roboto-Medium", "fontSize": 20}, "PdfUiTextBinding": {"Key": "customer"}}},
    {"name": "Hidden", "active": false, "components": {"Rectangle": {"size": [300, 40]},
      "Label": {"text": "Template"}, "PdfUiTextBinding": {"Key": "customer"}}}]})";

// Load must come before any use of printer_, since the constructor only prepares files. That split
// lets a test overwrite the page template first and then load a scene that reads its version.
class PdfPrinters : public testing::Test {
 protected:
  PdfPrinters() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    app.Write("data/fonts/Roboto-Medium.ttf", ReadFile(InstalledFontFile("Roboto-Medium").value()));
    app.Write("page.template.json", kPage);
  }
  // The first argument is the component's type name. The second is raw JSON pasted after the last
  // field of that component, so it must be empty or begin with a comma. Doubled braces are literal
  // braces to fmt; only the two single pairs are filled in. The provider list holds a null between
  // Ann and Bob, which generation has to pass over, and Carl is in the scene but in no list.
  void Load(std::string_view printer, std::string_view fields) {
    app.Load(fmt::format(R"([{{"template": "@ui/services"}}, {{"template": "@ui/screen", "children": [
      {{"name": "Printer", "components": {{"Rectangle": {{}}, "{}": {{"pdfTemplate": "@page", "pdfName": "Quote_<Date>.pdf",
        "abstractKeyProviders": ["/Ann", null, "/Bob"], "popupTitle": "Quote", "popupMessage": "Preparing the quote",
        "onPdfGenerationDone": {{"target": "/Done", "call": "SetActive", "with": true}}{}}}}}}}]}},
      {{"name": "Done", "active": false}},
      {{"name": "Ann", "components": {{"MultiPdfProviderBehaviour": {{"textKeys": [{{"key": "customer", "value": "Ann"}}]}}}}}},
      {{"name": "Bob", "components": {{"MultiPdfProviderBehaviour": {{"textKeys": [{{"key": "customer", "value": "Zoé"}}]}}}}}},
      {{"name": "Carl", "components": {{"MultiPdfProviderBehaviour": {{"textKeys": [{{"key": "customer", "value": "Carl"}}]}}}}}},
      {{"name": "Documents", "components": {{"QelnDocumentBehaviour": {{}}}}}}])",
                         printer, fields));
    app.Step();
    printer_ = app.Find<PdfPrinterBase>("Printer");
  }
  // Stays true once the end event has fired. A test that generates again must set the object
  // inactive first, or its wait would finish at once on the earlier result.
  bool Done() { return app.Find("Done")->IsActiveSelf(); }

  TestApp app;
  // Built from app, so it has to be declared after it: members are constructed in this order and
  // destroyed in reverse.
  TestUser user{app};
  Ref<PdfPrinterBase> printer_;
};

TEST(PdfPrinterNames, DateAndTimeMarkers) {
  const DateFields now{.year = 2024, .month = 1, .day = 31, .hour = 14, .minute = 5};
  // Month, day and minute are padded to two digits, so the 31st of January at 14:05 gives 20240131
  // and 14h05m. A pattern without markers passes through unchanged.
  EXPECT_EQ(PdfPrinterBase::FileName("Quote_<Date>_<Time>.pdf", now), "Quote_20240131_14h05m.pdf");
  EXPECT_EQ(PdfPrinterBase::FileName("Quote.pdf", now), "Quote.pdf");
}

/// Answers every key with one value.
class FixedProvider final : public IPdfKeyProvider {
 public:
  explicit FixedProvider(PdfValue value) : value_(std::move(value)) {}
  // Accepts whatever name it is asked for, so the binding under test needs no key of its own.
  bool HasKey(const std::string&) override { return true; }
  PdfValue GetKey(const std::string&) override { return value_; }

 private:
  PdfValue value_;
};

TEST(PdfBindings, APictureSetsItsFittersRatioUnlessToldNot) {
  TestApp app;
  const Ref<SceneObject> photo = SceneObject::Create("Photo");
  photo->Add<Rectangle>();
  const Ref<RawImage> image = photo->Add<RawImage>();
  const Ref<AspectFitter> fitter = photo->Add<AspectFitter>();
  // Starts at a ratio that neither picture has, so the later 2, from 8 by 4 pixels, can only have
  // come from the binding.
  fitter->SetAspectRatio(1);
  const Ref<PdfRawImageBinding> binding = photo->Add<PdfRawImageBinding>();
  FixedProvider wide(MakeAsset<Texture>(Bitmap(8, 4), false));
  binding->Bind(wide);
  EXPECT_TRUE(image->MainTexture());
  EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2);

  // With the flag off, the 4 by 8 picture would still show up as a ratio of 0.5 if the binding
  // touched the fitter; it has to stay at 2.
  binding->adjusteAspectRatio = false;
  FixedProvider tall(MakeAsset<Texture>(Bitmap(4, 8), false));
  binding->Bind(tall);
  EXPECT_FLOAT_EQ(fitter->AspectRatio(), 2);
  FixedProvider nothing{PdfValue{}};
  binding->Bind(nothing);
  EXPECT_FALSE(image->MainTexture()) << "Nothing stays nothing";
  // A value of another kind is an error and not an empty picture, so it throws where the empty
  // value above merely clears the image.
  FixedProvider text{PdfValue{std::string("Zoé")}};
  EXPECT_THROW(binding->Bind(text), std::exception);
}

TEST(PdfProviders, TextsComeFirstThenCameraRendersThenPreviewsEachRenderedAnew) {
  TestApp app;
  // The key "view" is both a text and a camera key, which shows which list is asked first. The
  // part stands 50 units to the side, so the camera at the origin's axis sees nothing but its red
  // background.
  app.Load(R"([{"name": "Eye", "position": [0, 0, -10], "components": {"Camera": {"clearMode": "SolidColor",
      "backgroundColor": "#FF0000"}}},
    {"name": "Part", "position": [50, 0, 0], "components": {"MeshFilter": "@builtin/Cube",
      "MeshRenderer": {"material": {"shader": "Unlit", "color": "#00FF00"}}}},
    {"name": "Keys", "components": {"MultiPdfProviderBehaviour": {
      "textKeys": [{"key": "view", "value": "A text"}],
      "cameraKeys": [{"key": "view", "value": "/Eye"}, {"key": "eye", "value": "/Eye", "width": 64, "height": 32}],
      "targetPreviewKeys": [{"key": "part", "targets": ["/Part"], "width": 32, "height": 32, "color": "#0000FF",
                             "viewportCoverage": 0.5}]}}}])");
  app.Step();
  MultiPdfProviderBehaviour& keys = *app.Find<MultiPdfProviderBehaviour>("Keys");
  for (const char* key : {"view", "eye", "part"}) EXPECT_TRUE(keys.HasKey(key)) << key;
  EXPECT_FALSE(keys.HasKey("Eye"));  // keys are matched exactly
  // An unknown key gives the empty alternative of the variant and does not throw.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(keys.GetKey("Eye")));
  // std::get throws if the variant holds another type, so this line also fails if the camera
  // render had been chosen before the text.
  EXPECT_EQ(std::get<std::string>(keys.GetKey("view")), "A text");

  const Ref<Texture> eye = std::get<Ref<Texture>>(keys.GetKey("eye"));
  EXPECT_EQ(eye->Size(), Int2(64, 32));
  EXPECT_EQ(eye->ReadPixels().At(5, 5), (Pixel{255, 0, 0, 255}));
  EXPECT_NE(std::get<Ref<Texture>>(keys.GetKey("eye")), eye);  // a new render at each call

  const Bitmap part = std::get<Ref<Texture>>(keys.GetKey("part"))->ReadPixels();
  EXPECT_EQ(part.Size(), Int2(32, 32));
  // At a coverage of 0.5 the part leaves a margin: the pixel near the corner shows the blue
  // background and the one in the middle shows the green cube.
  EXPECT_EQ(part.At(1, 1), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(part.At(16, 16), (Pixel{0, 255, 0, 255}));
}

TEST_F(PdfPrinters, AQuoteStaysForItsRunAndTheNextStartRemovesIt) {
  Load("VeltoraPdfPrinter", "");
  const Path unrelated = TemporaryFolder() / "other.pdf";
  // Has the same extension and folder as a generated document, so a removal at start that went by
  // either of those would take it too.
  WriteFile(unrelated, "kept");
  printer_->Generate();
  ASSERT_TRUE(app.StepUntil([&] { return Done(); }));
  const std::string path = printer_->pdfTemplate->Get<ScenixUiPdfConverter>()->currentPdfPath;
  ASSERT_TRUE(FileExists(path));
  // The end of the generation must not remove the file, since whoever receives the document may
  // open it later.
  app.StepSeconds(1);
  EXPECT_TRUE(FileExists(path));
  app.Restart();
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(FileExists(unrelated));
  // Only what was made to be handed on goes: the fonts copied for the documents stay for the next one.
  EXPECT_TRUE(FileExists(TemporaryFolder() / "fonts/Roboto-Medium.ttf"));
}

TEST_F(PdfPrinters, FillsACopyWithTheLastProviderAndLeavesThePathOnTheTemplate) {
  Load("VeltoraPdfPrinter", R"(, "bindInactiveKey": false)");
  printer_->Generate();
  app.Step(2);
  EXPECT_TRUE(user.Sees("Preparing the quote"));
  ASSERT_TRUE(app.StepUntil([&] { return Done(); }));
  // The copy that was filled is a child of the printer and is gone by the time the end is told,
  // which is why the path has to be read from the template.
  EXPECT_FALSE(printer_->Copy());
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);
  const std::string path = printer_->pdfTemplate->Get<ScenixUiPdfConverter>()->currentPdfPath;
  ASSERT_NE(path, "");
  EXPECT_TRUE(FileExists(path));
  // The clock is not set here, so only the length is compared: 6 characters of "Quote_", 8 digits
  // and 4 of ".pdf" make 18 whatever the day.
  EXPECT_EQ(std::filesystem::path(path).filename().string().size(), std::string("Quote_20240131.pdf").size());
  // The dash sends the text to standard output. The accented letter also checks that the embedded
  // font maps back to the right characters.
  const std::string text = RunProgram({"pdftotext", path, "-"});
  EXPECT_NE(text.find("Zoé"), std::string::npos) << text;
  // The dialog is given a second to go away, as it may outlast the end event.
  app.StepSeconds(1);
  EXPECT_FALSE(user.Sees("Preparing the quote"));
}

TEST_F(PdfPrinters, ADocumentNamedAfterTheSameMinuteAsTheOneBeforeKeepsBothAndAFixedNameIsReplaced) {
  // Names use local time, so the zone is fixed for the whole test; the moments below are in UTC.
  const TimeZone paris("Europe/Paris");
  Load("VeltoraPdfPrinter", "");
  struct Case {
    const char* what;
    const char* pattern;
    const char* first;
    const char* second;
    // True when the second document is expected to take the path of the first.
    bool replaced;
  };
  // In Paris the first pair falls at 15:05 on both sides, as March is one hour ahead of UTC. In
  // the second pair 00:30 UTC is 02:30 summer time and 01:30 UTC is 02:30 winter time, so moments
  // an hour apart give one name. The last pattern has no marker and means one fixed file.
  for (const Case& test : {
           Case{"one minute", "Quote_<Date>_<Time>.pdf", "2026-03-10T14:05:10Z", "2026-03-10T14:05:50Z", false},
           Case{"the hour the clocks go through twice", "Quote_<Date>_<Time>.pdf", "2026-10-25T00:30:00Z",
                "2026-10-25T01:30:00Z", false},
           Case{"no marker", "Quote.pdf", "2026-03-10T14:05:10Z", "2026-03-10T14:07:00Z", true},
       }) {
    SCOPED_TRACE(test.what);
    printer_->pdfName = test.pattern;
    std::vector<std::string> paths;
    for (const char* moment : {test.first, test.second}) {
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the moments are dates
      Clock().SetNow(ParseIsoDate(moment).value().ToInstant());
      app.Find("Done")->SetActive(false);
      printer_->Generate();
      ASSERT_TRUE(app.StepUntil([&] { return Done(); }));
      // Read before the next round, because the following generation writes its own path to the
      // same field.
      paths.push_back(printer_->pdfTemplate->Get<ScenixUiPdfConverter>()->currentPdfPath);
      EXPECT_TRUE(FileExists(paths.back()));
    }
    EXPECT_EQ(paths[0] == paths[1], test.replaced) << paths[1];
    // Cuts the 4 characters of ".pdf" and puts the counter before the extension.
    if (!test.replaced) EXPECT_EQ(paths[1], paths[0].substr(0, paths[0].size() - 4) + "_2.pdf");
    EXPECT_TRUE(FileExists(paths[0]));
  }
}

TEST_F(PdfPrinters, APreviewStaysUntilCancelledAndEveryWayOutReleasesTheCopy) {
  Load("VeltoraPdfPrinterWithPreview", "");
  const auto preview = printer_.As<VeltoraPdfPrinterWithPreview>();
  preview->Share();  // Nothing to share yet.
  EXPECT_FALSE(Done());
  preview->Generate();
  app.Step(20);
  // A preview does not end with its generation: the copy remains and the end event waits for the
  // person, so Done cannot be the condition here.
  ASSERT_TRUE(app.StepUntil([&] { return printer_->Copy() && !printer_->IsGenerating(); }));
  EXPECT_FALSE(Done());
  // Without bindInactiveKey in the fields, inactive elements are filled as well.
  EXPECT_EQ(printer_->Copy()->FindChild("Hidden")->Get<Label>()->Text(), "Zoé");
  preview->CancelPreview();
  EXPECT_TRUE(Done());
  // The end is told within CancelPreview, while the copy is only looked for after one more step.
  app.Step();
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);

  // Started again midway, then disabled midway: no copy and no dialog is left behind.
  app.Find("Done")->SetActive(false);
  preview->Generate();
  app.StepSeconds(0.6);
  // A second start stops the running generation and tells its end, which is why Done is already on
  // in the next line.
  preview->Generate();
  EXPECT_TRUE(Done());
  app.StepSeconds(0.6);
  preview->SetEnabled(false);
  app.StepSeconds(1);
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);
  EXPECT_FALSE(user.Sees("Preparing the quote"));
  EXPECT_FALSE(printer_->IsGenerating());

  // Cancelled while it is still generating: the generation stops and leaves nothing behind.
  preview->SetEnabled(true);
  app.Find("Done")->SetActive(false);
  preview->Generate();
  app.Step(2);
  EXPECT_TRUE(user.Sees("Preparing the quote"));
  ASSERT_TRUE(printer_->IsGenerating());
  preview->CancelPreview();
  // No step is taken before this check: cancelling has to stop the generation within the call, not
  // at the next frame.
  EXPECT_FALSE(printer_->IsGenerating());
  EXPECT_TRUE(Done());
  app.StepSeconds(1);
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);
  EXPECT_FALSE(user.Sees("Preparing the quote"));
}

TEST_F(PdfPrinters, AGenerationStartedByTheEndOfTheOneBeforeRunsAloneAndASwitchedOffPrinterStartsNone) {
  Load("VeltoraPdfPrinter", R"(, "showWaitingPopup": false, "autoShare": false)");
  int starts = 0, ends = 0;
  printer_->onPdfGenerationStart.Add(printer_.Get(), [&] { ++starts; });
  printer_->onPdfGenerationDone.Add(printer_.Get(), [&] {
    // The condition keeps this from going on for ever, as each end would otherwise start another
    // document.
    if (++ends == 1) printer_->Generate();  // Told that the stopped one has ended, it starts the next.
  });
  printer_->Generate();
  app.Step();
  // Stopping the first generation raises ends to 1, the listener starts the second, and this outer
  // call must then not start a third. Hence 2 starts here and 2 ends once the printer is idle.
  printer_->Generate();
  EXPECT_EQ(starts, 2);
  ASSERT_TRUE(app.StepUntil([&] { return !printer_->IsGenerating(); }));
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(app.log.TakeErrors(), "");
  EXPECT_FALSE(user.Sees("The document could not be made."));
  app.Step();
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);

  // Switched off, it starts nothing that would never end.
  app.Find("Printer")->SetActive(false);
  printer_->Generate();
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(printer_->IsGenerating());
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("switched off"));
}

TEST_F(PdfPrinters, AListenerOfTheStartThatAsksAgainOrSwitchesThePrinterOffStartsNothingMore) {
  Load("VeltoraPdfPrinter", R"(, "showWaitingPopup": false, "autoShare": false)");
  int starts = 0, ends = 0;
  bool switchOff = false;
  printer_->onPdfGenerationStart.Add(printer_.Get(), [&] {
    ++starts;
    // Asks again from inside the start event. Were it not refused, each start would raise the
    // event again without end.
    printer_->Generate();
    if (switchOff) app.Find("Printer")->SetActive(false);
  });
  printer_->onPdfGenerationDone.Add(printer_.Get(), [&] { ++ends; });
  printer_->Generate();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(app.log.Count("is starting a document already"), 1);
  ASSERT_TRUE(app.StepUntil([&] { return !printer_->IsGenerating(); }));
  EXPECT_EQ(ends, 1);

  // The printer goes off while its start is being told. That start is counted, yet nothing runs,
  // so ends stays at 1.
  switchOff = true;
  printer_->Generate();
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(printer_->IsGenerating());
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("switched off as it started"));
  // Back on, it starts again, and no end is told of the one that never ran.
  switchOff = false;
  app.Find("Printer")->SetActive(true);
  printer_->Generate();
  ASSERT_TRUE(app.StepUntil([&] { return !printer_->IsGenerating(); }));
  // Three starts against two ends: the one that was switched off in its own event accounts for the
  // difference.
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(ends, 2);
}

TEST_F(PdfPrinters, ProvidersAddedAtRunTimeComeBeforeTheAuthoredOnesAndThePlainPrinterSharesWhenAsked) {
  const auto documents = SharedDocuments::Register();
  Load("VeltoraPdfPrinter", R"(, "showWaitingPopup": false, "documentBehaviour": "/Documents")");
  const Ref<AbstractPdfKeyProvider> carl = app.Find<AbstractPdfKeyProvider>("Carl");
  printer_->AddProvider(carl);
  // Adding the same provider twice keeps a single entry, so one RemoveProvider is enough to empty
  // the list.
  printer_->AddProvider(carl);
  EXPECT_EQ(printer_->keyProviders.size(), 1u);
  const auto generate = [&] {
    app.Find("Done")->SetActive(false);
    printer_->Generate();
    // Not an ASSERT, which returns without a value and so cannot stand in a lambda that returns
    // one.
    EXPECT_TRUE(app.StepUntil([&] { return Done(); }));
    const std::string path = printer_->pdfTemplate->Get<ScenixUiPdfConverter>()->currentPdfPath;
    return std::pair(path, RunProgram({"pdftotext", path, "-"}));
  };
  const auto [first, authored] = generate();
  // Carl is asked first, then Ann and Bob. Each later provider overwrites the text, so Bob's value
  // is what remains.
  EXPECT_THAT(authored, testing::HasSubstr("Zoé"));  // the last of the authored providers
  EXPECT_THAT(documents->shared, testing::ElementsAre(first));
  EXPECT_TRUE(app.log.Contains("PDF DONE : " + first));

  printer_.As<VeltoraPdfPrinter>()->autoShare = false;
  // With the authored list empty, Carl becomes the last provider and his value shows.
  printer_->abstractKeyProviders.clear();
  const auto [second, added] = generate();
  EXPECT_THAT(added, testing::HasSubstr("Carl"));
  printer_->RemoveProvider(carl);
  EXPECT_TRUE(printer_->keyProviders.empty());
  const auto [third, none] = generate();
  EXPECT_THAT(none, testing::HasSubstr("Nobody"));  // no provider knows the key: the template's text stays
  EXPECT_THAT(documents->shared, testing::ElementsAre(first));
}

TEST_F(PdfPrinters, APreviewIsSharedOnlyWhenThePersonSharesItWhateverItsActionAfterGeneration) {
  const auto documents = SharedDocuments::Register();
  Load("VeltoraPdfPrinterWithPreview",
       R"(, "showWaitingPopup": false, "documentBehaviour": "/Documents", "actionPostGeneration": "AutoShare")");
  printer_->Generate();
  ASSERT_TRUE(app.StepUntil([&] { return printer_->Copy() && !printer_->IsGenerating(); }));
  // A few more frames give an automatic share the time to happen, if there were one.
  app.Step(5);
  EXPECT_TRUE(documents->shared.empty());
  EXPECT_FALSE(Done());
  // Taken from the copy while the preview is open, because sharing releases the copy.
  const std::string path = printer_->Copy()->Get<ScenixUiPdfConverter>()->currentPdfPath;
  ASSERT_TRUE(FileExists(path));
  printer_.As<VeltoraPdfPrinterWithPreview>()->Share();
  app.Step();
  EXPECT_THAT(documents->shared, testing::ElementsAre(path));
  EXPECT_TRUE(Done());
  EXPECT_FALSE(printer_->Copy());
}

TEST_F(PdfPrinters, WithoutInactiveKeysAHiddenElementKeepsTheTemplatesText) {
  Load("VeltoraPdfPrinterWithPreview", R"(, "bindInactiveKey": false, "showWaitingPopup": false)");
  printer_->Generate();
  ASSERT_TRUE(printer_->Copy());  // Placed at once, with no dialog to wait for.
  app.Step(2);
  EXPECT_FALSE(user.Sees("Preparing the quote"));
  ASSERT_TRUE(app.StepUntil([&] { return !printer_->IsGenerating(); }));
  EXPECT_EQ(printer_->Copy()->FindChild("Customer")->Get<Label>()->Text(), "Zoé");
  EXPECT_EQ(printer_->Copy()->FindChild("Hidden")->Get<Label>()->Text(), "Template");
  printer_.As<VeltoraPdfPrinterWithPreview>()->CancelPreview();
}

TEST_F(PdfPrinters, AValueOfTheWrongKindEndsTheGenerationClosesItsDialogAndSaysSoWithoutADocument) {
  // A text offered to a picture.
  app.Write("page.template.json", R"({"name": "Page", "components": {"Rectangle": {"size": [400, 300]},
    "ScenixUiPdfConverter": {"rootPdf": ".", "targets": ["."]}},
    "children": [{"name": "Photo", "components": {"Rectangle": {"size": [100, 100]}, "RawImage": {},
      "PdfRawImageBinding": {"Key": "customer"}}}]})");
  Load("VeltoraPdfPrinter", "");
  printer_->Generate();
  // Waits on IsGenerating because a failed generation never switches Done on.
  ASSERT_TRUE(app.StepUntil([&] { return !printer_->IsGenerating(); }));
  EXPECT_NE(app.log.TakeErrors().find("another kind"), std::string::npos);
  app.StepSeconds(1);
  EXPECT_EQ(app.Find("Printer")->ChildCount(), 0);
  EXPECT_FALSE(user.Sees("Preparing the quote"));
  // What waits for the document, such as a form that sends it, is not told that one is there.
  EXPECT_FALSE(Done());
  EXPECT_TRUE(user.Sees("The document could not be made."));
}

}  // namespace
}  // namespace veltora
