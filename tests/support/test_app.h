#pragma once

#include "engine/scene/application.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"
#include "support/captured_log.h"

namespace veltora {

/// A started application with a stepped clock (60 frames a second), a scratch home and a captured log.
/// An error line that the test does not take with `log.TakeErrors()` fails it.
class TestApp {
 public:
  CapturedLog log;
  /// Runs at each start before the content opens, which is when a person's device and culture are first read.
  std::function<void()> onStart;

  TestApp();
  /// On the home of another, which stays when this one goes: a second run of the program on the same machine.
  explicit TestApp(std::filesystem::path home);
  ~TestApp();

  /// Quits, and starts again with the same home.
  void Restart();
  /// Runs everything that quitting runs. Only `Restart` and the log may be used afterwards.
  void Quit();
  /// Holds the persistent folder, the temporary folder and the preferences.
  const std::filesystem::path& Home() const { return home_; }

  /// Opens a content folder, or layers of them, beneath the test's own. `Restart` opens it again.
  void Open(std::string folders);
  /// Adds a file to the test's own content folder.
  void Write(std::string_view path, std::string_view contents);
  /// Loads a scene written inline beside what is loaded, makes it the active one, and runs no frame.
  Ref<Scene> Load(std::string_view sceneJson);

  void Step(int frames = 1);
  void StepSeconds(double seconds);
  /// Runs one frame that lasts `seconds`, which the physics takes in a single step, so that what follows runs as after
  /// that long a run; the frames after it are of the usual length again.
  void StepOneLongFrame(double seconds);
  /// Steps until the condition holds, giving requests and workers real time. False after 30 real seconds.
  [[nodiscard]] bool StepUntil(const std::function<bool()>& condition);

  /// The first object of that name ("Name" or "Name/Child"), active or not. Throws when there is none.
  Ref<SceneObject> Find(std::string_view path) const;
  template <class T>
  Ref<T> Find(std::string_view path) const {
    const Ref<T> component = Find(path)->Get<T>();
    if (!component) throw Error("{} has no {}", path, NameOfType(typeid(T)));
    return component;
  }

 private:
  std::filesystem::path home_;
  bool ownsHome_ = true;
  std::string content_;
  int inlineScenes_ = 0;
  std::unique_ptr<Application> application_;
};

}  // namespace veltora
