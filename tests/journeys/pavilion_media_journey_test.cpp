#include <gmock/gmock.h>

#include "engine/render/screen/screen.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "media/galleries/folder_galleries.h"
#include "media/galleries/gallery_lists.h"
#include "support/test_user.h"
#include "widgets/gallery/scroll_gallery.h"

namespace veltora {
namespace {

constexpr const char* kPavilion =
    VELTORA_SOURCE_DIR "/sample/products/pavilion:" VELTORA_BUILD_DIR "/sample/generated/pavilion:" VELTORA_SOURCE_DIR
                       "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation";

constexpr const char* kFolderSections[] = {"Views", "Pictures", "Films", "Documents"};

class PavilionMediaJourney : public testing::Test {
 protected:
  void SetUp() override {
    app.Open(kPavilion);
    ASSERT_TRUE(Scenes().Load("pavilion"));
    app.Step();
  }
  /// Opens the galleries and waits for the construction phases' pictures.
  Ref<GalerieListGenerator> OpenPhases() {
    user.Click("ToGalleries");
    const Ref<GalerieListGenerator> list = app.Find<GalerieListGenerator>("Phases/Items");
    user.WaitUntil([&] { return list->IsInit(); });
    app.StepSeconds(0.5);
    return list;
  }
  Ref<ScrollGallery> Viewer() { return app.Find<ScrollGallery>("PictureViewer/Viewer"); }
  /// Until the viewer shows the picture it opened at.
  void WaitForViewer() {
    user.WaitUntil([&] {
      if (!app.Find("PictureViewer/Viewer")->IsActiveInHierarchy()) return false;
      const auto items = Viewer()->Owner().GetAllInChildren<ScrollGalleryItem>();
      const auto at = static_cast<std::size_t>(Viewer()->CurrentIndex());
      return at < items.size() && items[at]->rImage->MainTexture();
    });
    app.StepSeconds(0.5);
  }
  /// Scrolls the galleries to their end, once the folders' thumbnails are in.
  void ShowPhases() {
    user.WaitUntil([&] {
      return std::ranges::all_of(kFolderSections, [&](const char* section) {
        const Ref<GalerieGenerator> gallery = app.Find<GalerieGenerator>(std::string(section) + "/Items");
        return gallery->IsInit() && std::ranges::all_of(gallery->Items(), [](const Ref<SceneObject>& item) {
                 return item->Get<AGalerieItem>()->IsLoaded();
               });
      });
    });
    user.Wheel("GalleryList", -20);
    app.StepSeconds(0.5);
  }

  TestApp app;
  TestUser user{app};
};

TEST_F(PavilionMediaJourney, TheConstructionPhasesOpenThePictureViewerAtThePictureClicked) {
  const Ref<GalerieListGenerator> list = OpenPhases();
  ASSERT_EQ(list->Items().size(), 2);
  const auto sprite = [&](std::size_t i) { return list->Items()[i]->Get<Image>()->GetSprite(); };
  ASSERT_TRUE(sprite(0) && sprite(1));
  EXPECT_EQ(sprite(0)->name, "phase_1");
  EXPECT_EQ(sprite(1)->name, "phase_2");
  ShowPhases();
  EXPECT_TRUE(user.Sees("Construction phases"));
  user.Screenshot("pavilion_media_phases_landscape");
  user.Click(list->Items()[1]);

  WaitForViewer();
  EXPECT_EQ(Viewer()->CurrentIndex(), 1) << "The viewer opens at the picture clicked, not the first";
  EXPECT_TRUE(user.Sees("With the garden studio and the solar roof")) << "The title beside the picture";
  user.Screenshot("pavilion_media_phase_viewer_landscape");
  user.Press(Key::Escape);
  app.Step(2);
  EXPECT_FALSE(app.Find("PictureViewer/Viewer")->IsActiveInHierarchy());
  EXPECT_TRUE(app.Find("GalleryPanel")->IsActiveSelf()) << "Closing the viewer leaves the galleries open";

  // The first picture opens the viewer at the start again.
  user.Click(list->Items()[0]);
  WaitForViewer();
  EXPECT_EQ(Viewer()->CurrentIndex(), 0);
  EXPECT_TRUE(user.Sees("The Pavilion today"));
  // Escape closes what is on top: the picture, then the galleries.
  for (const char* open : {"PictureViewer/Viewer", "GalleryPanel"}) {
    user.Press(Key::Escape);
    app.Step(2);
    EXPECT_FALSE(app.Find(open)->IsActiveInHierarchy()) << open;
  }
}

TEST_F(PavilionMediaJourney, TheConstructionPhasesFitAPortraitScreenInFrench) {
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  Slot<Screen>().SetSize({800, 1280});
  app.Step(2);
  const Ref<GalerieListGenerator> list = OpenPhases();
  ASSERT_EQ(list->Items().size(), 2);
  ShowPhases();
  EXPECT_TRUE(user.Sees("Phases du chantier"));
  user.Screenshot("pavilion_media_phases_portrait");
  user.Click(list->Items()[0]);
  WaitForViewer();
  EXPECT_TRUE(user.Sees("Le Pavillon aujourd'hui"));
  user.Screenshot("pavilion_media_phase_viewer_portrait");
}

TEST_F(PavilionMediaJourney, EachLanguageCaptionsThePicturesInItsOwnWords) {
  const auto openPictures = [&] {
    user.Click("ToGalleries");
    user.WaitUntil([&] {
      const Ref<GalerieGenerator> gallery = app.Find<GalerieGenerator>("Pictures/Items");
      return gallery->IsInit() && gallery->Items().size() == 6 &&
             std::ranges::all_of(gallery->Items(),
                                 [](const Ref<SceneObject>& item) { return item->Get<AGalerieItem>()->IsLoaded(); });
    });
    app.StepSeconds(0.5);
  };
  ASSERT_TRUE(Localization().SetCurrentLanguage("fr"));
  openPictures();
  EXPECT_TRUE(user.Sees("Vue d'en haut"));
  EXPECT_TRUE(user.Sees("À la tombée de la nuit"));
  EXPECT_FALSE(user.Sees("From above"));
  user.Screenshot("pavilion_pictures_fr");
  // The French order is the French folder's: the viewer opens at the picture clicked, titled in French.
  user.Click("Item_5_Vue_d'en_haut.jpg");
  WaitForViewer();
  EXPECT_EQ(Viewer()->CurrentIndex(), 5);
  EXPECT_EQ(app.Find<Label>("PictureViewer/Viewer/Title")->Text(), "Vue d'en haut");
  user.Press(Key::Escape);
  app.Step(2);
  user.Click("CloseGallery");
  app.StepSeconds(0.5);

  ASSERT_TRUE(Localization().SetCurrentLanguage("en"));
  openPictures();
  EXPECT_TRUE(user.Sees("From above"));
  EXPECT_FALSE(user.Sees("Vue d'en haut"));
  user.Click("Item_1_From_above.jpg");
  WaitForViewer();
  EXPECT_EQ(Viewer()->CurrentIndex(), 1);
}

}  // namespace
}  // namespace veltora
