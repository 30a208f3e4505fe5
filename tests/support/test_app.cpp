#include "support/test_app.h"

#include <cstdlib>
#include <thread>

#include "app/start_up.h"
#include "engine/content/content_library.h"
#include "engine/scene/background.h"
#include "engine/system/folders.h"
#include "engine/text/culture.h"

namespace veltora {
namespace {

using namespace std::chrono_literals;

constexpr double kFrameLength = 1.0 / 60;
// Beyond this a test is waiting for something outside, such as another process.
constexpr int kFramesAtFullSpeed = 600;

}  // namespace

TestApp::TestApp() {
  std::string folder = std::filesystem::temp_directory_path() / "veltora-test-XXXXXX";
  if (!mkdtemp(folder.data())) throw Error("Cannot make {}", folder);
  home_ = folder;
  content_ = home_ / "content";
  std::filesystem::create_directories(home_ / "content");
  Restart();
}

TestApp::TestApp(std::filesystem::path home) : home_(std::move(home)), ownsHome_(false), content_(home_ / "content") {
  Restart();
}

TestApp::~TestApp() {
  Quit();
  std::error_code ignored;
  if (ownsHome_) std::filesystem::remove_all(home_, ignored);
}

void TestApp::Restart() {
  Quit();
  application_ = std::make_unique<Application>();
  Clock().SetStep(kFrameLength);
  Slot<Folders>().SetHome(home_);
  SetCurrentCulture("en-US");
  StartUp();
  if (onStart) onStart();
  Content().Open(content_);
}

void TestApp::Open(std::string folders) {
  content_ = fmt::format("{}:{}", (home_ / "content").string(), folders);
  Content().Open(content_);
}

void TestApp::Write(std::string_view path, std::string_view contents) {
  WriteFile(home_ / "content" / path, contents);
  Content().Rescan();
}

Ref<Scene> TestApp::Load(std::string_view sceneJson) {
  const std::string name = fmt::format("inline{}", ++inlineScenes_);
  Write(name + ".scene.json", sceneJson);
  Scenes().Load(name, LoadMode::Additive);
  Scenes().SetActive(Scenes().Find(name));
  return Scenes().Find(name);
}

void TestApp::Quit() { application_.reset(); }

void TestApp::Step(int frames) {
  for (int i = 0; i < frames; ++i) App().Step();
}

void TestApp::StepSeconds(double seconds) { Step(CeilToInt(seconds / kFrameLength - 1e-3)); }

void TestApp::StepOneLongFrame(double seconds) {
  const float physicsStep = std::exchange(Clock().physicsStep, static_cast<float>(seconds));
  Clock().SetStep(seconds);
  Step();
  Clock().SetStep(kFrameLength);
  Clock().physicsStep = physicsStep;
}

bool TestApp::StepUntil(const std::function<bool()>& condition) {
  // The deadline only ends a wait that would never end: sanitized builds run side by side on a busy machine take
  // many times as long as a quiet one, so it is generous.
  const auto deadline = std::chrono::steady_clock::now() + 90s;
  for (int frames = 0; !condition(); ++frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (OutsideWork::IsAnyPending() || frames > kFramesAtFullSpeed) std::this_thread::sleep_for(3ms);
    Step();
  }
  return true;
}

Ref<SceneObject> TestApp::Find(std::string_view path) const {
  const Ref<SceneObject> object = Scenes().FindObject(path, Search::WithInactive);
  if (!object) throw Error("There is no object {}", path);
  return object;
}

}  // namespace veltora
