#include <random>

#include "engine/scene/instantiate.h"
#include "probe.h"

namespace veltora {
namespace {

using testing::HasSubstr;

/// Every scene is a parent and a child, named after it.
class TwoProbes : public SceneSource {
  std::vector<std::string> BuildOrder() const override { return {"a", "b"}; }
  bool Has(std::string_view name) const override { return name == "a" || name == "b" || name == "broken"; }
  void Build(std::string_view name, Scene& scene) override {
    const Ref<SceneObject> root = scene.Adopt(SceneObject::CreateDetached(std::string(name)));
    root->Add<Probe>();
    AddProbe(root->name + "2", root);
    if (name == "broken") throw Error("unreadable");
  }
};

class Lifetime : public testing::Test {
 protected:
  Lifetime() { Scenes().SetSource(std::make_shared<TwoProbes>()); }
  TestApp app;
};

TEST_F(Lifetime, HandlersWaitForActivationAndRunOnlyOnARealChange) {
  const Ref<SceneObject> parent = SceneObject::Create("parent");
  parent->SetActive(false);
  const Ref<Probe> a = AddProbe("a", parent);
  AddProbe("b", a->Owner())->SetEnabled(false);
  EXPECT_EQ(Probe::TakeJournal(), "");
  parent->SetActive(true);
  parent->SetActive(true);
  EXPECT_EQ(Probe::TakeJournal(), "a.created b.created a.enabled");

  parent->Destroy();
  parent->Destroy();
  EXPECT_TRUE(a->IsDestructionPending());
  app.Step();
  EXPECT_EQ(Probe::TakeJournal(), "a.disabled a.destroyed b.destroyed");
  EXPECT_FALSE(a);
  EXPECT_TRUE(FindAll<Probe>(Search::WithInactive).empty());
}

TEST_F(Lifetime, ASingleLoadIsDeferredOrderedAndSparesSurvivors) {
  Scenes().Load("a");
  app.Step();
  const Ref<Probe> survivor = AddProbe("survivor");
  survivor->Owner().KeepAcrossSceneLoads();
  Probe::TakeJournal();

  Scenes().Load("nowhere");
  Scenes().Load("broken");
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(), testing::AllOf(HasSubstr("nowhere"), HasSubstr("unreadable")));
  Scenes().Load("b");
  EXPECT_EQ(Probe::TakeJournal(), "");
  app.Step();
  EXPECT_EQ(Probe::TakeJournal(),
            "a.disabled a2.disabled a.destroyed a2.destroyed b.created b2.created b.enabled b2.enabled");
  EXPECT_EQ(Scenes().Active().BuildIndex(), 1);
  EXPECT_TRUE(survivor->IsActiveAndEnabled());

  Scenes().Load("a", LoadMode::Additive);
  EXPECT_EQ(FindAll<Probe>().size(), 5u);
  app.Find<Probe>("a2")->on["frame"] = [] { Scenes().Unload(Scenes().Find("a")); };
  app.Step(2);
  EXPECT_EQ(FindAll<Probe>().size(), 3u);
}

TEST_F(Lifetime, AHeldLoadWaitsUntilItIsAllowed) {
  const SceneRequest request = Scenes().LoadAsync("a");
  request.AllowActivation(false);
  app.Step(3);
  EXPECT_FLOAT_EQ(request.Progress(), 0.9f);
  request.AllowActivation(true);
  app.Step();
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(Scenes().Active().Name(), "a");
}

TEST_F(Lifetime, QuittingDisablesEverythingBeforeDestroyingAnything) {
  std::string order;
  for (const Ref<Probe>& probe : {AddProbe("a"), AddProbe("b")}) {
    probe->on["disabled"] = [&] { order += "disabled "; };
    probe->on["destroyed"] = [&] { order += "destroyed "; };
  }
  app.Find("b")->KeepAcrossSceneLoads();
  app.Quit();
  EXPECT_EQ(order, "disabled disabled destroyed destroyed ");
}

TEST_F(Lifetime, AnErrorIsLoggedWithItsPathAndTheFrameGoesOn) {
  const Ref<Probe> faulty = AddProbe("faulty", SceneObject::Create("root"));
  faulty->on["frame"] = [&] { faulty->link->SetActive(false); };
  bool laterRan = false;
  AddProbe("later")->on["frame"] = [&] { laterRan = true; };
  app.Step();
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("root/faulty (Probe): A reference to SceneObject is not set"));
  EXPECT_TRUE(laterRan);
}

TEST_F(Lifetime, ListeningEndsWithDisabling) {
  Signal<int> signal;
  const Ref<Probe> probe = AddProbe("a");
  probe->Listen(signal, &Probe::Ping);
  Probe::TakeJournal();
  signal.Raise(1);
  probe->SetEnabled(false);
  probe->SetEnabled(true);
  signal.Raise(2);
  EXPECT_EQ(Probe::TakeJournal(), "a.ping a.disabled a.enabled");
}

TEST_F(Lifetime, ACopyPointsIntoItselfAndKeepsOutsideReferences) {
  const Ref<Probe> outside = AddProbe("outside");
  const Ref<Probe> original = AddProbe("root");
  const Ref<Probe> inner = AddProbe("inner", original->Owner());
  original->link = inner->Owner();
  original->hook.calls = {{inner, "Ping"}, {outside, "Ping"}};
  inner->link = outside->Owner();

  const Ref<Probe> copy = Instantiate(original);
  EXPECT_EQ(copy->link, copy->Owner().FindChild("inner"));
  EXPECT_EQ(copy->link->Get<Probe>()->link, inner->link);
  copy->link->name = "copied";
  Probe::TakeJournal();
  copy->hook.Raise();
  EXPECT_EQ(Probe::TakeJournal(), "copied.ping outside.ping");
}

TEST_F(Lifetime, ChangingParentKeepsTheWorldPose) {
  const Ref<SceneObject> parent = SceneObject::Create("parent");
  parent->SetLocalPosition({1, 0, 0});
  parent->SetLocalEuler({0, 90, 0});
  parent->SetLocalScale(Vec3(2));
  const Ref<SceneObject> child = SceneObject::Create("child");
  child->SetLocalPosition({5, 0, 0});
  child->SetParent(parent);
  EXPECT_LT(glm::distance(child->LocalPosition(), Vec3(0, 0, 2)), 1e-5f);
  EXPECT_LT(glm::distance(child->WorldScale(), Vec3(1)), 1e-5f);
  parent->Translate({0, 3, 0}, Space::World);
  EXPECT_LT(glm::distance(child->Position(), Vec3(5, 3, 0)), 1e-5f);
  EXPECT_THROW(parent->SetParent(child), Error);
}

// Every handler does something drastic to a random object. Whatever happens, enabling and disabling alternate, and
// whatever was created is destroyed exactly once.
TEST_F(Lifetime, HandlersMayDoAnythingInTheMiddleOfAnything) {
  struct Tally {
    int created = 0, running = 0, destroyed = 0;
  };
  std::deque<Tally> tallies;
  std::mt19937 random(7);
  int budget = 0;
  std::function<void()> mischief;
  const auto add = [&](SceneObject& object) {
    Tally& tally = tallies.emplace_back();
    object.Add<Probe>([&](Probe& probe) {
      probe.on["created"] = [&] { EXPECT_EQ(++tally.created, 1), mischief(); };
      probe.on["enabled"] = [&] { EXPECT_EQ(++tally.running, 1), mischief(); };
      probe.on["disabled"] = [&] { EXPECT_EQ(--tally.running, 0), mischief(); };
      probe.on["destroyed"] = [&] { EXPECT_EQ(++tally.destroyed, 1), mischief(); };
      probe.on["started"] = probe.on["frame"] = probe.on["late"] = [&] { mischief(); };
    });
  };
  mischief = [&] {
    const auto all = FindAll<Probe>(Search::WithInactive);
    if (budget-- <= 0 || all.empty()) return;
    const Ref<Probe>& probe = all[random() % all.size()];
    const Ref<SceneObject> object = probe->Owner();
    const Ref<SceneObject> other = all[random() % all.size()]->Owner();
    const std::function<void()> deeds[] = {
        [&] { object->SetActive(!object->IsActiveSelf()); },
        [&] { probe->SetEnabled(!probe->IsEnabled()); },
        [&] { random() % 2 ? object->DestroyNow() : probe->DestroyNow(); },
        [&] { random() % 2 ? object->Destroy() : probe->Destroy(); },
        [&] { object->SetParent(other->IsWithin(*object) ? nullptr : other); },
        [&] { add(*object); },
        [&] { add(*SceneObject::Create("child", object)); },
        [&] { add(*SceneObject::Create("root")); },
    };
    deeds[random() % std::size(deeds)]();
  };
  for (int frame = 0; frame < 400; ++frame) {
    budget = 40;
    add(*SceneObject::Create("seed"));
    if (frame % 10 == 9) Scenes().Load("a");
    app.Step();
  }
  budget = 40;
  app.Quit();
  for (const Tally& tally : tallies) {
    EXPECT_EQ(tally.running, 0);
    EXPECT_EQ(tally.created, tally.destroyed);
  }
}

}  // namespace
}  // namespace veltora
