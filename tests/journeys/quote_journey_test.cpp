#include <gmock/gmock.h>

#include "engine/system/files.h"
#include "engine/ui/text/label.h"
#include "media/documents/ui_pdf_converter.h"
#include "shop/basket/shop_basket.h"
#include "shop/database/shop_manager.h"
#include "shop/mail/quote_form.h"
#include "support/pixels.h"
#include "support/program.h"
#include "support/test_app.h"
#include "support/test_user.h"

namespace veltora {
namespace {

/// The Drive unit as the sample ships it, from the configurator to the basket.
class QuoteJourney : public testing::Test {
 protected:
  QuoteJourney() {
    app.Open(VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR
                                "/sample/generated/installation:" VELTORA_SOURCE_DIR
                                "/sample/products/drive_unit:" VELTORA_BUILD_DIR "/sample/generated/drive_unit");
    app.Load(R"([{"template": "@ui/services"}])");
    Scenes().Load("drive_unit");
    app.Step(3);
  }

  /// Large motor on a flange with a hollow shaft, in green, with a brake and an encoder.
  void Configure() {
    for (const char* choice : {"Large motor", "StepNext", "Flange mount", "StepNext", "Hollow shaft", "StepNext",
                               "Signal green", "StepNext", "Brake", "Encoder", "StepNext"}) {
      user.Click(choice);
    }
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(QuoteJourney, TheConfiguredUnitGoesIntoTheBasketWithOneDesignationLinePerOption) {
  EXPECT_FALSE(user.Sees("Add to basket"));
  Configure();
  ASSERT_TRUE(user.Sees("Add to basket"));
  user.Click("Add to basket");
  user.Click("Add to basket");
  const Json& line = ShopManager::GetBasket().GetItem("DU-L-BH");
  EXPECT_EQ(line["quantity"].AsString(), "2");
  EXPECT_EQ(line["designation"].AsString(),
            "DU-L - 1.5 kW\n-B - IM B5\nH - Ø 30 H7\n-6024 - RAL 6024\n/BR - 10 Nm\n/EN - 1024 ppr");
  EXPECT_EQ(ShopManager::GetBasket().GetItems().Size(), 1u);
  EXPECT_TRUE(user.Sees("Added to the basket"));

  user.Click("BasketButton");
  app.StepSeconds(0.5);
  SavePicture(Screenshot(), "quote_basket");
  EXPECT_TRUE(user.Sees("DU-L-BH"));
  user.Click("Less");
  EXPECT_EQ(ShopManager::GetBasket().GetItem("DU-L-BH")["quantity"].AsString(), "1");
  user.Click("Request a quote");
  user.WaitUntil([&] { return app.Find("QuoteForm")->IsActiveInHierarchy(); });
  app.StepSeconds(0.5);
  SavePicture(Screenshot(), "quote_form");
  const std::string pdf = app.Find<BrenmarFormCheck>("QuoteForm")->pdfConverter->currentPdfPath;
  ASSERT_TRUE(FileExists(pdf));
  RunProgram({"pdftoppm", "-png", "-r", "60", "-singlefile", pdf, VELTORA_BUILD_DIR "/pictures/quote_pdf"});
}

}  // namespace
}  // namespace veltora
