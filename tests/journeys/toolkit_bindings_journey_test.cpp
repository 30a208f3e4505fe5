/*
 * Plays a person on the page where several controls share one value, and checks that whatever
 * writes the value, everything that reads it agrees. The fixture opens the page, its small readers
 * fetch brightness, glow, guests and tint from the live objects, and the tests act through clicks,
 * drags and typing before reading again. Brightness changes gradually, so tests let time pass
 * before they compare it. Later checks within a test build on the state that earlier steps left
 * behind.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/screen/screen.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"
#include "journeys/toolkit_journey.h"
#include "viewer/layers/slider_steps.h"

namespace veltora {
namespace {

class ToolkitBindingsJourney : public ToolkitJourney {
 protected:
  ToolkitBindingsJourney() { OpenPage("BindingsTab"); }

  float Brightness() { return app.Find<Slider>("BrightnessSlider")->Value(); }
  float Glow() { return app.Find<Image>("GlowFill")->FillAmount(); }
  // The cast cuts off a fraction, so a value a shade under 4 would read as 3; the slider has to
  // rest on whole numbers.
  int Guests() { return static_cast<int>(app.Find<Slider>("GuestsSlider")->Value()); }
  Color Tint() { return app.Find<Image>("GlowFill")->GetColor(); }

  /// Drags the guests' handle to the place of `count` on the slider's track.
  void SeatGuests(int count) {
    const auto corners = app.Find<Rectangle>("GuestsSlider/Track")->WorldCorners();
    const float width = corners[2].x - corners[0].x;
    // Twelve counts from 1 to 12 leave 11 gaps on the track, so a count sits at (count - 1) / 11
    // of the width. With 4 guests and a track 1100 wide the handle is at 300; 8 guests belong at
    // 700, which makes a drag of 400.
    const float from = corners[0].x + width * static_cast<float>(Guests() - 1) / 11;
    const float to = corners[0].x + width * static_cast<float>(count - 1) / 11;
    user.Drag("GuestsSlider/Track/Handle", {to - from, 0});
  }

  /// The sentences about the table that show; there should be one.
  std::vector<std::string> TableSentences() {
    // Gathers every match instead of stopping at the first, so comparing with a list of one name
    // fails both when no sentence shows and when two do.
    std::vector<std::string> shown;
    for (const char* sentence : {"JustYou", "ForTwo", "FamilyTable", "LongTable"}) {
      if (Shows(sentence)) shown.emplace_back(sentence);
    }
    return shown;
  }
};

TEST_F(ToolkitBindingsJourney, OneBrightnessIsWrittenBySliderAndButtonsAndReadAsNumberBarAndCheck) {
  EXPECT_TRUE(user.Sees("40 %"));
  EXPECT_NEAR(Brightness(), 40, 1e-3);
  EXPECT_NEAR(Glow(), 0.4, 1e-3);
  EXPECT_TRUE(user.Sees("Comfortable for reading."));
  EXPECT_FALSE(Shows("OutOfRange"));

  // The buttons glide to their setting, and the slider, the number and the bar go along.
  Click("Bright");
  // Click has already let half a second pass, and the value must still be on its way from 40 to
  // 100. The next half second has to finish the glide.
  EXPECT_GT(Brightness(), 40);
  EXPECT_LT(Brightness(), 100);
  app.StepSeconds(0.5);
  EXPECT_NEAR(Brightness(), 100, 1e-3);
  EXPECT_TRUE(user.Sees("100 %"));
  EXPECT_NEAR(Glow(), 1, 1e-3);
  EXPECT_TRUE(user.Sees("Too dim or too bright to read."));
  EXPECT_FALSE(Shows("Comfortable"));

  Click("Night");
  app.StepSeconds(0.5);
  EXPECT_TRUE(user.Sees("10 %"));
  EXPECT_NEAR(Glow(), 0.1, 1e-3);
  EXPECT_TRUE(Shows("OutOfRange"));

  // A drag writes the value that everything else reads.
  const auto track = app.Find<Rectangle>("BrightnessSlider/Track")->WorldCorners();
  // The handle stands at 10, and 0.4 of the track adds 40, which gives 50. A drag lands only
  // roughly, so the checks after the first compare with the value reached, not with 50.
  user.Drag("BrightnessSlider/Track/Handle", {(track[2].x - track[0].x) * 0.4f, 0});
  EXPECT_NEAR(Brightness(), 50, 1);
  EXPECT_NEAR(Glow(), Brightness() / 100, 1e-3);
  // Rounds to the nearest number as the page does: 49.6 has to read "50 %", where a bare cast
  // would give 49.
  EXPECT_TRUE(user.Sees(std::to_string(static_cast<int>(std::lround(Brightness()))) + " %"));
  EXPECT_TRUE(Shows("Comfortable"));
  EXPECT_FALSE(Shows("OutOfRange"));
}

TEST_F(ToolkitBindingsJourney, TheGuestsPickTheirSentenceByEqualityAndByPatternAndTheBookingIsSaidOnceNamed) {
  EXPECT_EQ(Guests(), 4);
  EXPECT_TRUE(user.Sees("4"));
  EXPECT_EQ(app.Find<SliderSteps>("GuestsSlider")->Steps().size(), 12u);
  EXPECT_EQ(TableSentences(), std::vector<std::string>{"FamilyTable"});

  // The counts sit on both sides of the changes from 2 to 3 and from 8 to 9. Each drag starts
  // where the last one ended, so the order 1, 2, 8, 9, 12, 3 also covers a long way back. The
  // first entry spells out std::pair to fix the type for the bare braces after it.
  for (const auto& [count, sentence] : {std::pair{1, "JustYou"},
                                        {2, "ForTwo"},
                                        {8, "FamilyTable"},
                                        {9, "LongTable"},
                                        {12, "LongTable"},
                                        {3, "FamilyTable"}}) {
    SCOPED_TRACE(count);
    SeatGuests(count);
    EXPECT_EQ(Guests(), count);
    EXPECT_TRUE(user.Sees(std::to_string(count)));
    EXPECT_EQ(TableSentences(), std::vector<std::string>{sentence});
  }

  // The booking is said once its name is more than blanks, when the field is left.
  EXPECT_FALSE(Shows("BookedFor"));
  user.Fill("Booking", "Ada");
  EXPECT_FALSE(Shows("BookedFor"));
  user.Press(Key::Enter);
  EXPECT_TRUE(user.Sees("Booked under Ada"));
  // Blanks after a good name must take the sentence away again, so the name is judged anew each
  // time the field is left.
  user.Fill("Booking", "   ");
  user.Press(Key::Enter);
  EXPECT_FALSE(Shows("BookedFor"));
}

TEST_F(ToolkitBindingsJourney, TheListAndTheSliderChooseOneShapeThatTheSentenceNames) {
  EXPECT_EQ(app.Find<Dropdown>("ShapeChoice")->Value(), 0);
  EXPECT_EQ(app.Find<SliderSteps>("ShapeSlider")->Steps().size(), 3u);
  EXPECT_TRUE(user.Sees("The guests sit at a round table."));

  // List and slider share one number: 0 is round, 1 square and 2 oval. Choosing from the list has
  // to move the slider, and the drag further down has to change the list's caption.
  user.Choose("ShapeChoice", "Square");
  EXPECT_EQ(app.Find<Slider>("ShapeSlider")->Value(), 1);
  EXPECT_TRUE(user.Sees("The guests sit at a square table."));

  user.Drag("ShapeSlider/Track/Handle", {400, 0});
  EXPECT_EQ(app.Find<Slider>("ShapeSlider")->Value(), 2);
  EXPECT_EQ(app.Find<Label>("ShapeChoice/Caption")->Text(), "Oval");
  EXPECT_TRUE(user.Sees("The guests sit at an oval table."));

  // The choice stays at 2; the caption and the sentence alone change their language, without being
  // chosen again.
  Localization().SetCurrentLanguage("fr");
  app.Step(2);
  EXPECT_EQ(app.Find<Label>("ShapeChoice/Caption")->Text(), "Ovale");
  EXPECT_TRUE(user.Sees("Les convives s’assoient à une table ovale."));
}

TEST_F(ToolkitBindingsJourney, TheLightsColourAndTheOtherSettingsAreRememberedBroughtBackAndStartedAgain) {
  const Color warm = ParseHtmlColor("#F59E0B").value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  const Color cool = ParseHtmlColor("#38BDF8").value();  // NOLINT(bugprone-unchecked-optional-access): throws if none
  EXPECT_EQ(Tint(), warm);
  EXPECT_FALSE(app.Find<Button>("GoBack")->Interactable());

  Click("Cool");
  EXPECT_EQ(Tint(), cool);
  EXPECT_EQ(app.Find<Graphic>("Swatch")->GetColor(), cool);
  Click("Reading");
  // Together with Click's own wait this lets the brightness settle at 60 before it is remembered.
  app.StepSeconds(0.5);
  SeatGuests(2);
  user.Choose("ShapeChoice", "Oval");
  Click("Remember");
  EXPECT_TRUE(app.Find<Button>("GoBack")->Interactable());

  // Moves every remembered setting away: cool to warm, 60 to 10, oval to square, 2 guests to 10. A
  // setting that GoBack failed to restore would show up below.
  Click("Warm");
  Click("Night");
  user.Choose("ShapeChoice", "Square");
  SeatGuests(10);
  app.StepSeconds(0.5);
  EXPECT_EQ(Tint(), warm);
  EXPECT_TRUE(user.Sees("10 %"));

  Click("GoBack");
  EXPECT_EQ(Tint(), cool);
  EXPECT_NEAR(Brightness(), 60, 1e-3);
  EXPECT_TRUE(user.Sees("60 %"));
  EXPECT_EQ(Guests(), 2);
  EXPECT_TRUE(Shows("ForTwo"));
  EXPECT_TRUE(user.Sees("The guests sit at an oval table."));

  // Brings back the values the page opened with, not the remembered ones: warm, 40, 4 guests and a
  // round table.
  Click("StartAgain");
  EXPECT_EQ(Tint(), warm);
  EXPECT_NEAR(Brightness(), 40, 1e-3);
  EXPECT_EQ(Guests(), 4);
  EXPECT_TRUE(Shows("FamilyTable"));
  EXPECT_TRUE(user.Sees("The guests sit at a round table."));

  // What was remembered stays until it is replaced.
  Click("GoBack");
  EXPECT_EQ(Guests(), 2);
}

TEST_F(ToolkitBindingsJourney, ThePageFitsBothShapesInBothLanguages) {
  // Both sentences belong to the opening values, 40 % and 4 guests, so nothing may be changed
  // before this call.
  PictureInBothShapesAndLanguages("bindings", {"Agréable pour lire.", "Une table de famille."});
}

}  // namespace
}  // namespace veltora
