#include "engine/content/content_library.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_registry.h"
#include "ratio.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr int kBusyCount = 10'000;

class Idle final : public Component {
 public:
  Ref<SceneObject> neighbour;
  float period = 0;

  static void Describe(TypeBuilder<Idle>& type) { type.Fields(FIELD(neighbour), FIELD(period)); }
};

struct Tickable {
  virtual ~Tickable() = default;
  virtual void Tick() = 0;
};

class Busy final : public Component, public Tickable {
 public:
  void Tick() override { ++ticks_; }

 private:
  void OnFrame() override { ++ticks_; }
  std::uint64_t ticks_ = 0;
};

void StepFrames(benchmark::State& state, TestApp& app) {
  app.Step(5);
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark library's loop
  for (auto _ : state) app.Step();
}

/// Half of the objects have nothing to do, and the other half are inactive.
template <int kCount>
void FrameWithIdleObjects(benchmark::State& state) {
  TestApp app;
  for (int i = 0; i < kCount / 2; ++i) {
    SceneObject::Create("Idle")->Add<Idle>();
    SceneObject::Create("Inactive")->Add<Busy>()->Owner().SetActive(false);
  }
  StepFrames(state, app);
}

std::vector<Tickable*> MakeBusyObjects() {
  std::vector<Tickable*> all;
  all.reserve(kBusyCount);
  for (int i = 0; i < kBusyCount; ++i) all.push_back(SceneObject::Create("Busy")->Add<Busy>().Get());
  return all;
}

void FrameWithHandlers(benchmark::State& state) {
  TestApp app;
  MakeBusyObjects();
  StepFrames(state, app);
}

void PlainVirtualCalls(benchmark::State& state) {
  const TestApp app;
  std::vector<Tickable*> all = MakeBusyObjects();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark library's loop
  for (auto _ : state) {
    benchmark::DoNotOptimize(all.data());
    for (Tickable* one : all) one->Tick();
    benchmark::ClobberMemory();
  }
}

/// From reading the file to enabling the components, each of which refers to another object.
template <int kCount>
void LoadObjects(benchmark::State& state) {
  TestApp app;
  Types().Add<Idle>();
  std::string scene = "[";
  for (int i = 0; i < kCount; ++i) {
    scene += fmt::format(
        R"({{"name": "o{0}", "position": [{0}, 0, 1], "components": {{"Idle": {{"period": 2, "neighbour": "#o{1}"}}}}}},)",
        i, (i + 1) % kCount);
  }
  scene.back() = ']';
  app.Write("many.scene.json", scene);
  for (auto _ : state) {
    Scenes().Load("many", LoadMode::Additive);
    state.PauseTiming();
    Scenes().Unload(Scenes().Find("many"));
    app.Step();
    Content().Rescan();
    state.ResumeTiming();
  }
}

const Ratio kIdle("scene/frame with 100,000 idle or inactive objects : none", 1.2, FrameWithIdleObjects<100'000>,
                  FrameWithIdleObjects<0>);
const Ratio kHandlers("scene/10,000 frame handlers : plain virtual calls", 3, FrameWithHandlers, PlainVirtualCalls);
const Ratio kLoading("scene/loading 20,000 objects : 2,000", 12, LoadObjects<20'000>, LoadObjects<2'000>);
// The smaller scene above fits the processor's cache and the larger does not; here neither does.
const Ratio kLoadingLarge("scene/loading 100,000 objects : 10,000", 12, LoadObjects<100'000>, LoadObjects<10'000>);

}  // namespace
}  // namespace veltora
