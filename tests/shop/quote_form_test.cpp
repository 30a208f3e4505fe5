/*
 * Drives a quote form in a test application against a local mail server and checks what it mails,
 * to whom, and what it keeps between openings. The fixture writes the templates, the country list
 * and a small quote file; Load then builds the scene around them. Switching the form's node off
 * and on closes and reopens it, which is when input is stored and restored and the country list is
 * filled. Sending runs over several steps, so tests step the application until the form no longer
 * reports a send.
 */
#include "shop/mail/quote_form.h"

#include <gmock/gmock.h>

#include "engine/system/files.h"
#include "engine/system/preferences.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "media/documents/ui_pdf_converter.h"
#include "support/full_disk.h"
#include "support/mail_server.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

using testing::ElementsAre;

constexpr char kTerms[] = R"({"type": "TermSource", "languages": [["English", "en"], ["Français", "fr"]],
  "terms": {"OK": ["OK", "OK"]}})";

/// Identifier, English, French, address; one row has no English name.
constexpr char kCountries[] =
    "id,English,French,Email\n"
    "1,Germany,Allemagne,de@example.com\n"
    "2,\"Korea, South\",Corée du Sud,kr@example.com\n"
    "3,,Vide,none@example.com\n"
    "4,Egypt,Égypte,eg@example.com\n";

class QuoteForm : public testing::Test {
 protected:
  QuoteForm() {
    // The form connects with useSSL on, so the server's certificate has to be trusted before the
    // first send.
    server.certificate.Trust();
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation");
    app.Write("resources/terms.asset.json", kTerms);
    app.Write("countries.csv", kCountries);
    app.Write("body.txt", "Name: [[NAME]]\nCountry: {[COUNTRY]}\n");
    pdf = (folder.Root() / "quote.pdf").string();
    // The length is given because the content holds a zero byte: nine bytes up to the line break,
    // three raw ones and seven of text make 19. Without it the string would end after the tenth
    // byte.
    WriteFile(pdf, std::string("%PDF-1.5\n\xE9\x00\x01 binary", 19));
    Localization().SetCurrentLanguage("en");
  }

  // Call this once the language and the files a test wants are in place. The text in more is
  // pasted behind the form's last member, so it must start with a comma. It may set a member again
  // that is already set above: the tests with a country list of their own rely on the later one
  // counting. Doubled braces are fmt's escape for one brace.
  void Load(std::string_view more = "") {
    const SmtpSettings settings = server.Settings();
    app.Load(fmt::format(R"json([{{"template": "@ui/services"}},
      {{"name": "Pdf", "components": {{"ScenixUiPdfConverter": {{}}}}}},
      {{"template": "@ui/screen", "children": [{{"name": "Column", "components": {{
          "Rectangle": {{"pin": "MiddleCenter", "size": [400, 400]}}, "ColumnGroup": {{"spacing": 12}}}},
        "children": [
          {{"name": "Name", "template": "@ui/field"}}, {{"name": "Mail", "template": "@ui/field"}},
          {{"name": "Country", "template": "@ui/dropdown"}},
          {{"name": "Send", "template": "@ui/button"}}]}}]}},
      {{"name": "Done", "active": false}}, {{"name": "Failed", "active": false}},
      {{"name": "Form", "components": {{"BrenmarFormCheck": {{"serverAdress": "{}", "serverPort": {}, "useSSL": true,
        "login": "{}", "password": "{}", "showNotification": false,
        "sendDone_PageNode": "/Done", "sendError_PageNode": "/Failed",
        "datas": [{{"key": "[[NAME]]", "tmInput": "#Name"}}, {{"key": "[[MAIL]]", "type": "MAIL", "tmInput": "#Mail"}},
                  {{"key": "[[UNUSED]]", "active": false}}],
        "countryDropdown": "#Country", "countryListCsv": "@countries", "sendButton": "#Send",
        "emailFrom": "quotes@example.com", "emailRecipient": ["sales@example.com"],
        "cciEmailRecipient": ["archive@example.com"], "emailSubject": "Quote for [[NAME]] ([[NAME]])",
        "emailBody": "@body", "pdfConverter": "/Pdf"{}}}}}}}])json",
                         settings.host, settings.port, MailServer::kUser, MailServer::kPassword, more));
    app.Step(2);
    form = app.Find<BrenmarFormCheck>("Form");
    // Nothing is printed in these tests; the converter is pointed at the prepared file, which the
    // form then attaches.
    form->pdfConverter->currentPdfPath = pdf;
  }
  std::vector<std::string> Options() {
    std::vector<std::string> names;
    for (const DropdownOption& option : app.Find<Dropdown>("Country")->Options()) names.push_back(option.text);
    return names;
  }
  bool CanSend() { return app.Find<Button>("Send")->Interactable(); }
  // Enters a name and an address that pass the form's check, then steps so that the button can
  // follow. The country is left as it is.
  void Fill() {
    app.Find<InputFieldBase>("Name")->SetText("Zoé");
    app.Find<InputFieldBase>("Mail")->SetText("zoe@example.com");
    app.Step();
  }

  // The server is built from the folder's path and the user from the application, so each must be
  // declared after what it needs.
  ScratchFolder folder;
  MailServer server{folder.Root()};
  TestApp app;
  TestUser user{app};
  std::string pdf;
  Ref<BrenmarFormCheck> form;
};

TEST_F(QuoteForm, SendsTheFilledTemplatesToTheChosenCountryWithTheQuote) {
  Load();
  // The third row has no English name and is left out; the quoted comma stays part of Korea's
  // name.
  EXPECT_THAT(Options(), ElementsAre("Egypt", "Germany", "Korea, South"));
  EXPECT_EQ(form->DropdownCountry(), "Germany") << "The file's first, not the alphabet's";
  EXPECT_FALSE(CanSend());
  app.Find<InputFieldBase>("Name")->SetText("Zoé");
  app.Find<InputFieldBase>("Mail")->SetText("zoe@");
  app.Step();
  EXPECT_FALSE(CanSend());
  Fill();
  EXPECT_TRUE(CanSend());
  form->SetDropdownCountry("Korea, South");
  // The number comes from the file's id column, not from the place in the dropdown, though counted
  // from zero both are 2 here.
  EXPECT_EQ(form->CurrentCountryId(), 2);
  // A language change after the list was filled still mails the country on show.
  Localization().SetCurrentLanguage("fr");
  user.Click("Send");
  EXPECT_FALSE(CanSend());
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  EXPECT_TRUE(app.Find("Done")->IsActiveSelf());
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // The fixed recipient comes first, then the address in the chosen country's row, then the one
  // from cciEmailRecipient.
  EXPECT_THAT(mails[0].recipients, ElementsAre("sales@example.com", "kr@example.com", "archive@example.com"));
  EXPECT_EQ(mails[0].headers.at("subject"), "Quote for Zoé (Zoé)");
  EXPECT_THAT(mails[0].body, testing::HasSubstr("Name: Zoé\nCountry: Korea, South\n"));
  ASSERT_EQ(mails[0].attachments.size(), 1u);
  EXPECT_EQ(mails[0].attachments[0].fileName, "Quote.pdf");
  EXPECT_EQ(mails[0].attachments[0].content, ReadFile(pdf));
  app.Step();
  EXPECT_TRUE(CanSend());
}

TEST_F(QuoteForm, EnglishNamesForEnglishOfAnyRegionFrenchOtherwiseAndOneCharacterIsAText) {
  app.Write("resources/terms.asset.json", R"json({"type": "TermSource",
    "languages": [["English (UK)", "en-GB"], ["Deutsch", "de"], ["English (US)", "EN_us"]],
    "terms": {"OK": ["OK", "OK", "OK"]}})json");
  // The terms were replaced after the application had opened, so it starts again before the new
  // languages are chosen.
  app.Restart();
  Load();
  // The list is filled when the form opens, so the form is closed and opened again before the
  // options are read.
  const auto reopen = [&](std::string_view language) {
    EXPECT_TRUE(Localization().SetCurrentLanguage(language));
    form->Owner().SetActive(false);
    form->Owner().SetActive(true);
    return Options();
  };
  EXPECT_THAT(reopen("en-GB"), ElementsAre("Egypt", "Germany", "Korea, South"));
  // German gets the French names. Row 3 has one and so appears here, and Égypte sorts as if
  // written with a plain E; by its bytes it would come after Vide.
  EXPECT_THAT(reopen("de"), ElementsAre("Allemagne", "Corée du Sud", "Égypte", "Vide"));
  EXPECT_THAT(reopen("EN_us"), ElementsAre("Egypt", "Germany", "Korea, South"));

  app.Find<InputFieldBase>("Name")->SetText("");
  app.Find<InputFieldBase>("Mail")->SetText("zoe@example.com");
  app.Step();
  EXPECT_FALSE(CanSend());
  app.Find<InputFieldBase>("Name")->SetText("Z");
  app.Step();
  EXPECT_TRUE(CanSend());
}

TEST_F(QuoteForm, FrenchNamesRememberedInputsAndASendStoppedMidwayIsToldWhenTheFormOpensAgain) {
  Localization().SetCurrentLanguage("fr");
  Load();
  EXPECT_THAT(Options(), ElementsAre("Allemagne", "Corée du Sud", "Égypte", "Vide"));
  Fill();
  // Identifier 4 is third in this list, so mixing up identifier and position would show.
  form->SetCurrentCountryId(4);
  EXPECT_EQ(form->DropdownCountry(), "Égypte");
  // The form is closed right after the send starts, before the application takes another step, so
  // the mail is still under way when the input is stored.
  form->SendEmail();
  form->Owner().SetActive(false);
  EXPECT_EQ(Preferences::GetString("BrenmarAppQuoteForm_[[NAME]]"), "Zoé");
  EXPECT_EQ(Preferences::GetInt("BrenmarAppQuoteForm_{[COUNTRY]}"), 4);
  // Changed while the form is closed, so the old values can only come back from the preferences.
  app.Find<InputFieldBase>("Name")->SetText("");
  app.Find<Dropdown>("Country")->SetValue(0);
  form->Owner().SetActive(true);
  EXPECT_EQ(app.Find<InputFieldBase>("Name")->Text(), "Zoé");
  EXPECT_EQ(form->DropdownCountry(), "Égypte");
  // The send that the closing stopped is still on its way: the form waits for it, and offers no second one.
  EXPECT_TRUE(form->isSending());
  EXPECT_FALSE(CanSend());
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  EXPECT_TRUE(app.Find("Done")->IsActiveSelf());
  EXPECT_EQ(server.Mails().size(), 1u);
  app.Step();
  ASSERT_TRUE(CanSend());
  // Enabled twice, the button still sends once a click.
  user.Click("Send");
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 2u);
  // The form shows Égypte, but the mail carries the file's English name, in the stopped send as in
  // the clicked one.
  for (const ReceivedMail& mail : mails) {
    EXPECT_THAT(mail.recipients, ElementsAre("sales@example.com", "eg@example.com", "archive@example.com"));
    EXPECT_THAT(mail.body, testing::HasSubstr("Country: Egypt\n"));
  }
}

TEST_F(QuoteForm, WhatWasTypedIsKeptWholeOrNotAtAll) {
  Load();
  Fill();
  form->SetCurrentCountryId(4);
  const Path kept = app.Home() / "preferences.json";
  const std::optional<std::string> before = TryReadFile(kept);
  {
    // Room for the name with what was kept before, but not for the address too.
    const FullDisk full(before.value_or("").size() + 64);
    form->Owner().SetActive(false);
  }
  EXPECT_THAT(app.log.TakeErrors(), testing::HasSubstr("The preferences were not saved"));
  // A failed save must leave the earlier file as it was, or still absent if there was none, rather
  // than one with the name and no address.
  EXPECT_EQ(TryReadFile(kept), before);
  // The disk has room again once full is gone, so the next closing stores both values.
  form->Owner().SetActive(true);
  form->Owner().SetActive(false);
  EXPECT_THAT(ReadFile(kept), testing::AllOf(testing::HasSubstr("Zoé"), testing::HasSubstr("zoe@example.com")));
}

TEST_F(QuoteForm, WithoutRememberingNothingIsStoredOrRestoredAndAMissingQuoteIsNotAttached) {
  Load(R"(, "saveUserInput": false)");
  Fill();
  form->SetCurrentCountryId(4);
  form->SetCurrentCountryId(99);  // no such country: the choice stays
  EXPECT_EQ(form->DropdownCountry(), "Egypt");
  form->Owner().SetActive(false);
  EXPECT_FALSE(Preferences::Has("BrenmarAppQuoteForm_[[NAME]]"));
  EXPECT_FALSE(Preferences::Has("BrenmarAppQuoteForm_{[COUNTRY]}"));
  // Typed while the form is closed: reopening must leave it alone, since nothing was stored, and
  // the country goes back to the file's first row.
  app.Find<InputFieldBase>("Name")->SetText("Other");
  form->Owner().SetActive(true);
  EXPECT_EQ(app.Find<InputFieldBase>("Name")->Text(), "Other");
  EXPECT_EQ(form->DropdownCountry(), "Germany");
  form->pdfConverter->currentPdfPath = pdf + ".missing";
  EXPECT_THAT(form->GetEmailAttachement(), testing::IsEmpty());
}

TEST_F(QuoteForm, InputKeptByAReleaseWithoutTheListOfItsKeysIsForgottenAtSignOutToo) {
  // As such a release left it: the keys alone.
  Preferences::SetString("BrenmarAppQuoteForm_[[NAME]]", "Ada");
  Preferences::SetInt("BrenmarAppQuoteForm_{[COUNTRY]}", 4);
  Preferences::SetString("Shop_[[MAIL]]", "ada@example.com");
  Preferences::SetInt("Shop_{[COUNTRY]}", 4);
  Preferences::SetString("Language", "Français");
  // Signed out before any form opened.
  BrenmarFormCheck::ForgetKeptInput();
  EXPECT_FALSE(Preferences::Has("BrenmarAppQuoteForm_[[NAME]]"));
  EXPECT_FALSE(Preferences::Has("BrenmarAppQuoteForm_{[COUNTRY]}"));
  EXPECT_EQ(Preferences::GetString("Language"), "Français");
  // A form whose keys begin otherwise lists what it finds of them when it opens.
  Load(R"(, "userInputPrefKeyPrefix": "Shop_")");
  // The address coming back also proves that the first call left the Shop_ keys alone, as no form
  // had used that prefix yet.
  EXPECT_EQ(app.Find<InputFieldBase>("Mail")->Text(), "ada@example.com");
  BrenmarFormCheck::ForgetKeptInput();
  EXPECT_FALSE(Preferences::Has("Shop_[[MAIL]]"));
  EXPECT_FALSE(Preferences::Has("Shop_{[COUNTRY]}"));
}

TEST_F(QuoteForm, APlaceholderTypedIntoAFieldIsMailedAsTyped) {
  Load();
  app.Find<InputFieldBase>("Name")->SetText("{[COUNTRY]} [[MAIL]]");
  app.Find<InputFieldBase>("Mail")->SetText("zoe@example.com");
  app.Step();
  EXPECT_EQ(form->GetMailSubject(), "Quote for {[COUNTRY]} [[MAIL]] ({[COUNTRY]} [[MAIL]])");
  EXPECT_THAT(form->GetMailBody(), testing::HasSubstr("Name: {[COUNTRY]} [[MAIL]]\nCountry: Germany\n"));
}

TEST_F(QuoteForm, AListWithNoNameInThePersonsLanguageChoosesNoCountry) {
  app.Write("unnamed.csv", "id,English,French,Email\n3,,Vide,none@example.com\n");
  Load(R"(, "countryListCsv": "@unnamed")");
  EXPECT_THAT(Options(), testing::IsEmpty());
  // With no option there is no row and the identifier is -1; only the fixed address remains, the
  // placeholder stays in the body and no country is stored on closing.
  EXPECT_EQ(form->GetCurrentCountryRow(), nullptr);
  EXPECT_EQ(form->CurrentCountryId(), -1);
  EXPECT_THAT(form->GetEmailRecipient(), ElementsAre("sales@example.com"));
  EXPECT_THAT(form->GetMailBody(), testing::HasSubstr("Country: {[COUNTRY]}\n"));
  form->Owner().SetActive(false);
  EXPECT_FALSE(Preferences::Has("BrenmarAppQuoteForm_{[COUNTRY]}"));
}

TEST_F(QuoteForm, ACountryWhoseIdentifierIsWrittenWithLeadingZerosIsRememberedToo) {
  app.Write("numbered.csv",
            "id,English,French,Email\n1,Belgium,Belgique,be@example.com\n004,Afghanistan,Afghanistan,af@example.com\n"
            " 40 ,Austria,Autriche,at@example.com\n");
  Load(R"(, "countryListCsv": "@numbered")");
  // Both differ from Belgium, the first row, which a failed restore would show. The identifier is
  // remembered as a number, 4 for 004 and 40 for the one padded with blanks, so comparing it with
  // the cell's text would miss both.
  for (const std::string country : {"Austria", "Afghanistan"}) {
    form->SetDropdownCountry(country);
    form->Owner().SetActive(false);
    form->Owner().SetActive(true);
    EXPECT_EQ(form->DropdownCountry(), country);
  }
}

TEST_F(QuoteForm, ACountryWithoutAnAddressOfItsOwnIsQuotedToTheFixedRecipients) {
  // Lines end in a carriage return and a line feed here; taken as part of the cell, the carriage
  // return would pass for an address in France's row.
  app.Write("unaddressed.csv", "id,English,French,Email\r\n5,France,France,\r\n6,Spain\r\n");
  Load(R"(, "countryListCsv": "@unaddressed")");
  form->SetDropdownCountry("Spain");  // a row that stops before the address column
  EXPECT_THAT(form->GetEmailRecipient(), ElementsAre("sales@example.com"));
  form->SetDropdownCountry("France");
  EXPECT_EQ(form->CurrentCountryId(), 5);
  Fill();
  user.Click("Send");
  ASSERT_TRUE(app.StepUntil([&] { return !form->IsSending(); }));
  EXPECT_TRUE(app.Find("Done")->IsActiveSelf());
  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // No blank recipient may stand between the fixed address and the copy.
  EXPECT_THAT(mails[0].recipients, ElementsAre("sales@example.com", "archive@example.com"));
  EXPECT_THAT(mails[0].body, testing::HasSubstr("Country: France\n"));
}

}  // namespace
}  // namespace veltora
