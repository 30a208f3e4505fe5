#pragma once

#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/label.h"
#include "journeys/catalogue_journey.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_manager.h"
#include "shop/mail/quote_form.h"
#include "support/mail_server.h"
#include "support/scratch_folder.h"

namespace veltora {

inline constexpr char kCode[] = "DU-L-BH-6024/BR/EN";

/// A salesperson at the sample installation, from the catalogue to a quote in the customer's mailbox.
class QuoteJourney : public CatalogueJourney {
 protected:
  /// Signed in, with the Drive unit downloaded and opened.
  void OpenDriveUnit() {
    Arrive();
    Fetch("Download");
    Choose("Open");
    WaitForScene("drive_unit");
  }
  /// Large motor on a flange with a hollow shaft, in green, with a brake and an encoder.
  void Configure() {
    for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                               "Signal green", "StepNext", "Brake", "Encoder", "StepNext"}) {
      Click(choice);
    }
  }
  /// The configured unit, then a standard one in yellow: two lines in the basket.
  void AddTwoLines() {
    Configure();
    Click("Add to basket");
    for (const char* choice : {"StepBack", "StepBack", "Traffic yellow", "StepNext", "No option", "StepNext"})
      Click(choice);
    Click("Add to basket");
  }
  /// The configured unit in the basket, and the form that asks for a quote of it, ready to be filled.
  void OpenQuoteForm() {
    OpenQuoteOfConfiguredUnit();
    user.WaitUntil([&] { return user.CanReach("QuoteName"); });
  }
  /// From the catalogue's level above the installed Drive unit to its scene.
  void OpenInstalledDriveUnit() {
    BrowseToDriveUnit();
    Choose("Open");
    WaitForScene("drive_unit");
  }
  /// From the opened Drive unit to the form of a quote for the configured unit, as it opens.
  void RequestQuoteOfConfiguredUnit() {
    Configure();
    Click("Add to basket");
    Click("BasketButton");
    Click("Request a quote");
  }
  std::string Quantity() const { return ShopManager::GetBasket().GetItem(kCode)["quantity"].AsString(); }
  Ref<BrenmarFormCheck> Form() const { return app.Find<BrenmarFormCheck>("QuoteForm"); }
  /// Points the mail settings at the test's server, as an administrator would.
  void UseServer(const std::string& sales) {
    const SmtpSettings settings = server.Settings();
    const Ref<BrenmarFormCheck> form = Form();
    form->serverAdress.SetValue(settings.host);
    form->serverPort.SetValue(settings.port);
    form->useSSL.SetValue(true);
    form->login.SetValue(MailServer::kUser);
    form->password.SetValue(MailServer::kPassword);
    form->emailRecipient.at(0).SetValue(sales);
  }
  /// Sends, and tells whether the page that thanks the customer came. The input is kept whatever happened; after a
  /// failure it stays in view with the send button, for another try, and after a success only the thanks and the way
  /// out are left, under a title that no longer asks to send.
  bool Send() {
    Click("QuoteSend");
    user.WaitUntil([&] { return !Form()->IsSending(); });
    app.Step(2);
    EXPECT_EQ(app.Find<InputFieldBase>("QuoteName")->Text(), "Zoé Müller");
    EXPECT_EQ(app.Find<InputFieldBase>("QuoteEmail")->Text(), "zoe@example.com");
    const bool sent = Shows("QuoteSent");
    EXPECT_NE(sent, Shows("QuoteFailed"));
    EXPECT_NE(sent, user.Sees("Côte d’Ivoire"));
    EXPECT_NE(sent, user.CanReach("QuoteSend"));
    EXPECT_TRUE(user.CanReach("QuoteClose"));
    EXPECT_EQ(app.Find<Label>("QuoteTitle")->Text(), sent ? "Quote requested" : "Send the quote");
    return sent;
  }

  void Fill() {
    user.WaitUntil([&] { return user.CanReach("QuoteName"); });
    user.Fill("QuoteName", "Zoé Müller");
    user.Fill("QuoteCompany", "Forges de l'Étang");
    user.Fill("QuoteEmail", "zoe@example.com");
    user.Fill("QuotePhone", "+33 4 72 00 00 00");
    Click("QuoteCountry");
    Click("Côte d’Ivoire");
  }

  /// From the opened catalogue to the form of a quote for the configured unit, as it opens.
  void OpenQuoteOfConfiguredUnit() {
    OpenDriveUnit();
    RequestQuoteOfConfiguredUnit();
  }
  /// From the opened catalogue to the filled form of a quote for the configured unit.
  void FillQuoteOfConfiguredUnit() {
    OpenQuoteOfConfiguredUnit();
    Fill();
  }

  ScratchFolder folder;
  MailServer server{folder.Root()};
};

}  // namespace veltora
