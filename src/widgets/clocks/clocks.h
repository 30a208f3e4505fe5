#pragma once

#include "engine/playback/audio_source.h"

namespace veltora {

/// Shows the local time when it is enabled, and then once a second, each time with a tick when it has a sound and a
/// source to play it.
class TickingClock : public Component {
 public:
  Ref<AudioClip> tickSound;
  Ref<AudioSource> source;  ///< When unset, the one on the same object.

 private:
  virtual void ShowTime() = 0;
  void Tick();
  void OnEnabled() override;
  void OnDisabled() override { CancelInvocations(); }
};

/// Turns the hands that it has.
class AnalogClock final : public TickingClock {
 public:
  Ref<SceneObject> hourHand, minuteHand, secondHand;
  bool useLocalRotation = true;
  Vec3 axis{0, 0, 1};
  Vec3 offset{0, 0, 1};  ///< Euler degrees, added to every hand.

  static void Describe(TypeBuilder<AnalogClock>& type);

 private:
  void ShowTime() override;
  void Turn(const Ref<SceneObject>& hand, float turns) const;
};

/// Writes the time as texts, in the manner of the system's language.
class TextClock final : public TickingClock {
 public:
  struct TextClockItem {
    std::string textFormat;  ///< See `FormatDate`.
    EventHook<std::string> onChange;

    static void Describe(TypeBuilder<TextClockItem>& type);
  };

  std::vector<TextClockItem> textClockItems;

  static void Describe(TypeBuilder<TextClock>& type);

 private:
  void ShowTime() override;
};

}  // namespace veltora
