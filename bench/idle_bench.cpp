#include <ctime>
#include <thread>

#include "engine/input/devices/input.h"
#include "engine/render/components/scene_stage.h"
#include "engine/render/screen/window.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization/localization.h"
#include "ratio.h"
#include "support/sample_publisher.h"
#include "support/test_device.h"
#include "support/test_user.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
constexpr int kMeasuredFrames = 180;

double ProcessorSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

/// The processor time of every thread, drawing's included, per second of frames run at 60 a second.
double CoresUsedBy(const std::function<void()>& frame) {
  const double before = ProcessorSeconds();
  const auto start = SteadyClock::now();
  for (int i = 0; i < kMeasuredFrames; ++i) {
    const auto begun = SteadyClock::now();
    frame();
    std::this_thread::sleep_until(begun + kFrame);
  }
  return (ProcessorSeconds() - before) / std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// Frames as the program runs them: drawn and shown only when something has changed. `beforeEach` runs before each
/// measured frame. Unless `comesToRest` is false, what was under way comes to rest first.
double CoresAtRest(TestApp& app, const std::function<void()>& beforeEach = [] {}, bool comesToRest = true) {
  const Object presenter;
  App().At(Phase::Drawing).Add(&presenter, [] {
    if (RenderTexture* screen = DrawScreenIfChanged()) Slot<Window>().Present(*screen);
  });
  // Whatever was still fading in or out, such as a welcome, comes to rest: a second goes by without a picture.
  for (int frame = 0, still = 0; still < 60; ++frame, ++still) {
    if (!comesToRest && frame == 60) break;
    if (frame > 60 * 60) throw Error("Nothing comes to rest");
    const int drawn = ScreensDrawn();
    app.Step();
    if (ScreensDrawn() != drawn) still = 0;
  }
  return CoresUsedBy([&] {
    beforeEach();
    app.Step();
  });
}

double SleepingLoop() {
  return CoresUsedBy([] {});
}

/// The sample installation from its splash screen on, against its own publisher.
class Sample {
 public:
  Sample() {
    publisher_.Install(app_);
    UseTestDevice();
    Localization().SetCurrentLanguage("en");
    Scenes().Load("splash");
    app_.Step();
    user_.WaitUntil([&] { return user_.CanReach("Password"); });
  }

  TestApp& App() { return app_; }
  TestUser& User() { return user_; }

  void SignIn() {
    user_.Fill("Login", "demo");
    user_.Fill("Password", "veltora");
    user_.Click("Sign in");
    user_.WaitUntil([&] { return Scenes().Active().Name() == "catalogue" && user_.CanReach("Close"); });
    user_.Click("Close");
  }

 private:
  SamplePublisher publisher_;
  TestApp app_;
  TestUser user_{app_};
};

double SignInScreen() {
  Sample sample;
  return CoresAtRest(sample.App());
}

/// The pointer going to and fro over the sign-in form, across its fields and its button, at a move a frame.
double PointerOverSignIn() {
  Sample sample;
  const Vec2 top = sample.User().Locate("Login");
  const Vec2 bottom = sample.User().Locate("Sign in");
  int frame = 0;
  return CoresAtRest(sample.App(), [&] {
    const float along = 1 - std::abs(1 - static_cast<float>(frame++ % 120) / 60);
    Input().Post(MouseMoved{glm::mix(top, bottom, along)});
  });
}

double CatalogueAtRest() {
  Sample sample;
  sample.SignIn();
  return CoresAtRest(sample.App());
}

/// A product opened as the catalogue opens it, over the installation.
void OpenProduct(TestApp& app, const std::string& product) {
  app.Open(
      fmt::format("{0}/sample/installation:{1}/sample/generated/installation:{0}/sample/products/{2}:{1}/sample/"
                  "generated/{2}",
                  VELTORA_SOURCE_DIR, VELTORA_BUILD_DIR, product));
  Scenes().Load(product);
}

double DriveUnitUntouched() {
  TestApp app;
  OpenProduct(app, "drive_unit");
  return CoresAtRest(app);
}

/// The pointer resting on a button of the Drive unit, as a mouse is left once a person stops using it.
double PointerRestingOverDriveUnit() {
  TestApp app;
  OpenProduct(app, "drive_unit");
  TestUser user(app);
  user.WaitUntil([&] { return user.CanReach("LooksButton"); });
  user.Hover("LooksButton");
  return CoresAtRest(app);
}

/// A waiting toast, its spinner turning, over the Drive unit that nothing touches.
double WaitingOverDriveUnit() {
  TestApp app;
  OpenProduct(app, "drive_unit");
  app.Load(R"([{"template": "@ui/services"}])");
  InfoNotificationSingleton::ShowNotication("Loading", NotificationType::WaitNotification, false);
  return CoresAtRest(app, [] {}, false);
}

double PavilionWalkStandingStill() {
  TestApp app;
  OpenProduct(app, "pavilion");
  TestUser user(app);
  user.WaitUntil([&] { return user.CanReach("ToWalk"); });
  user.Click("ToWalk");
  return CoresAtRest(app);
}

const Figure kSignIn("idle/cores used by the sign-in screen at rest : a loop that sleeps", 0.05, SignInScreen,
                     SleepingLoop);
const Figure kPointer("idle/cores used by a pointer crossing the sign-in form : a loop that sleeps", 0.25,
                      PointerOverSignIn, SleepingLoop);
const Figure kCatalogue("idle/cores used by the catalogue at rest : a loop that sleeps", 0.05, CatalogueAtRest,
                        SleepingLoop);
const Figure kDriveUnit("idle/cores used by the Drive unit untouched : a loop that sleeps", 0.05, DriveUnitUntouched,
                        SleepingLoop);
const Figure kResting("idle/cores used by a pointer resting over the Drive unit : a loop that sleeps", 0.05,
                      PointerRestingOverDriveUnit, SleepingLoop);
const Figure kWaiting("idle/cores used by a waiting toast over the Drive unit : a loop that sleeps", 0.5,
                      WaitingOverDriveUnit, SleepingLoop);
const Figure kWalk("idle/cores used by the Pavilion's walk standing still : a loop that sleeps", 0.05,
                   PavilionWalkStandingStill, SleepingLoop);

}  // namespace
}  // namespace veltora
