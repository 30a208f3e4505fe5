#include <cstdlib>
#include <random>
#include <regex>

#include "engine/content/content_library.h"
#include "engine/core/live_objects.h"
#include "engine/core/random.h"
#include "engine/input/devices/input.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/gpu/gpu_handle.h"
#include "engine/render/screen/screen.h"
#include "engine/scene/application.h"
#include "engine/ui/canvas/rectangle.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/events/delivery.h"
#include "engine/ui/events/pointer_dispatch.h"
#include "engine/ui/events/reach.h"
#include "engine/ui/layout/layout.h"
#include "journeys/catalogue_journey.h"
#include "support/pixels.h"

namespace veltora {
namespace {

/// A whole number from the environment, or `fallback`.
int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

/// Error lines that a normal run logs while the publisher is away, or just after: requests that find no server, and
/// those that the server's going away cut off.
bool IsExpectedWhileOffline(const std::string& line) {
  static const std::regex expected(
      R"(Couldn't connect to server|Failure when receiving data from the peer|Server returned nothing|Transferred a partial file)");
  return std::regex_search(line, expected);
}

/// Error lines that a normal run logs on a machine like this one: the pavilion's screen recorder says that it has
/// no encoder, which is linked there by hand, and switches itself off.
bool IsExpectedHere(const std::string& line) {
  static const std::regex expected(R"(^The screen is not recorded: no encoder is linked at .*/VideoCaptureFfmpeg/)");
  return std::regex_search(line, expected);
}

/// The way from the catalogue's first level to each product, each step as English and French say it.
const std::vector<std::vector<std::pair<std::string, std::string>>> kProducts = {
    {{"Machines", "Machines"}, {"Drives", "Entraînements"}, {"Drive unit", "Motoréducteur"}},
    {{"Places", "Lieux"}, {"Showrooms", "Salles d’exposition"}, {"Pavilion", "Pavillon"}},
    {{"Learning", "Formation"}, {"Interface", "Interface"}, {"Toolkit", "Boîte à outils"}},
};

std::string Show(Vec2 point) { return fmt::format("({:.0f}, {:.0f})", point.x, point.y); }

/// A person who does whatever comes to mind, for as long as the environment says, with the publisher coming and
/// going. After every action the application must still run, log nothing that a normal run would not, and let the
/// person out again.
class Endurance : public CatalogueJourney {
 protected:
  Endurance() : seed(Setting("VELTORA_ENDURANCE_SEED", 20261229)), random(static_cast<std::uint32_t>(seed)) {
    SeedRandom(static_cast<std::uint32_t>(seed));
  }

  /// The person's whims, which the seed repeats.
  struct Whims {
    explicit Whims(std::uint32_t seed) : engine(seed) {}
    int Index(std::size_t count) { return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(engine); }
    float Range(float from, float to) { return std::uniform_real_distribution<float>(from, to)(engine); }
    std::mt19937 engine;
  };

  /// Every pressable element whose middle is on the screen and uncovered, with that point. A person presses the
  /// middle of what they see.
  std::vector<std::pair<Ref<SceneObject>, Vec2>> Pressables() {
    UpdateLayout();
    const Rect screen = Rect::FromCorners({}, Slot<Screen>().Size());
    std::vector<std::pair<Ref<SceneObject>, Vec2>> found;
    for (const Ref<Rectangle>& rectangle : FindAll<Rectangle>()) {
      const Ref<SceneObject> object(rectangle->Owner());
      if (HandlersOn<ClickHandler>(object).empty() && HandlersOn<PointerDownHandler>(object).empty()) continue;
      const std::optional<Rect> box = ScreenBoxOf(*object);
      if (!box) continue;
      const Rect seen = box->Intersection(screen);
      if (seen.width <= 0 || seen.height <= 0) continue;
      if (PointerHit hit; HitInterface(seen.Center(), hit) && hit.target->IsWithin(*object)) {
        found.emplace_back(object, seen.Center());
      }
    }
    return found;
  }
  Vec2 AnyPoint() {
    const Int2 size = Slot<Screen>().Size();
    return {random.Range(0.0f, static_cast<float>(size.x)), random.Range(0.0f, static_cast<float>(size.y))};
  }
  Vec2 AnyShift() { return {random.Range(-400.0f, 400.0f), random.Range(-400.0f, 400.0f)}; }
  std::string AnyText() {
    static const std::vector<std::string> texts = {
        "demo", "veltora", "", "é ü 中文", "a b", "' OR 1=1 --", "../../x", std::string(300, 'w'), "123", "%s%n"};
    return texts[random.Index(texts.size())];
  }

  /// Does one thing at random and says what.
  std::string Act() {
    const int choice = random.Index(100);
    if (choice < 40) {
      const auto& pressables = onScreen;
      if (pressables.empty()) return "found nothing to press";
      const auto& [object, point] = pressables[random.Index(pressables.size())];
      const std::string path = object->ObjectPath();
      user.Click(point);
      return "clicked " + path;
    }
    if (choice < 46) {
      const Vec2 point = AnyPoint();
      user.Click(point);
      return fmt::format("clicked at {}", Show(point));
    }
    if (choice < 54) {
      const Vec2 point = AnyPoint(), by = AnyShift();
      random.Index(2) ? user.Drag(point, by) : user.Flick(point, by);
      return fmt::format("dragged from {} by {}", Show(point), Show(by));
    }
    if (choice < 59) {
      const Vec2 point = AnyPoint();
      const float factor = random.Range(0.3f, 3.0f);
      user.Pinch(point, factor, random.Range(-90.0f, 90.0f));
      return fmt::format("pinched at {} by {}", Show(point), factor);
    }
    if (choice < 64) {
      const Vec2 point = AnyPoint();
      user.Wheel(point, random.Range(-5.0f, 5.0f));
      return fmt::format("turned the wheel at {}", Show(point));
    }
    if (choice < 70) {
      user.Press(Key::Escape);
      return "pressed Escape";
    }
    if (choice < 74) {
      user.Press(random.Index(3) ? Key::Tab : Key::Enter);
      return "pressed Tab or Enter";
    }
    if (choice < 82) {
      std::vector<std::pair<Ref<SceneObject>, Vec2>> fields = onScreen;
      std::erase_if(fields, [](const auto& each) { return !each.first->template Get<InputField>(); });
      if (fields.empty()) return "found no field";
      const auto& [field, point] = fields[random.Index(fields.size())];
      const std::string path = field->ObjectPath(), text = AnyText();
      user.Click(point);
      user.Press({Key::LeftControl, Key::A});
      text.empty() ? user.Press(Key::Backspace) : user.Type(text);
      if (random.Index(2)) user.Press(Key::Enter);
      return fmt::format("typed \"{}\" into {}", text.substr(0, 20), path);
    }
    if (choice < 86) {
      // Back: the visible button where there is one, and the system's (Escape) elsewhere.
      const auto pressables = Pressables();
      const auto back = std::ranges::find_if(pressables, [](const auto& each) { return each.first->name == "Back"; });
      back == pressables.end() ? user.Press(Key::Escape) : user.Click(back->second);
      app.StepSeconds(0.5);
      return "went back";
    }
    if (choice < 90) {
      const Int2 size = Slot<Screen>().Size();
      Slot<Screen>().SetSize(size.x > size.y ? Int2(800, 1280) : Int2(1280, 720));
      app.StepSeconds(0.3);
      return "turned the window";
    }
    if (choice < 93) {
      online ? publisher.Stop() : publisher.Start();
      online = !online;
      if (online) backAt = actions;
      return online ? "started the publisher" : "stopped the publisher";
    }
    if (choice < 97) return Launch(kProducts[random.Index(kProducts.size())]);
    app.StepSeconds(random.Range(0.1f, 3.0f));
    return "waited";
  }

  /// Fails with what was logged that a normal run would not log, once for each line, and goes on.
  void CheckLog(const std::string& what) {
    // A message of several lines goes on with lines that start with a space or a bracket.
    std::vector<std::string> messages;
    std::istringstream lines(app.log.TakeErrors());
    for (std::string line; std::getline(lines, line);) {
      const bool goesOn = !messages.empty() && !line.empty() && (line[0] == ' ' || line[0] == '(');
      if (goesOn) {
        messages.back().append(" ").append(line);
      } else {
        messages.push_back(line);
      }
    }
    for (const std::string& line : messages) {
      // A request that began while the publisher was away may end in failure a little after it came back.
      const bool expected =
          (IsExpectedWhileOffline(line) && (!online || actions - backAt <= 3)) || IsExpectedHere(line);
      if (++(expected ? accepted : unexpected)[line] == 1 && !expected) {
        ADD_FAILURE() << "Seed " << seed << ", action " << actions << " (" << what << "): " << line << "\nafter\n"
                      << fmt::format("{}", fmt::join(trail, "\n"));
      }
    }
  }

  /// What leads out of a dialog, a card or a product, the dialog's buttons first, then the closing ones.
  std::vector<Vec2> WaysOut() {
    static const std::regex closing("Close.*|Back|StepBack|Up");
    std::vector<std::pair<int, Vec2>> ways;
    for (const auto& [object, point] : Pressables()) {
      const Ref<SceneObject> parent = object->Parent();
      if (parent && parent->name == "DialogButtons") {
        ways.emplace_back(0, point);
      } else if (std::regex_match(object->name, closing)) {
        ways.emplace_back(object->name == "Up" ? 2 : 1, point);
      }
    }
    std::ranges::stable_sort(ways, {}, &std::pair<int, Vec2>::first);
    std::vector<Vec2> points;
    points.reserve(ways.size());
    for (const auto& way : ways) points.push_back(way.second);
    return points;
  }

  void SignInHere() {
    try {
      user.Fill("Login", "demo");
      user.Fill("Password", "veltora");
      user.Click("SignIn");
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch): a dialog came up meanwhile, which the next try leaves
    }
    app.StepSeconds(0.5);
  }

  /// Leaves whatever is open by a visible way out or else Escape, and arrives at the catalogue's first level.
  void GetOut(const std::string& what) {
    for (int tries = 0; tries < 40; ++tries) {
      if (App().IsQuitRequested()) return;
      const std::string scene(Scenes().Active().Name());
      const std::vector<Vec2> ways = WaysOut();
      if (scene == "catalogue" && ways.empty() && user.CanReach("Settings")) return;
      if (ways.empty() && user.CanReach("Password") && user.CanReach("SignIn")) {
        if (!online) return;  // Without the publisher nobody can sign in, and the login stays, as it should.
        SignInHere();
      } else if (!ways.empty()) {
        user.Click(ways.front());
      } else {
        user.Press(Key::Escape);
      }
      app.StepSeconds(0.5);
      CheckLog(what + ", then getting out");
    }
    ADD_FAILURE() << "Seed " << seed << ", action " << actions << " (" << what << "): stuck in "
                  << Scenes().Active().Name() << " after\n"
                  << fmt::format("{}", fmt::join(trail, "\n"));
    user.Screenshot(fmt::format("stuck_{}_{}", seed, actions));
    stuck = true;
  }

  void Restart() {
    if (!online) backAt = actions;
    if (!online) publisher.Start();
    online = true;
    StartApplication();
    user.WaitUntil([&] { return user.CanReach("Password") || Scenes().Active().Name() == "catalogue"; });
  }

  /// Clicks what is there and in reach; a toast or a dialog may come up meanwhile, and then a person clicks nothing.
  bool TryClick(const std::string& aim) {
    if (!user.CanReach(aim)) return false;
    try {
      user.Click(aim);
      return true;
    } catch (const Error&) {
      return false;
    }
  }

  /// Goes to a product by the catalogue, as a person who means to see it.
  std::string Launch(const std::vector<std::pair<std::string, std::string>>& way) {
    GetOut("going to " + way.back().first);
    if (stuck || Scenes().Active().Name() != "catalogue") return "found no catalogue";
    for (const auto& [english, french] : way) {
      if (!TryClick(english) && !TryClick(french)) return "lost the way to " + way.back().first;
      app.StepSeconds(0.5);
    }
    if (!TryClick("Launch")) return "found " + way.back().first + " not installed";
    const auto opened = [] {
      return Scenes().Active().Name() != "catalogue" && Scenes().Active().Name() != "QualityChangeScene";
    };
    if (!app.StepUntil(opened)) {
      ADD_FAILURE() << "Seed " << seed << ", action " << actions << ": " << way.back().first << " did not open";
    }
    app.StepSeconds(1);
    return "opened " + way.back().first;
  }

  const int seed;
  Whims random;
  bool online = true, stuck = false;
  int actions = 0, backAt = -10;                            ///< The action that started the publisher again.
  std::vector<std::pair<Ref<SceneObject>, Vec2>> onScreen;  ///< What can be pressed now.
  std::map<std::string, int> accepted, unexpected;          ///< Error lines, and how often each came.
  std::deque<std::string> trail;                            ///< The last actions, for the report of a failure.
};

TEST_F(Endurance, ARandomPersonCanAlwaysGoOn) {
  const int count = Setting("VELTORA_ENDURANCE_ACTIONS", 200);
  const bool verbose = std::getenv("VELTORA_ENDURANCE_VERBOSE") != nullptr;
  StartApplication();
  SignIn();
  user.WaitUntil([&] { return user.CanReach("DownloadRow"); });
  for (const Ref<Rectangle>& row : FindAll<Rectangle>()) {
    if (row->Owner().name == "DownloadRow") user.Click(Ref<SceneObject>(row->Owner()));
  }
  Click("Download");
  user.WaitUntil([] { return !VeltorProductDownloader::HasDownloadInProgress(); });
  std::set<std::string> scenes;
  onScreen = Pressables();
  for (actions = 1; actions <= count && !stuck; ++actions) {
    std::string what;
    try {
      what = Act();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "Seed " << seed << ", action " << actions << ": " << error.what();
      break;
    }
    scenes.insert(std::string(Scenes().Active().Name()));
    trail.push_back(fmt::format("{} {}: {}", actions, Scenes().Active().Name(), what));
    if (verbose) fmt::print("{}\n", trail.back());
    if (trail.size() > 30) trail.pop_front();
    CheckLog(what);
    if (App().IsQuitRequested()) {
      Restart();
      onScreen = Pressables();
      continue;
    }
    onScreen = Pressables();
    if (onScreen.empty()) {
      // A loading panel may take a while; then Escape must lead on.
      if (!app.StepUntil([&] { return !Pressables().empty(); })) user.Press(Key::Escape);
      app.StepSeconds(2);
      onScreen = Pressables();
      EXPECT_FALSE(onScreen.empty()) << "Seed " << seed << ", action " << actions << " (" << what
                                     << "): nothing to press in " << Scenes().Active().Name() << " after\n"
                                     << fmt::format("{}", fmt::join(trail, "\n"));
    }
    if (actions % 25 == 0) {
      GetOut(what);
      onScreen = Pressables();
    }
  }
  GetOut("the end");
  fmt::print("Seed {}: {} actions through {}\n", seed, actions - 1, fmt::join(scenes, ", "));
  for (const auto& [line, times] : accepted) fmt::print("Accepted {} times: {}\n", times, line);
  for (const auto& [line, times] : unexpected) fmt::print("Unexpected, {} times: {}\n", times, line);
}

/// What the engine holds, counted where it is made and freed.
struct Holdings {
  int objects = 0, materials = 0, textures = 0, meshes = 0, gpuObjects = 0, loadedAssets = 0;

  static Holdings Now() {
    return {LiveObjectCount(), Material::LiveCount(),  Texture::LiveCount(),
            Mesh::LiveCount(), GpuHandle::LiveCount(), static_cast<int>(Content().LoadedReferences().size())};
  }
  bool operator==(const Holdings&) const = default;
  std::string Show() const {
    return fmt::format("{} objects, {} materials, {} textures, {} meshes, {} GPU objects, {} loaded assets", objects,
                       materials, textures, meshes, gpuObjects, loadedAssets);
  }
};

TEST_F(CatalogueJourney, LaunchingAProductAgainAndAgainHoldsNoMore) {
  // Counted once the toasts of the last return (five seconds long) have gone and late pictures have come.
  const auto settled = [&] {
    app.StepSeconds(6);
    return Holdings::Now();
  };
  const int launches = std::max(Setting("VELTORA_ENDURANCE_LAUNCHES", 12), 12);
  Arrive();
  Fetch("Download");
  Holdings afterTen;
  for (int launch = 1; launch <= launches; ++launch) {
    Choose("Open");
    WaitForScene("drive_unit");
    app.StepSeconds(1);
    Screenshot();  // Draws, so that the driver's objects are made too.
    Click("Back");
    WaitForScene("catalogue");
    user.WaitToSee("Drive unit");
    app.StepSeconds(1);
    Screenshot();
    if (launch == 10) afterTen = settled();
  }
  const Holdings atTheEnd = settled();
  fmt::print("After launch 10: {}\nAfter launch {}: {}\n", afterTen.Show(), launches, atTheEnd.Show());
  // The last picture's read-back, a texture on an object with its driver object, comes and goes from one launch to
  // the next; anything that grows with launches grows by one at least each, so by two over these two.
  EXPECT_NEAR(atTheEnd.gpuObjects, afterTen.gpuObjects, 1);
  EXPECT_NEAR(atTheEnd.objects, afterTen.objects, 1);
  EXPECT_NEAR(atTheEnd.textures, afterTen.textures, 1);
  afterTen.gpuObjects = atTheEnd.gpuObjects;
  afterTen.objects = atTheEnd.objects;
  afterTen.textures = atTheEnd.textures;
  EXPECT_EQ(atTheEnd.Show(), afterTen.Show());
}

}  // namespace
}  // namespace veltora
