#pragma once

#include "engine/playback/video_player.h"

namespace veltora {

/// What the viewer can do during a full-screen film. With `Full`, a click pauses and resumes it and Escape ends it;
/// with `Minimal`, a click or Escape ends it; with `CancelOnInput`, any click, key or touch does; `Hidden` offers
/// nothing: the film plays to its end.
enum class FullScreenMovieControlMode { Full, Minimal, CancelOnInput, Hidden };
/// How the picture fills the screen: at its own size, fitted whole, covering the screen (both keep its shape), or
/// stretched.
enum class FullScreenMovieScalingMode { None, AspectFit, AspectFill, Fill };

/// Plays a film over everything, on a background of one colour, until it ends or the viewer ends it; scenes go on
/// underneath and survive it. A new one replaces one that plays. A film that cannot be played is logged and shown as
/// ended. `path` is as for `VideoPlayer::url`.
class FullScreenMovie final : public Component {
 public:
  FullScreenMovieControlMode controlMode = FullScreenMovieControlMode::Full;
  FullScreenMovieScalingMode scalingMode = FullScreenMovieScalingMode::AspectFit;

  static Ref<FullScreenMovie> Play(const std::string& path, Color background, FullScreenMovieControlMode control,
                                   FullScreenMovieScalingMode scaling);
  /// The one that plays, if any.
  static Ref<FullScreenMovie> Current();
  void End();

  static void Describe(TypeBuilder<FullScreenMovie>& type);

 private:
  void OnFrame() override;
  void Fit();

  Ref<VideoPlayer> player_;
  Ref<SceneObject> picture_;
};

}  // namespace veltora
