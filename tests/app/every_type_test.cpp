/*
 * Runs each registered component and data asset type that can be created through saving, loading
 * and, for components, a life in a scene. The types come from the registry, so a new one is
 * covered without a change here. Each gets a fresh `TestApp`, which keeps what one type leaves
 * behind away from the next.
 */
#include <gmock/gmock.h>

#include "engine/content/resources.h"
#include "engine/content/writing/content_writer.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "support/test_app.h"

// Every registered type joins these tests. After a crash, VELTORA_TEST_LOG=1 shows which type it was.
namespace veltora {
namespace {

using testing::HasSubstr;
using testing::Not;

// The app here lasts only for the query, while the returned pointers are used under later apps. An
// empty list fails, as the loops over it would otherwise pass without testing anything.
std::vector<const TypeInfo*> CreatableKindsOf(const TypeInfo& base) {
  const TestApp app;
  std::vector<const TypeInfo*> types = Types().All();
  std::erase_if(types, [&](const TypeInfo* type) { return type == &base || !type->Is(base) || !type->CanCreate(); });
  EXPECT_FALSE(types.empty());
  return types;
}

Json Saved(const Ref<SceneObject>& object) { return ContentWriter().WriteScene({&object, 1}); }

TEST(EveryType, AComponentWithItsDefaultsSurvivesAWholeLife) {
  for (const TypeInfo* type : CreatableKindsOf(TypeOf<Component>())) {
    SCOPED_TRACE(type->Name());
    TestApp app;
    LogInfo("Trying {}", type->Name());
    const Ref<SceneObject> object = SceneObject::Create("Subject");
    // Made inactive before the component is added, so that the defaults are saved before it has
    // been switched on.
    object->SetActive(false);
    const Ref<Component> component = object->Add(*type);
    const Json dormant = Saved(object);
    EXPECT_EQ(Saved(Instantiate(object)).Write(), dormant.Write());
    EXPECT_EQ(Saved(app.Load(dormant.Write())->Find("Subject")).Write(), dormant.Write());
    EXPECT_EQ(app.log.TakeErrors(), "");

    // From here on it may complain of missing wiring, and may destroy itself.
    object->SetActive(true);
    app.Step(3);
    // Each step asks its reference again, because the one before may have ended the component or
    // the whole object.
    if (component) component->SetEnabled(false);
    if (component) component->SetEnabled(true);
    if (object) app.Load(Saved(object).Write());
    if (object) Instantiate(object);
    app.Step(3);
    if (object) object->Destroy();
    app.Step(2);
    EXPECT_FALSE(component);
    app.Quit();
    // Read after `Quit`, so that errors logged while shutting down count too.
    EXPECT_THAT(app.log.TakeErrors(), Not(HasSubstr(".scene.json:")));
  }
}

TEST(EveryType, ADataAssetWithItsDefaultsLoadsAndSavesToTheSame) {
  for (const TypeInfo* type : CreatableKindsOf(TypeOf<DataAsset>())) {
    SCOPED_TRACE(type->Name());
    TestApp app;
    LogInfo("Trying {}", type->Name());
    // Only the type is given, so every other field keeps its default.
    app.Write("first.asset.json", Json::Object({{"$type", type->Name()}}).Write());
    const Json saved = ContentWriter().WriteAsset(*LoadContent<Asset>("@first"));
    app.Write("second.asset.json", saved.Write());
    EXPECT_EQ(&LoadContent<Asset>("@second")->Type(), type);
    app.Quit();
    EXPECT_THAT(app.log.TakeErrors(), Not(HasSubstr(".asset.json:")));
  }
}

}  // namespace
}  // namespace veltora
