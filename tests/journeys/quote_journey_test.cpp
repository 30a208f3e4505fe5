#include "journeys/quote_journey.h"

#include <gmock/gmock.h>

#include <array>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/render/components/renderer.h"
#include "engine/system/files.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/text/label.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_manager.h"
#include "shop/mail/quote_form.h"
#include "shop/printing/pdf_printer.h"
#include "support/local_service.h"
#include "support/mail_server.h"
#include "support/pixels.h"
#include "support/program.h"
#include "support/scratch_folder.h"
#include "support/screen_shapes.h"
#include "support/silent_port.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(QuoteJourney, AConfiguredUnitReachesTheMailboxAsAQuoteAfterEveryFailureIsMended) {
  OpenDriveUnit();
  EXPECT_FALSE(user.CanReach("Add to basket"));
  Configure();
  user.Screenshot("quote_ready");
  Click("Add to basket");
  Click("Add to basket");
  EXPECT_EQ(Quantity(), "2");
  // The configurator goes on to another colour: the quote still pictures the unit that it quotes, in green.
  Click("StepBack");
  Click("StepBack");
  Click("Traffic yellow");
  app.StepSeconds(1);
  // The toasts that say so leave the configurator, the rail and the header free, whichever way the screen is held
  // and at either size of the interface.
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  for (const char* scale : {"Petite", "Moyenne"}) {
    interfaceSize->SetValue(scale);
    for (const Int2& size : {Int2(800, 1280), Int2(1280, 720)}) {
      Slot<Screen>().SetSize(size);
      app.StepSeconds(0.5);
      ExpectToastsClearOf({app.Find("Panel"), app.Find("Rail"), app.Find("Header")});
    }
  }
  interfaceSize->SetValue("Petite");
  EXPECT_EQ(ShopManager::GetBasket().GetItem(kCode)["designation"].AsString(),
            "DU-L - 1500 W\nB - IM B5\nH - Ø 30 H7\n6024 - RAL 6024\nBR - 10 Nm\nEN - 1024 ppr");
  Click("BasketButton");
  EXPECT_TRUE(user.Sees(kCode));
  // Each language reads its own description, with its own decimal mark, beside the options that need none.
  EXPECT_TRUE(user.Sees("Drive unit 1.5 kW, flange mount, hollow shaft"));
  EXPECT_FALSE(user.Sees("Motoréducteur 1,5 kW, fixation à bride, arbre creux"));
  InFrench([&] {
    EXPECT_TRUE(user.Sees("Motoréducteur 1,5 kW, fixation à bride, arbre creux"));
    user.Screenshot("quote_basket_fr");
  });
  user.Screenshot("quote_basket");
  Click("Less");
  EXPECT_EQ(Quantity(), "1");

  EXPECT_EQ(ToHtml(app.Find<MeshRenderer>("TerminalBox")->sharedMaterials.at(0)->MainColor()), "#E1A100FF")
      << "The unit on screen is yellow by now";
  Click("Request a quote");
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  const std::string pdf = Form()->pdfConverter->currentPdfPath;
  ASSERT_TRUE(FileExists(pdf));
  Fill();
  user.Screenshot("quote_form");

  UseServer("sales@example.com");
  EXPECT_FALSE(Send());  // The server's certificate is not trusted yet.
  user.Screenshot("quote_failed");
  app.log.TakeErrors();
  server.certificate.Trust();
  UseServer("refused@example.com");
  EXPECT_FALSE(Send());
  // The connection works: the page does not send the customer to look at it, but says what else may have failed.
  EXPECT_THAT(app.Find<Label>("QuoteFailed")->Text(), testing::AllOf(HasSubstr("the mail server did not take it"),
                                                                     testing::Not(HasSubstr("Check your connection"))));
  app.log.TakeErrors();
  UseServer("sales@example.com");
  server.Stop();
  EXPECT_FALSE(Send());
  app.log.TakeErrors();
  server.Start();
  ASSERT_TRUE(Send());
  user.Screenshot("quote_sent");

  const std::vector<ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_TRUE(mails[0].encrypted && mails[0].authenticated);
  EXPECT_THAT(mails[0].recipients, ElementsAre("sales@example.com", "afrique@veltora.example"));
  EXPECT_THAT(mails[0].body, HasSubstr("Name / Nom : Zoé Müller"));
  EXPECT_THAT(mails[0].body, HasSubstr("Company / Société : Forges de l'Étang"));
  EXPECT_THAT(mails[0].body, HasSubstr("Country / Pays : Côte d’Ivoire"));

  const std::string text = ReceivedQuoteText(mails[0], pdf, folder.Root());
  EXPECT_THAT(text, HasSubstr("Drive unit 1.5 kW, flange mount, hollow shaft"));
  EXPECT_THAT(text, HasSubstr("H - Ø 30 H7"));
  EXPECT_THAT(text, HasSubstr(kCode));
  // At 72 dpi a point is a pixel: the picture of the unit fills its frame with the chosen green (what arrived is the
  // same file).
  const Path page = folder.Root() / "page";
  RunProgram({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, page.string()});
  const Bitmap picture = DecodeImage(ReadFile(page.string() + ".png"));
  SavePicture(picture, "quote_pdf");
  const Rect frame{60, 460, 475, 210};
  const float green = Coverage(picture, frame, Color{0.18f, 0.49f, 0.31f}, 0.08f);
  EXPECT_GT(green, 0.03f);
  EXPECT_GT(green, 2 * Coverage(picture, frame, Color{0.24f, 0.33f, 0.39f}, 0.08f));  // not the standard slate

  // The basket outlives the product's scene.
  Click("QuoteClose");
  Click("Back");
  WaitForScene("catalogue");
  Choose("Open");
  WaitForScene("drive_unit");
  Click("BasketButton");
  EXPECT_TRUE(user.Sees(kCode));
  EXPECT_EQ(Quantity(), "1");
  EXPECT_EQ(ShopManager::GetBasket().GetItems().Size(), 1u);
}

TEST_F(QuoteJourney, ANameAndCompanyTypedInTheirOwnScriptsShowWholeOnTheForm) {
  OpenQuoteForm();
  user.Fill("QuoteName", "Zoé \u0645\u062D\u0645\u062F \u5F20\u4F1F");
  user.Fill("QuoteCompany", "\u0936\u0930\u094D\u092E\u093E \u05E9\u05DC\u05D5\u05DD GmbH");
  for (const char* field : {"QuoteName", "QuoteCompany"}) {
    const TextLayout& shown = app.Find<InputFieldBase>(field)->textLabel->Layout();
    ASSERT_FALSE(shown.glyphs.empty()) << field;
    for (const TextLayout::Glyph& glyph : shown.glyphs) EXPECT_NE(glyph.id, 0u) << field << " " << glyph.character;
  }
  user.Screenshot("quote_form_scripts");
}

TEST_F(QuoteJourney, TheToastOfAddingToTheBasketLeavesTheConfiguratorAndTheHintFreeInEveryShapeAndSize) {
  OpenDriveUnit();
  Configure();
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  for (const char* scale : {"Petite", "Moyenne"}) {
    interfaceSize->SetValue(scale);
    for (const Int2& size : {Int2(1280, 720), Int2(800, 1280), Int2(900, 600), Int2(600, 700), Int2(600, 600)}) {
      SCOPED_TRACE(fmt::format("{}x{} at the {} size", size.x, size.y, scale));
      Slot<Screen>().SetSize(size);
      app.StepSeconds(0.5);
      Click("Add to basket");
      app.StepSeconds(0.5);
      ExpectToastsClearOf({app.Find("Panel"), app.Find("Rail"), app.Find("Header"), app.Find("Hint")});
      const Rect screen = Rect::FromCorners({}, Vec2(size));
      for (const Ref<InfoNotifItem>& toast : InfoNotifItem::ItemList()) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        EXPECT_EQ(ScreenBoxOf(toast->Owner()).value().Intersection(screen), ScreenBoxOf(toast->Owner()).value());
      }
      // Gone before the next shape.
      app.StepSeconds(6);
    }
  }
}

TEST_F(QuoteJourney, TheToastOfAddingToTheBasketLeavesTheOpenBasketFreeInEveryShapeAndSize) {
  // Two lines make the card its tallest.
  OpenDriveUnit();
  AddTwoLines();
  app.StepSeconds(6);
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  for (const char* language : {"en", "fr"}) {
    ASSERT_TRUE(Localization().SetCurrentLanguage(language));
    for (const Int2& size :
         {Int2(360, 640), Int2(412, 915), Int2(768, 1024), Int2(800, 1280), Int2(1280, 720), Int2(1024, 768)}) {
      Slot<Screen>().SetSize(size);
      for (const char* scale : {"Petite", "Moyenne"}) {
        SCOPED_TRACE(fmt::format("{}x{} at the {} size in {}", size.x, size.y, scale, language));
        interfaceSize->SetValue(scale);
        app.StepSeconds(0.5);
        // On a phone the open basket covers the configurator, so the customer adds first and looks into the
        // basket while the toast still shows.
        if (app.Find("BasketCard")->IsActiveInHierarchy()) user.Click("BasketButton");
        app.StepSeconds(0.5);
        Click(std::string_view(language) == "fr" ? "Ajouter au panier" : "Add to basket");
        user.Click("BasketButton");
        app.StepSeconds(0.5);
        user.Screenshot(fmt::format("quote_toast_over_basket_{}x{}_{}_{}", size.x, size.y, scale, language));
        ExpectToastsClearOf({app.Find("BasketCard"), app.Find("Panel"), app.Find("Rail"), app.Find("Header")});
        app.StepSeconds(6);
      }
    }
  }
}

TEST_F(QuoteJourney, OnAPhoneTheQuotesDocumentPicturesTheUnitInItsFrame) {
  OpenDriveUnit();
  Slot<Screen>().SetSize({360, 640});
  LoadContent<StringVariable>("@ui/size#chosen")->SetValue("Moyenne");
  app.StepSeconds(0.5);
  Configure();
  Click("Add to basket");
  Click("BasketButton");
  Click("Request a quote");
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  const std::string pdf = Form()->pdfConverter->currentPdfPath;
  ASSERT_TRUE(FileExists(pdf));
  const Path page = folder.Root() / "page";
  RunProgram({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, page.string()});
  const Bitmap picture = DecodeImage(ReadFile(page.string() + ".png"));
  SavePicture(picture, "quote_pdf_phone");
  // The picture of the unit under the greeting is drawn as on a desktop, not in the phone's shape: green fills its
  // middle, while its edges are the picture's light ground.
  EXPECT_GT(Coverage(picture, {180, 492, 270, 150}, Color{0.18f, 0.49f, 0.31f}, 0.08f), 0.08f);
  for (const Rect edge : {Rect{45, 452, 60, 230}, Rect{490, 452, 60, 230}}) {
    EXPECT_LT(Coverage(picture, edge, Color{0.18f, 0.49f, 0.31f}, 0.08f), 0.01f);
  }
}

TEST_F(QuoteJourney, TheToastOfAddingToTheBasketStandsOverTheQuoteFormsVeilAndUnderItsCardInEveryShape) {
  OpenQuoteOfConfiguredUnit();
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  // On an upright screen the toast stands where the form's last fields are.
  for (const Int2& size : {Int2(800, 1280), Int2(1280, 720)}) {
    SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
    Slot<Screen>().SetSize(size);
    app.Step(2);
    ExpectToastsBetweenVeilAndCard(*app.Find("QuoteForm"), *app.Find("QuoteForm/QuoteCard"));
  }
}

TEST_F(QuoteJourney, TheFormsTwoButtonsShareTheirRowEquallyInEitherLanguageAndSize) {
  OpenQuoteOfConfiguredUnit();
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  InEachLanguageAndShape(
      std::array<ScreenShape, 3>{{{{1920, 1080}, 1}, {{1920, 1080}, 1.2f}, {{800, 1280}, 1}}}, [&] { app.Step(2); },
      [&](const char* language, const ScreenShape& shape) {
        // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
        const Rect close = ScreenBoxOf(*app.Find("QuoteClose")).value();
        const Rect send = ScreenBoxOf(*app.Find("QuoteSend")).value();
        // NOLINTEND(bugprone-unchecked-optional-access)
        EXPECT_NEAR(close.width, send.width, 1) << language << " " << shape.size.x << " " << shape.interfaceSize;
      });
  Localization().SetCurrentLanguage("en");
}

TEST_F(QuoteJourney, EnterInAFieldOfTheFilledFormSendsIt) {
  FillQuoteOfConfiguredUnit();
  server.certificate.Trust();
  UseServer("sales@example.com");
  user.Fill("QuotePhone", "+33 4 72 00 00 01");
  ASSERT_TRUE(app.Find<InputFieldBase>("QuotePhone")->IsEditing());
  user.Press(Key::Enter);
  user.WaitUntil([&] { return server.Mails().size() == 1; });
  EXPECT_THAT(server.Mails()[0].body, HasSubstr("+33 4 72 00 00 01"));
}

TEST_F(QuoteJourney, EscapeClosesTheFormThenTheBasketAndThenLeavesTheProductForItsLevelOfTheCatalogue) {
  OpenDriveUnit();
  Configure();
  Click("Add to basket");
  Click("BasketButton");
  Click("Request a quote");
  ASSERT_TRUE(Shows("QuoteForm"));
  for (const char* open : {"QuoteForm", "BasketCard"}) {
    user.Press(Key::Escape);
    app.StepSeconds(0.5);
    EXPECT_FALSE(Shows(open));
    EXPECT_EQ(Scenes().Active().Name(), "drive_unit");
  }
  EXPECT_FALSE(app.Find<Toggle>("BasketButton")->IsOn());
  user.Press(Key::Escape);
  WaitForScene("catalogue");
  user.WaitToSee("DRIVES");
  user.WaitUntil([&] { return user.CanReach("Drive unit"); });

  // A second press while the catalogue comes goes no further back than it.
  Choose("Open");
  WaitForScene("drive_unit");
  user.WaitUntil([&] { return user.CanReach("Back"); });
  user.Press(Key::Escape);
  user.Press(Key::Escape);
  WaitForScene("catalogue");
  app.StepSeconds(3);
  EXPECT_EQ(Scenes().Active().Name(), "catalogue");

  // Nor does a press once the catalogue is there behind the fading panel climb from the product's level.
  user.WaitUntil([&] { return user.CanReach("Drive unit"); });
  Choose("Open");
  WaitForScene("drive_unit");
  user.WaitUntil([&] { return user.CanReach("Back"); });
  user.Press(Key::Escape);
  WaitForScene("catalogue");
  ASSERT_TRUE(Shows("Loading"));
  user.Press(Key::Escape);
  app.StepSeconds(3);
  EXPECT_TRUE(user.CanReach("Drive unit"));
}

TEST_F(QuoteJourney, AQuoteWhoseDocumentCannotBeWrittenSaysSoInThePersonsLanguageAndOffersNoForm) {
  OpenDriveUnit();
  Configure();
  Click("Add to basket");
  Click("BasketButton");
  // A file where the page's folder should be: the page cannot be written.
  const Ref<VeltoraPdfPrinter> printer = app.Find<VeltoraPdfPrinter>("QuotePrinter");
  const std::string name = printer->pdfName;
  printer->pdfName = "blocked/" + name;
  WriteFile(app.Home() / "temporary" / "blocked", std::string("in the way"));
  InFrench([&] {
    Click("Demander un devis");
    user.WaitUntil([&] { return user.Sees("Le devis n’a pas pu être réalisé. Rien n’a été envoyé."); });
    EXPECT_TRUE(user.Sees("Un problème est survenu"));
    EXPECT_FALSE(user.Sees("Préparation de votre devis…"));
    EXPECT_FALSE(user.CanReach("QuoteSend"));
    EXPECT_FALSE(Shows("QuoteForm"));
  });
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("QuotePrinter"));

  // Once the folder can be written again, the same button makes the quote and opens the form.
  Click("OK");
  printer->pdfName = name;
  Click("Request a quote");
  user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  EXPECT_TRUE(user.Sees("Send the quote"));
}

TEST_F(QuoteJourney, WhoeverTypesAsTheFormOpensFillsItFieldByFieldWithTab) {
  OpenQuoteForm();
  server.certificate.Trust();
  UseServer("sales@example.com");
  for (const char* text : {"Zoé Müller", "Forges de l'Étang", "zoe@example.com"}) {
    user.Type(text);
    user.Press(Key::Tab);
  }
  user.Type("+33 4 72 00 00 00");
  EXPECT_EQ(app.Find<InputFieldBase>("QuoteName")->Text(), "Zoé Müller");
  EXPECT_EQ(app.Find<InputFieldBase>("QuotePhone")->Text(), "+33 4 72 00 00 00");
  user.Press(Key::Enter);
  user.WaitUntil([&] { return server.Mails().size() == 1; });
  EXPECT_THAT(server.Mails()[0].body, HasSubstr("Name / Nom : Zoé Müller"));
  EXPECT_THAT(server.Mails()[0].body, HasSubstr("Company / Société : Forges de l'Étang"));
}

TEST_F(QuoteJourney, ASendingThatFailsShowsItsMessageWithTheWholeFormOnALowScreenAtTheLargeSize) {
  FillQuoteOfConfiguredUnit();
  LoadContent<StringVariable>("@ui/size#chosen")->SetValue("Moyenne");
  Slot<Screen>().SetSize({1280, 720});
  UseServer("sales@example.com");
  EXPECT_FALSE(Send());  // The server's certificate is not trusted.
  app.log.TakeErrors();
  const auto expectInView = [&](std::string_view language) {
    app.StepSeconds(0.5);
    const auto box = [&](std::string_view path) { return ScreenBoxOf(*app.Find(path)).value_or(Rect{}); };
    const Rect country = box("QuoteCountry"), message = box("QuoteFailed");
    EXPECT_EQ(box("QuoteEntry/View").Intersection(country), country) << language;
    EXPECT_EQ(Rect::FromCorners({}, Vec2(1280, 720)).Intersection(message), message) << language;
    EXPECT_TRUE(Shows("QuoteFailed")) << language;
    user.Screenshot(fmt::format("quote_failed_large_{}", language));
  };
  expectInView("en");
  InFrench([&] { expectInView("fr"); });
  // The hint that the sending made room for is there again for the next request.
  Click("QuoteClose");
  Click("Request a quote");
  user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  EXPECT_TRUE(user.Sees("Your quote is ready."));
}

TEST_F(QuoteJourney, AQuoteThatWentOutIsNotOfferedAgainAndTheNextFormComesFilled) {
  FillQuoteOfConfiguredUnit();
  server.certificate.Trust();
  UseServer("sales@example.com");
  ASSERT_TRUE(Send());
  user.Press(Key::Enter);
  app.StepSeconds(1);
  EXPECT_EQ(server.Mails().size(), 1u);

  Click("QuoteClose");
  Click("Request a quote");
  user.WaitUntil([&] { return user.CanReach("QuoteSend"); });
  EXPECT_FALSE(Shows("QuoteSent"));
  EXPECT_TRUE(user.Sees("Send the quote"));
  EXPECT_EQ(app.Find<InputFieldBase>("QuotePhone")->Text(), "+33 4 72 00 00 00");
  EXPECT_TRUE(user.Sees("Côte d’Ivoire"));
  ASSERT_TRUE(Send());
  EXPECT_EQ(server.Mails().size(), 2u);
}

TEST_F(QuoteJourney, WhoSignsInAfterAnotherFindsNeitherTheBasketNorTheFormOfTheOneWhoSignedOut) {
  FillQuoteOfConfiguredUnit();
  Click("QuoteClose");
  GoBack();
  SignOutAndIn();
  Click("Close");
  BrowseToDriveUnit();
  Choose("Open");
  WaitForScene("drive_unit");
  EXPECT_FALSE(ShopManager::GetBasket().HasItem(kCode));

  Configure();
  Click("Add to basket");
  EXPECT_EQ(Quantity(), "1");
  Click("BasketButton");
  Click("Request a quote");
  user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  for (const char* field : {"QuoteName", "QuoteCompany", "QuoteEmail", "QuotePhone"}) {
    EXPECT_EQ(app.Find<InputFieldBase>(field)->Text(), "") << field;
  }
  EXPECT_FALSE(user.Sees("Côte d’Ivoire"));
}

TEST_F(QuoteJourney, WhoSignsInInPlaceOfOneWhoNeverSignedOutFindsNotTheFormTheyFilled) {
  FillQuoteOfConfiguredUnit();
  Click("QuoteClose");
  GoBack();
  // The run ends without a sign-out, and the next start cannot sign the remembered person in again.
  publisher.Answer("/login", {.body = R"({"error": "This account is closed"})"});
  StartApplication();
  Dismiss("This account is closed");
  publisher.Answer("/login", {.body = R"({"firstName": "Sam", "name": "Second"})"});
  SignInAs(SamplePublisher::kSecondLogin, SamplePublisher::kSecondPassword);
  const auto quoteAgain = [&] {
    Click("Close");
    OpenInstalledDriveUnit();
    RequestQuoteOfConfiguredUnit();
    user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  };
  quoteAgain();
  for (const char* field : {"QuoteName", "QuoteCompany", "QuoteEmail", "QuotePhone"}) {
    EXPECT_EQ(app.Find<InputFieldBase>(field)->Text(), "") << field;
  }
  EXPECT_FALSE(user.Sees("Côte d’Ivoire"));

  // Whoever signs in again after them keeps what they typed, as anyone does between two quotes.
  Fill();
  Click("QuoteClose");
  GoBack();
  StartApplication();
  WaitForScene("catalogue");
  quoteAgain();
  EXPECT_EQ(app.Find<InputFieldBase>("QuoteName")->Text(), "Zoé Müller");
}

TEST_F(QuoteJourney, AQuoteGoesOnceWhetherTheFormIsClosedWhileItSendsOrTheButtonIsClickedTwice) {
  FillQuoteOfConfiguredUnit();
  server.certificate.Trust();
  UseServer("sales@example.com");
  // Closed on its way, the request goes on: the form opened again waits for it instead of offering it a second time,
  // and tells how it ended, with everything kept.
  SilentPort silent;
  Form()->serverPort.SetValue(silent.Port());
  Click("QuoteSend");
  Click("QuoteClose");
  EXPECT_FALSE(Shows("QuoteForm"));
  Click("Request a quote");
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  EXPECT_TRUE(Form()->IsSending());
  EXPECT_TRUE(Shows("QuoteSending"));
  EXPECT_FALSE(app.Find<Button>("QuoteSend")->IsInteractable());
  silent.Close();
  user.WaitUntil([&] { return !Form()->IsSending(); });
  app.Step(2);
  EXPECT_TRUE(Shows("QuoteFailed"));
  EXPECT_EQ(app.Find<InputFieldBase>("QuoteName")->Text(), "Zoé Müller");
  app.log.TakeErrors();

  // Sent again, a double click sends once.
  UseServer("sales@example.com");
  app.Step(2);
  user.DoubleClick("QuoteSend");
  user.WaitUntil([&] { return !Form()->IsSending(); });
  app.StepSeconds(1);
  EXPECT_TRUE(Shows("QuoteSent"));
  EXPECT_EQ(server.Mails().size(), 1u);
}

TEST_F(QuoteJourney, SendTakesATelephoneNumberOfAnyCountryAndNothingElse) {
  FillQuoteOfConfiguredUnit();
  const struct {
    const char* phone;
    bool taken;
  } cases[] = {
      {"+44 20 7946 0000", true},
      {"+44 (0)20 7946 0000", true},
      {"+1 (555) 010-0199", true},
      {"0049 30 12345678", true},
      {"04.72.00.00.00", true},
      {"+33 4 72 00 00 00", true},
      {"", false},
      {"12 34", false},
      {"call me", false},
      {"+44 20 7946 0000 x", false},
      {"+44 20 7946 0000 0000 0000", false},
      {"++44 20 7946 0000", false},
  };
  for (const auto& [phone, taken] : cases) {
    user.Fill("QuotePhone", phone);
    app.Step(2);
    EXPECT_EQ(app.Find<Button>("QuoteSend")->IsInteractable(), taken) << phone;
  }
}

TEST_F(QuoteJourney, AnEmptyBasketShowsItsMessageAloneAndItsFirstLineBringsTheLinesAndTheQuoteButton) {
  OpenDriveUnit();
  Click("BasketButton");
  const auto box = [&](const char* name) {
    return ScreenBoxOf(*app.Find(name)).value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  };
  // The card ends below its message by its padding, with no room kept for lines that are not there.
  const auto expectEmpty = [&](const char* when) {
    EXPECT_TRUE(user.Sees("Your basket is empty. Configure a unit and add it.")) << when;
    EXPECT_FALSE(user.CanReach("Request a quote")) << when;
    EXPECT_LT(box("BasketEmpty").y - box("BasketCard").y, 30) << when;
  };
  expectEmpty("at first");
  Configure();
  Click("Add to basket");
  app.Step(2);
  EXPECT_FALSE(user.Sees("Your basket is empty. Configure a unit and add it."));
  EXPECT_TRUE(user.CanReach("Request a quote"));
  ASSERT_EQ(app.Find("BasketRows")->Children().size(), 1u);
  EXPECT_TRUE(box("BasketCard").Contains(box("QuoteButton").Center()));
  // Emptied again, it is as small as before.
  user.Click(app.Find("BasketRows")->Child(0).FindChild("Controls/Remove"));
  app.Step(2);
  expectEmpty("emptied");
}

TEST_F(QuoteJourney, TheRingThatShowsTheKeyboardOnALinesButtonIsWholeInsideTheList) {
  OpenDriveUnit();
  Configure();
  Click("Add to basket");
  Click("BasketButton");
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  for (const Int2& shape : {Int2(1280, 720), Int2(2560, 1440), Int2(800, 1280)}) {
    Slot<Screen>().SetSize(shape);
    interfaceSize->SetValue("Grande");
    app.StepSeconds(0.5);
    const Ref<SceneObject> line = app.Find("BasketRows")->Children().at(0);
    for (const char* button : {"Controls/Less", "Controls/More", "Controls/Remove"}) {
      Selection().Select(line->FindChild(button), true);
      app.Step();
      // NOLINTBEGIN(bugprone-unchecked-optional-access): throws if none
      const Rect ring = ScreenBoxOf(*line->FindChild(fmt::format("{}/FocusRing", button))).value();
      const Rect list = ScreenBoxOf(*app.Find("BasketList/View")).value();
      // NOLINTEND(bugprone-unchecked-optional-access)
      EXPECT_EQ(list.Intersection(ring).Size(), ring.Size()) << button << " at " << shape.x << "x" << shape.y;
    }
  }
}

TEST_F(QuoteJourney, EachLineOfTheQuoteShowsItsOwnUnit) {
  OpenDriveUnit();
  AddTwoLines();
  ASSERT_EQ(ShopManager::GetBasket().GetItems().Size(), 2u);
  Click("BasketButton");
  // On a tall screen its two lines leave the cover's slider free, at the normal size of the interface and the large.
  // (On a wide one, and in the smallest window, the tools' cards open over the slider, which draws beneath them.)
  const Ref<StringVariable> interfaceSize = LoadContent<StringVariable>("@ui/size#chosen");
  Slot<Screen>().SetSize({800, 1280});
  for (const char* scale : {"Petite", "Moyenne"}) {
    interfaceSize->SetValue(scale);
    app.StepSeconds(0.5);
    user.Screenshot(fmt::format("quote_basket_two_lines_portrait_{}", scale));
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    const Rect basket = ScreenBoxOf(*app.Find("BasketCard")).value();
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
    EXPECT_FALSE(basket.Overlaps(ScreenBoxOf(*app.Find("CoverCard")).value())) << scale;
    // Nor does a label of the unit run under it.
    for (const Ref<PointOfInterestOverlay2item>& tag :
         app.Find("Pois")->GetAllInChildren<PointOfInterestOverlay2item>()) {
      if (tag->Alpha() < 0.5f) continue;
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      EXPECT_FALSE(ScreenBoxOf(*tag->Owner().FindChild("Face")).value().Overlaps(basket))
          << tag->Owner().name << " " << scale;
    }
  }
  // In a small square window the card is narrower, beside the configurator; on a tablet held upright the whole
  // interface is smaller. Either way each line keeps its code to one line, clear of its buttons, which on the tablet
  // stay large enough for a finger.
  for (const Int2& shape : {Int2(600, 600), Int2(768, 1024), Int2(800, 1280)}) {
    const bool touched = shape.y > shape.x;
    Slot<Screen>().SetSize(shape);
    for (const char* scale : {"Petite", "Moyenne"}) {
      const std::string where = fmt::format("{}x{} {}", shape.x, shape.y, scale);
      interfaceSize->SetValue(scale);
      app.StepSeconds(0.5);
      user.Screenshot(fmt::format("quote_basket_two_lines_{}x{}_{}", shape.x, shape.y, scale));
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
      EXPECT_FALSE(ScreenBoxOf(*app.Find("BasketCard")).value().Overlaps(ScreenBoxOf(*app.Find("Panel")).value()))
          << where;
      const std::vector<Ref<SceneObject>> lines = app.Find("BasketRows")->Children();
      ASSERT_EQ(lines.size(), 2u);
      for (const Ref<SceneObject>& line : lines) {
        EXPECT_EQ(line->FindChild("Texts/Code")->Get<LabelBase>()->Layout().lines.size(), 1u) << where;
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        const Rect texts = ScreenBoxOf(*line->FindChild("Texts")).value();
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
        EXPECT_FALSE(ScreenBoxOf(*line->FindChild("Controls")).value().Overlaps(texts)) << where;
        for (const char* button : {"Controls/Less", "Controls/More", "Controls/Remove"}) {
          // NOLINTNEXTLINE(bugprone-unchecked-optional-access): throws if none
          const Rect box = ScreenBoxOf(*line->FindChild(button)).value();
          if (touched) EXPECT_GE(std::min(box.width, box.height), 39.5f) << button << " at " << where;
        }
      }
    }
  }
  interfaceSize->SetValue("Petite");
  Slot<Screen>().SetSize({1280, 720});
  app.StepSeconds(0.5);
  Click("Request a quote");
  user.WaitUntil([&] { return Shows("QuoteForm"); });
  const std::string pdf = Form()->pdfConverter->currentPdfPath;
  const Path page = folder.Root() / "page";
  RunProgram({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, page.string()});
  const Bitmap picture = DecodeImage(ReadFile(page.string() + ".png"));
  SavePicture(picture, "quote_pdf_two_lines");
  // At 72 dpi a point is a pixel: below the columns' heading, each line pictures its unit beside its code.
  const Color green{0.18f, 0.49f, 0.31f}, yellow{0.82f, 0.6f, 0.17f};
  const Rect first{50, 330, 100, 47}, second{50, 232, 100, 47};  // from the lower edge
  EXPECT_GT(Coverage(picture, first, green, 0.1f), 0.03f);
  EXPECT_LT(Coverage(picture, first, yellow, 0.1f), 0.005f);
  EXPECT_GT(Coverage(picture, second, yellow, 0.1f), 0.03f);
  EXPECT_LT(Coverage(picture, second, green, 0.1f), 0.005f);
}

TEST_F(QuoteJourney, TheShippedSettingsReachThePublishersMailbox) {
  FillQuoteOfConfiguredUnit();
  // The publisher as scripts/run starts it, its mail server on a free port in place of the usual one.
  const int port = FreePort();
  const Path mailbox = folder.Root() / "mailbox";
  const LocalService publisher{
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the source folder and the script
      {"/usr/bin/python3", "-B", VELTORA_SOURCE_DIR "/sample/publisher/publisher.py", SamplePublisher::Site().string(),
       std::to_string(FreePort()), mailbox.string(), std::to_string(port)},
      port};
  Form()->serverPort.SetValue(port);
  ASSERT_TRUE(Send());
  const std::string mail = ReadFile(mailbox / "0000.eml");
  EXPECT_THAT(mail, HasSubstr("sales@veltora.example"));
  EXPECT_THAT(mail, HasSubstr("Quote.pdf"));
}

}  // namespace
}  // namespace veltora
