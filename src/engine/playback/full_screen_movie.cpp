/*
 * Builds a film's screen at run time as one object under the persistent scene, carrying a canvas,
 * a background image, the player and a child that shows the player's texture. Play sets these up
 * in order and starts the player; from then on OnFrame refits the picture each frame and turns
 * input into pause, resume or end. The viewer's input, the film's end, an error and a newer film
 * all lead to End, which destroys that object. Current finds it again by its name, so no pointer
 * to it is kept elsewhere.
 */
#include "engine/playback/full_screen_movie.h"

#include "engine/core/type_builder.h"
#include "engine/input/devices/input.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/scenes.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/graphics/image.h"

namespace veltora {
namespace {

constexpr const char* kName = "Full-screen film";
/// Above any canvas of the content.
constexpr int kSortingOrder = 30000;

// Covers the parent: the anchors lie at its opposite corners and the size adds nothing to them.
// The white texture shows as plain `color` until another one is set.
Ref<RawImage> AddImage(SceneObject& object, Color color) {
  const Ref<RawImage> image = object.Add<RawImage>();
  image->SetTexture(Texture::White());
  image->SetColor(color);
  image->GetRectangle().SetAnchorMin({0, 0});
  image->GetRectangle().SetAnchorMax({1, 1});
  image->GetRectangle().SetSizeDelta({0, 0});
  return image;
}

/// The size of a picture of `film` pixels on a screen of `screen` units.
Vec2 Fitted(Vec2 film, Vec2 screen, FullScreenMovieScalingMode mode) {
  // The player may not know the film's size yet; zero here avoids dividing by it below.
  if (film.x <= 0 || film.y <= 0) return {};
  // A film of 1920 x 800 on a screen of 1280 x 720 gives the ratios 0.667 and 0.9: AspectFit makes
  // it 1280 x 533, AspectFill 1728 x 720.
  const float fit = std::min(screen.x / film.x, screen.y / film.y);
  const float fill = std::max(screen.x / film.x, screen.y / film.y);
  switch (mode) {
    case FullScreenMovieScalingMode::None:
      return film;
    case FullScreenMovieScalingMode::AspectFit:
      return film * fit;
    case FullScreenMovieScalingMode::AspectFill:
      return film * fill;
    case FullScreenMovieScalingMode::Fill:
      return screen;
  }
  return film;
}

}  // namespace

void FullScreenMovie::Describe(TypeBuilder<FullScreenMovie>& type) {
  type.Fields(FIELD(controlMode), FIELD(scalingMode));
  type.Operations(OPERATION(End));
}

Ref<FullScreenMovie> FullScreenMovie::Current() {
  const Ref<SceneObject> shown = Scenes().Persistent().Find(kName);
  // A film that was ended can still be found while its destruction is pending; it counts as none.
  return shown && !shown->IsDestructionPending() ? shown->Get<FullScreenMovie>() : nullptr;
}

Ref<FullScreenMovie> FullScreenMovie::Play(const std::string& path, Color background,
                                           FullScreenMovieControlMode control, FullScreenMovieScalingMode scaling) {
  if (const Ref<FullScreenMovie> playing = Current()) playing->End();
  const Ref<SceneObject> root = Scenes().Persistent().Adopt(SceneObject::CreateDetached(kName));
  const Ref<Canvas> canvas = root->Add<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  AddImage(*root, background);
  const Ref<SceneObject> picture = SceneObject::Create("Picture", root);
  const Ref<RawImage> image = AddImage(*picture, kWhite);
  // With both anchors at the centre the size delta is the picture's whole size, which is what Fit
  // sets.
  image->GetRectangle().SetAnchorMin({0.5f, 0.5f});
  image->GetRectangle().SetAnchorMax({0.5f, 0.5f});

  const Ref<VideoPlayer> player = root->Add<VideoPlayer>();
  player->playOnAwake = false;
  player->url = path;
  image->SetTexture(player->GetTexture());
  const Ref<FullScreenMovie> movie = root->Add<FullScreenMovie>();
  movie->controlMode = control;
  movie->scalingMode = scaling;
  movie->player_ = player;
  movie->picture_ = picture;
  // Connected before Play, so that a failure reported at once also ends the film.
  player->loopPointReached.Add(movie.Get(), [self = movie.Get()] { self->End(); });
  player->errorReceived.Add(movie.Get(), [self = movie.Get()] { self->End(); });
  player->Play();
  movie->Fit();
  return movie;
}

void FullScreenMovie::End() { Owner().Destroy(); }

void FullScreenMovie::Fit() {
  const Rectangle& screen = *Owner().Get<Rectangle>();
  picture_->Get<Rectangle>()->SetSizeDelta(Fitted(Vec2(player_->Size()), screen.Size(), scalingMode));
  // Until the player is prepared only the background shows.
  picture_->SetActive(player_->IsPrepared());
}

void FullScreenMovie::OnFrame() {
  Fit();
  const InputState& input = Input();
  // A touch counts in the frame it begins, so a finger held down does not pause and resume over
  // and over.
  const bool clicked =
      input.WentDown(MouseButton::Left) ||
      std::ranges::any_of(input.Touches(), [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
  switch (controlMode) {
    case FullScreenMovieControlMode::Full:
      // Returns at once, so that a click in the same frame does not reach the player of a film
      // just ended.
      if (input.WentDown(Key::Escape)) return End();
      if (clicked) player_->IsPlaying() ? player_->Pause() : player_->Play();
      break;
    case FullScreenMovieControlMode::Minimal:
      if (clicked || input.WentDown(Key::Escape)) End();
      break;
    case FullScreenMovieControlMode::CancelOnInput:
      if (clicked || !input.Keystrokes().empty()) End();
      break;
    case FullScreenMovieControlMode::Hidden:
      break;
  }
}

}  // namespace veltora
