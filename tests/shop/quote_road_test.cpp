/*
 * Takes a product from labels on the screen through the basket, a printed PDF and the quote form
 * into a mailbox, against a local mail server or a peer that fails on purpose. The printer and the
 * form both refer to the template @page, so the path that printing leaves on its converter is the
 * file the form attaches; a test that expects the quote prints before it sends. Both jobs run over
 * several steps and are waited for. The name typed into the form goes into the mail only, while
 * the page gets its text from the Texts provider.
 */
#include <gmock/gmock.h>

#include "engine/formats/image.h"
#include "engine/system/files.h"
#include "engine/text/installed_fonts.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/label.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/basket/basket_views.h"
#include "shop/database/shop_manager.h"
#include "shop/mail/quote_form.h"
#include "shop/printing/pdf_printer.h"
#include "support/faulty_peer.h"
#include "support/mail_server.h"
#include "support/pixels.h"
#include "support/program.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

// The converter sits on the page's root and takes that root as what it prints. The Customer label
// has no text of its own; it is filled through its key, customer, from the printer's key
// providers.
constexpr char kPage[] = R"({"name": "Page", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0],
    "pivot": [0, 0], "sizeDelta": [595, 842]}, "ScenixUiPdfConverter": {"rootPdf": ".", "targets": ["."],
    "fontList": ["fonts/Roboto-Medium.ttf"]}},
  "children": [{"name": "Customer", "components": {"Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [40, 760], "sizeDelta": [500, 40]},
    "Label": {"font": "@builtin/Roboto-Medium", "fontSize": 20}, "PdfUiTextBinding": {"Key": "customer"}}}]})";

constexpr char kCountries[] =
    "id,English,French,Email\n1,Germany,Allemagne,de@example.com\n2,Nowhere,Nulle part,refused@example.com\n";

/// From the configured product to a quote in a mailbox, through the components alone.
class QuoteRoad : public testing::Test {
 protected:
  QuoteRoad() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if missing
    app.Write("data/fonts/Roboto-Medium.ttf", ReadFile(InstalledFontFile("Roboto-Medium").value()));
    app.Write("data/Database/BrenmarDb.json", R"({"items": {"DU-75": {"description": {"fr": "Motoréducteur"}}}})");
    app.Write("page.template.json", kPage);
    app.Write("countries.csv", kCountries);
    app.Write("body.txt", "Quote for [[NAME]]");
    const SmtpSettings settings = server.Settings();
    // The pieces meet by name: the labels under Display read together as DU-75, the reference that
    // lands in the basket; the printer asks Texts for the key customer, whose value starts out as
    // the customer asset. useSSL is on while the certificate is not yet trusted, so a test that
    // expects a delivery from this server must trust it first.
    app.Load(fmt::format(R"json({{"assets": {{"customer": {{"type": "StringVariable", "defaultValue": "Zoé Müller"}}}},
      "objects": [{{"template": "@ui/services"}},
      {{"template": "@ui/screen", "children": [
        {{"name": "Display", "children": [{{"name": "A", "components": {{"Label": {{"text": "DU-"}}}}}},
                                          {{"name": "B", "components": {{"Label": {{"text": "75"}}}}}}]}},
        {{"name": "Printer", "components": {{"Rectangle": {{}}, "VeltoraPdfPrinter": {{"pdfTemplate": "@page",
          "pdfName": "Quote_<Date>.pdf", "abstractKeyProviders": ["/Texts"], "showWaitingPopup": false}}}}}},
        {{"name": "Column", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [400, 300]}},
            "ColumnGroup": {{"spacing": 12}}}},
          "children": [{{"name": "Name", "template": "@ui/field"}}, {{"name": "Country", "template": "@ui/dropdown"}},
                       {{"name": "Send", "template": "@ui/button"}}]}}]}},
      {{"name": "Texts", "components": {{"MultiPdfProviderBehaviour": {{"textKeys": [{{"key": "customer", "value": "@#customer"}}]}}}}}},
      {{"name": "Add", "components": {{"AddCurrentConfig2ShopList": {{"contentNode": "#Display", "addedMessage": "Added"}}}}}},
      {{"name": "Done", "active": false}}, {{"name": "Failed", "active": false}},
      {{"name": "Form", "components": {{"BrenmarFormCheck": {{"serverAdress": "{}", "serverPort": {}, "useSSL": true,
        "login": "{}", "password": "{}", "showNotification": false, "sendDone_PageNode": "/Done", "sendError_PageNode": "/Failed",
        "datas": [{{"key": "[[NAME]]", "tmInput": "#Name"}}], "countryDropdown": "#Country", "countryListCsv": "@countries",
        "sendButton": "#Send", "emailFrom": "quotes@example.com", "emailRecipient": ["sales@example.com"],
        "emailSubject": "Quote", "emailBody": "@body", "pdfConverter": "@page"}}}}}}]}})json",
                         settings.host, settings.port, MailServer::kUser, MailServer::kPassword));
    app.Step(2);
    form = app.Find<BrenmarFormCheck>("Form");
  }
  /// Sends, and tells whether the done page came.
  bool Send() {
    // Both pages are switched off first, so that an outcome left from an earlier send cannot pass
    // for this one.
    app.Find("Done")->SetActive(false);
    app.Find("Failed")->SetActive(false);
    app.Step();
    user.Click("Send");
    EXPECT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
    app.Step();
    EXPECT_EQ(app.Find<InputFieldBase>("Name")->Text(), "Zoé");  // The input is kept whatever happened.
    return app.Find("Done")->IsActiveSelf() && !app.Find("Failed")->IsActiveSelf();
  }

  // The server lives in the folder and the user acts on the application, so each is declared after
  // what it is built from.
  ScratchFolder folder;
  MailServer server{folder.Root()};
  TestApp app;
  TestUser user{app};
  Ref<BrenmarFormCheck> form;
};

TEST_F(QuoteRoad, AConfiguredProductReachesTheMailboxAsAQuoteAfterEveryFailureIsMended) {
  const Ref<AddCurrentConfig2ShopList> add = app.Find<AddCurrentConfig2ShopList>("Add");
  // Adding the same reference twice gives one entry with quantity 2; removing one leaves 1, which
  // the item holds as text.
  add->Process();
  add->Process();
  ShopManager::GetBasket().RemoveItem("DU-75", 1);
  EXPECT_EQ(ShopManager::GetBasket().GetItem("DU-75")["quantity"].AsString(), "1");

  app.Find<VeltoraPdfPrinter>("Printer")->Generate();
  ASSERT_TRUE(app.StepUntil([&] { return !app.Find<VeltoraPdfPrinter>("Printer")->IsGenerating(); }));
  const std::string pdf = form->pdfConverter->currentPdfPath;
  ASSERT_TRUE(FileExists(pdf));

  app.Find<InputFieldBase>("Name")->SetText("Zoé");
  form->SetDropdownCountry("Germany");
  EXPECT_FALSE(Send());  // The server's certificate is not trusted yet.
  app.log.TakeErrors();
  server.certificate.Trust();
  form->SetDropdownCountry("Nowhere");
  EXPECT_FALSE(Send());  // Its address is refused.
  app.log.TakeErrors();
  form->SetDropdownCountry("Germany");
  server.Stop();
  EXPECT_FALSE(Send());
  app.log.TakeErrors();
  // The form still has the port it was given at loading, so the server must come back on the same
  // one for the next send to succeed.
  server.Start();
  ASSERT_TRUE(Send());

  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_THAT(mails[0].recipients, testing::ElementsAre("sales@example.com", "de@example.com"));
  // Fourteen bytes, not characters: ten for the words and their blanks, two for Zo and two for é
  // in UTF-8.
  EXPECT_EQ(mails[0].body.substr(0, 14), "Quote for Zoé");
  EXPECT_THAT(ReceivedQuoteText(mails[0], pdf, folder.Root()), testing::HasSubstr("Zoé Müller"));
}

TEST_F(QuoteRoad, ANameOfAnyScriptIsTypedRememberedPrintedAndMailedAsItWasTyped) {
  server.certificate.Trust();
  form->SetDropdownCountry("Germany");
  const Ref<InputFieldBase> field = app.Find<InputFieldBase>("Name");
  std::string longName;
  // Eleven characters in twelve bytes, 500 times, make 6000 bytes without a space. That is far
  // over the 998 characters a mail line may hold, so the body arrives whole only if it is folded
  // or encoded on the way and joined again.
  for (int i = 0; i < 500; ++i) longName += "Łukasiewicz";
  // Each name strains a different step: scripts beyond Latin, an emoji joined from two, an accent
  // as a character of its own that must not be merged with its letter, unusual and outer spaces,
  // and text that could be taken for markup, a format string or a path.
  const std::vector<std::string> names = {"Zoë Łukasiewicz",
                                          "Αλέξανδρος",
                                          "Дмитрий",
                                          "李小龍",
                                          "محمد",
                                          "\U0001F469\u200D\U0001F527 Ana",
                                          "Rene\u0301e",
                                          "Ann\u00A0Lee\u2009Jr",
                                          "  Ann\tLee  ",
                                          R"(O'Brien & "Sons" <b>)",
                                          "%s %n {} ${x}",
                                          R"(C:\path\..\x)",
                                          longName};
  for (const std::string& name : names) {
    user.Fill("Name", name);
    EXPECT_EQ(field->Text(), name);
    // Disabling the form stores the input and enabling it restores it; the field is emptied in
    // between so that the name can only come from the preferences.
    form->SetEnabled(false);
    field->SetText("");
    form->SetEnabled(true);
    EXPECT_EQ(field->Text(), name) << "remembered";
    app.Find<MultiPdfProviderBehaviour>("Texts")->textKeys.at(0).value.SetValue(name);
    app.Find<VeltoraPdfPrinter>("Printer")->Generate();
    ASSERT_TRUE(app.StepUntil([&] { return !app.Find<VeltoraPdfPrinter>("Printer")->IsGenerating(); }));
    app.Find("Done")->SetActive(false);
    app.Step();
    user.Click("Send");
    ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
    ASSERT_TRUE(app.Find("Done")->IsActiveSelf()) << name;
    const ReceivedMail mail = server.Mails().back();
    EXPECT_EQ(mail.body.substr(0, mail.body.find('\n')), "Quote for " + name);
    // The text read back from the page, where every kind of space is one space and a right-to-left stretch is
    // marked, holds the name; the page has room for a few lines of the longest.
    const auto plain = [](std::string text) {
      // A long name wraps on the page and comes back with line breaks inside it, so they are
      // dropped, not turned into spaces.
      for (const char* gone : {"\n", "\u202B", "\u202C"}) text = ReplaceAll(text, gone, "");
      for (const char* space : {"\t", "\u00A0", "\u2009"}) text = ReplaceAll(text, space, " ");
      return Trim(text);
    };
    const std::string printed = plain(ReceivedQuoteText(mail, form->pdfConverter->currentPdfPath, folder.Root()));
    // Sixty bytes are five whole repeats of the longest name, twelve bytes each, so the cut does
    // not split a character; the other names are shorter and are compared whole.
    EXPECT_THAT(printed, testing::HasSubstr(plain(name.substr(0, 60)))) << name;
  }
}

TEST_F(QuoteRoad, ANameInSeveralScriptsShowsWholeInTheFieldAndOnThePageFromFacesThatHaveIt) {
  const std::string name = "Zoé \u0645\u062D\u0645\u062F \u5F20\u4F1F \u0936\u0930\u094D\u092E\u093E";
  user.Fill("Name", name);
  const TextLayout& typed = app.Find<InputFieldBase>("Name")->textLabel->Layout();
  // Without glyphs the loop below would check nothing and pass.
  ASSERT_FALSE(typed.glyphs.empty());
  // Glyph 0 is what a font shows for a character it lacks.
  for (const TextLayout::Glyph& glyph : typed.glyphs) EXPECT_NE(glyph.id, 0u) << "character " << glyph.character;
  user.Screenshot("quote_road_scripts");

  app.Find<MultiPdfProviderBehaviour>("Texts")->textKeys.at(0).value.SetValue(name);
  app.Find<VeltoraPdfPrinter>("Printer")->Generate();
  ASSERT_TRUE(app.StepUntil([&] { return !app.Find<VeltoraPdfPrinter>("Printer")->IsGenerating(); }));
  const std::string pdf = form->pdfConverter->currentPdfPath;
  // Each word reads back as it was typed; where the reader puts a word from right to left among the others is its own.
  const std::string printed = RunProgram({"pdftotext", pdf, "-"});
  for (const std::string& word : Split(name, ' ')) EXPECT_THAT(printed, testing::HasSubstr(word));
  // Roboto, and a face each for the Arabic, the Chinese and the Devanagari, all embedded.
  const std::string fonts = RunProgram({"pdffonts", pdf});
  EXPECT_THAT(fonts, testing::HasSubstr("Roboto-Medium"));
  // pdffonts prints two heading lines and then one line for each font, so four fonts make six
  // lines.
  EXPECT_GE(std::ranges::count(fonts, '\n'), 2 + 4) << fonts;
  // The listing says yes or no for embedded, subset and Unicode map, so a no in any of these
  // columns fails the test.
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
  RunProgram({"pdftoppm", "-png", "-r", "60", "-singlefile", pdf, (folder / "page").string()});
  SavePicture(DecodeImage(ReadFile(folder / "page.png")), "quote_road_scripts_pdf");
}

TEST_F(QuoteRoad, AServerThatFailsAtAnyStepIsToldOnceWithTheFormKeptAndNoSecretLogged) {
  FaultyPeer peer(nullptr);
  form->serverPort.SetValue(peer.Port());
  form->useSSL.SetValue(false);
  app.Find<InputFieldBase>("Name")->SetText("Zoé");
  form->SetDropdownCountry("Germany");
  // Codes beginning with 4 are temporary refusals, which mail programs often retry, and those with
  // 5 are final; the form has to treat both alike and give up after one try.
  const std::pair<const char*, const char*> failures[] = {{"greeting", "421 Too busy, come back later"},
                                                          {"MAIL", "451 Try again later"},
                                                          {"RCPT", "554 Refused"},
                                                          {"END", "552 Too big"},
                                                          {"IN DATA", ""}};
  for (const auto& [step, reply] : failures) {
    peer.SetScript(MailServerScript(step, reply));
    // Counted before the send: one more connection is the try itself, and a second within the next
    // five seconds would be a retry.
    const int before = peer.Connections();
    EXPECT_FALSE(Send()) << step;
    EXPECT_TRUE(app.log.Contains("Send Mail error : ")) << step;
    app.log.TakeErrors();
    // Nothing is tried again behind the person's back: the next try is theirs.
    app.StepSeconds(5);
    EXPECT_EQ(peer.Connections(), before + 1) << step;
  }
  EXPECT_THAT(app.log.Text(), testing::Not(testing::HasSubstr(MailServer::kPassword)));
  // With no step named the script fails nowhere; the same form, not loaded again, must then get
  // its mail through.
  peer.SetScript(MailServerScript("", ""));
  EXPECT_TRUE(Send());
}

}  // namespace
}  // namespace veltora
