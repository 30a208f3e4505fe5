#include <gmock/gmock.h>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/content/writing/content_writer.h"
#include "engine/scene/instantiate.h"
#include "engine/text/strings.h"
#include "wired.h"

namespace veltora {
namespace {

using testing::HasSubstr;

constexpr char kRow[] = R"({"components": {"Wired": {"count": 1, "partner": "#Cell",
                                                     "onCounted": {"target": "#Cell", "call": "Count"}}},
  "children": [{"name": "Cell", "components": {"Wired": {}, "Wired#2": {}}}]})";

constexpr char kRows[] = R"({"assets": {"speed": {"type": "FloatVariable", "defaultValue": 4}}, "objects": [
  {"name": "A", "template": "@ui/row", "position": [1, 2, 3],
   "components": {"Wired": {"speed": "@#speed", "serial": 18446744073709551615, "target": "#B/Cell"}},
   "overrides": {"Cell:Wired": {"count": 10}, "Cell:Wired#2": null}},
  {"name": "B", "template": "@ui/row", "active": false, "components": {"Wired": {"target": "@ui/row"}}}]})";

TEST(SceneFiles, EachPlacedTemplateIsWiredToItselfAndTakesItsOwnOverrides) {
  WiredApp app;
  app.Write("ui/row.template.json", kRow);
  app.Load(kRows);

  const Ref<Wired> a = app.Find<Wired>("A");
  EXPECT_TRUE(a->IsActiveAndEnabled());
  EXPECT_EQ(a->Owner().Position(), Vec3(1, 2, 3));
  EXPECT_EQ(a->serial, 18446744073709551615u);
  EXPECT_EQ(a->target, app.Find("B/Cell"));
  LoadContent<FloatVariable>("@inline1#speed")->SetValue(7);
  EXPECT_EQ(a->speed.Value(), 7);
  a->Count(2);
  EXPECT_EQ(app.Find<Wired>("A/Cell")->count, 13);
  EXPECT_EQ(app.Find<Wired>("B/Cell")->count, 0);
  EXPECT_EQ(app.Find("A/Cell")->Components().size(), 1);
  EXPECT_EQ(app.Find("B/Cell")->Components().size(), 2);

  const Ref<SceneObject> dormant = app.Find<Wired>("B")->target;
  EXPECT_FALSE(dormant->Get<Wired>()->IsCreated());
  const Ref<SceneObject> copy = Instantiate(dormant);
  EXPECT_EQ(copy->Get<Wired>()->partner, copy->Child(0).Get<Wired>());
}

TEST(SceneFiles, ASavedSceneLoadsWithTheSameWiring) {
  WiredApp app;
  app.Write("ui/row.template.json", kRow);
  const Json saved = ContentWriter().WriteScene(app.Load(kRows)->Roots());
  app.Write("saved.scene.json", saved.Write());
  Scenes().Load("saved");
  app.Step();

  app.Find<Wired>("A")->Count(2);
  EXPECT_EQ(app.Find<Wired>("A/Cell")->count, 13);
  EXPECT_EQ(app.Find<Wired>("A")->speed.Value(), 4);
  EXPECT_EQ(app.Find<Wired>("A")->target, app.Find("B/Cell"));
  EXPECT_FALSE(Scenes().Find("saved")->Find("B")->IsActiveSelf());
}

TEST(SceneFiles, ASavedSceneOfObjectsNestedAsDeepAsAModelMayNestThemLoadsAgain) {
  WiredApp app;
  // As a model file's assembly places them: each part inside the one before, and a component at the deepest. Deeper
  // than content could nest before; the deepest that a model may nest is read below.
  const auto chainOf = [](int levels) {
    std::string chain = R"({"name": "Deepest", "components": {"Wired": {"count": 5}}})";
    for (int level = levels - 1; level > 0; --level) {
      chain = fmt::format(R"({{"name": "L{}", "children": [{}]}})", level, chain);
    }
    return chain;
  };
  constexpr int kSaved = 300;
  const Json saved = ContentWriter().WriteScene(app.Load(fmt::format("[{}]", chainOf(kSaved)))->Roots());
  app.Write("deep.scene.json", saved.Write());
  Scenes().Load("deep");
  app.Step();

  const Ref<Scene> deep = Scenes().Find("deep");
  ASSERT_TRUE(deep);
  const SceneObject* object = deep->Find("L1").Get();
  int levels = 0;
  for (; object && object->ChildCount() == 1; object = &object->Child(0)) ++levels;
  EXPECT_EQ(levels, kSaved - 1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Get<Wired>()->count, 5);

  EXPECT_TRUE(app.Load(fmt::format("[{}]", chainOf(kDeepestObjects)))->Find("L1"));
  app.Load(fmt::format(R"([{{"name": "Over", "children": [{}]}}])", chainOf(kDeepestObjects)));
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("objects are nested too deeply, more than 1000 levels"));
}

TEST(SceneFiles, AMistakeIsReportedWithFileAndPositionAndTheRestLoads) {
  const std::pair<const char*, const char*> kCases[] = {
      {R"("components": {"Wired": {"cuont": 1}})", R"(:2:26: Wired has no field "cuont"; did you mean "count"?)"},
      {R"("components": {"Wired": {"count": "x"}})", ":2:35: expected"},
      {R"("components": {"Wired": {"count": 3000000000}})", ":2:35: expected"},
      {R"("components": {"Wierd": {}})", R"(:2:16: there is no type "Wierd")"},
      {R"("components": {"Wired": {"target": "#Gone"}})", R"(:2:36: there is no object "Gone")"},
      {R"("components": {"Wired": {"partner": "#Last"}})", R"(:2:37: "Last" has no Wired)"},
      {R"("components": {"Wired": {"notes": "@gone"}})", R"(:2:35: there is no file "gone")"},
      {R"("components": {"Wired": {"onCounted": {"call": "Jump"}}})", R"(:2:39: "First" has no operation "Jump")"},
      {R"("template": "@loop")", R"(loop.template.json:1:28: the template "loop" contains itself)"},
      {R"("template": "@broken")", "broken.template.json:1:10:"},
  };
  for (const auto& [member, message] : kCases) {
    WiredApp app;
    app.Write("loop.template.json", R"({"children": [{"template": "@loop"}]})");
    app.Write("broken.template.json", R"({"name": })");
    app.Load(fmt::format("[{{\"name\": \"First\",\n{}}}, {{\"name\": \"Last\"}}]", member));
    EXPECT_THAT(app.log.TakeErrors(), HasSubstr(message[0] == ':' ? std::string(".scene.json") + message : message));
    EXPECT_TRUE(app.Find("Last")->IsActiveInHierarchy());
  }
}

TEST(SceneFiles, AModelThatCouldNotBeImportedIsToldOnceAndPlacedOnceItCanBe) {
  WiredApp app;
  // Read while it was still being written.
  app.Write("pump.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nod)");
  app.Load(R"([{"name": "A", "template": "@pump"}, {"name": "B", "template": "@pump"}])");
  const std::string errors = app.log.TakeErrors();
  EXPECT_EQ(Split(errors, '\n', EmptyPieces::Drop).size(), 1u) << errors;
  EXPECT_THAT(errors, HasSubstr("cannot import"));
  app.Write("pump.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Body"}]})");
  app.Load(R"([{"name": "C", "template": "@pump"}])");
  EXPECT_EQ(app.log.TakeErrors(), "");
  EXPECT_TRUE(app.Find("C/Body"));
}

TEST(SceneFiles, AReferenceIntoAnotherSceneFollowsThatScene) {
  WiredApp app;
  app.Write("other.scene.json", R"([{"name": "Far", "components": {"Wired": {}}}])");
  app.Load(R"([{"name": "Near", "components": {"Wired": {"partner": "other#Far"}}}])");
  const Ref<Wired> near = app.Find<Wired>("Near");
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(near->partner);
    Scenes().Load("other", LoadMode::Additive);
    EXPECT_EQ(near->partner, app.Find<Wired>("Far"));
    Scenes().Unload(Scenes().Find("other"));
    app.Step();
  }
}

/// Takes its fields, then destroys its victim at once.
class Remover final : public Component {
 public:
  Ref<Remover> victim;
  inline static int filled = 0;

  static void Describe(TypeBuilder<Remover>& type) { type.Fields(FIELD(victim)); }

 private:
  void OnFieldsChanged() override {
    ++filled;
    if (victim) victim->DestroyNow();
  }
};

TEST(SceneFiles, AComponentDestroyedWhileTheSceneIsFilledTakesNoFields) {
  WiredApp app;
  Types().Add<Remover>();
  Remover::filled = 0;
  app.Load(R"([{"name": "A", "components": {"Remover": {"victim": "#B"}}},
               {"name": "B", "components": {"Remover": {"victim": "#A"}, "Wired": {"partner": "#B"}}}])");
  EXPECT_EQ(Remover::filled, 1);
  EXPECT_TRUE(app.Find("A")->Get<Remover>());
  EXPECT_FALSE(app.Find("B")->Get<Remover>());
  EXPECT_EQ(app.Find<Wired>("B")->partner, app.Find<Wired>("B"));
}

}  // namespace
}  // namespace veltora
