/*
 * Compares a scene of a thousand plain objects with the same scene plus one box collider, both per
 * frame and from start-up.
 */
#include "engine/scene/scene_object.h"
#include "ratio.h"
#include "support/test_app.h"

namespace veltora {
namespace {

constexpr int kObjects = 1'000;

std::string Scene(bool withCollider) {
  std::string scene = "[";
  for (int i = 0; i < kObjects; ++i) scene += fmt::format(R"({{"name": "o{0}", "position": [{0}, 0, 1]}},)", i);
  // Closes the list after the loop's trailing comma and keeps both scenes at 1,001 objects, so
  // that they differ in the collider alone.
  scene += withCollider ? R"({"name": "Floor", "components": {"BoxCollider": {}}}])" : R"({"name": "Floor"}])";
  return scene;
}

/// A scene that uses no physics must not pay for the world that others need.
template <bool kWithCollider>
void Frames(benchmark::State& state) {
  TestApp app;
  app.Load(Scene(kWithCollider));
  app.Step(5);
  for (auto _ : state) app.Step();
}

template <bool kWithCollider>
void StartUp(benchmark::State& state) {
  const std::string scene = Scene(kWithCollider);
  // The app is built and torn down inside the loop, so both count; the scene text is made
  // beforehand and does not.
  for (auto _ : state) {
    TestApp app;
    app.Load(scene);
    app.Step();
  }
}

const Ratio kFrames("physics/frame without colliders : with one", 1.0, Frames<false>, Frames<true>);
const Ratio kStartUp("physics/start-up without colliders : with one", 1.0, StartUp<false>, StartUp<true>);

}  // namespace
}  // namespace veltora
