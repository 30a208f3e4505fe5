#include "engine/content/reading/object_names.h"

#include <gmock/gmock.h>

#include "support/test_app.h"

namespace veltora {
namespace {

using testing::HasSubstr;

std::string ErrorOf(const ObjectNames& names, std::string_view name) {
  try {
    names.Find(name);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(ObjectNames, EachOfManyNamesFindsItsObjectWhetherRoomWasMadeAheadOrNot) {
  const TestApp app;
  constexpr int kCount = 3000;
  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(SceneObject::Create(fmt::format("o{}", i)));
  for (const bool isReserved : {false, true}) {
    ObjectNames names;
    if (isReserved) names.Reserve(kCount);
    for (const Ref<SceneObject>& object : objects) names.AddName(object->name, *object);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(&names.Find(fmt::format("o{}", i)), objects[i].Get()) << i;
    EXPECT_EQ(ErrorOf(names, "o3000"), "there is no object \"o3000\"");
    EXPECT_EQ(ErrorOf(names, ""), "there is no object \"\"");
  }
}

TEST(ObjectNames, AnIdComesBeforeANameAndANameOfTwoObjectsFindsNeither) {
  const TestApp app;
  const Ref<SceneObject> first = SceneObject::Create("Twin"), second = SceneObject::Create("Twin");
  const Ref<SceneObject> other = SceneObject::Create("Other");
  ObjectNames names;
  names.AddName("Twin", *first);
  names.AddName("Twin", *first);
  EXPECT_EQ(&names.Find("Twin"), first.Get());
  names.AddName("Twin", *second);
  EXPECT_THAT(ErrorOf(names, "Twin"), HasSubstr("several objects are named \"Twin\""));

  EXPECT_TRUE(names.AddId("Twin", *second));
  EXPECT_TRUE(names.AddId("Main", *other));
  EXPECT_FALSE(names.AddId("Main", *first));
  EXPECT_EQ(&names.Find("Twin"), second.Get());
  EXPECT_EQ(&names.Find("Main"), other.Get());
  const auto ids = names.Ids();
  ASSERT_EQ(ids.size(), 2);
  EXPECT_EQ(ids[0].first, "Twin");
  EXPECT_EQ(ids[1], std::pair(std::string("Main"), other));

  second->DestroyNow();
  EXPECT_EQ(ErrorOf(names, "Twin"), "there is no object \"Twin\"");
}

TEST(ObjectNames, ANameGivenAgainAmongOthersIsMergedWithItsFirstAndTheOthersKeepTheirObjects) {
  const TestApp app;
  std::vector<Ref<SceneObject>> objects;
  for (const char* name : {"A", "B", "C", "B", "D", "E"}) objects.push_back(SceneObject::Create(name));
  ObjectNames names;
  // The same object twice, another object under a name taken, and names after both.
  for (const int i : {0, 1, 0, 2, 3, 4}) names.AddName(objects[i]->name, *objects[i]);
  EXPECT_EQ(&names.Find("A"), objects[0].Get());
  EXPECT_THAT(ErrorOf(names, "B"), HasSubstr("several objects are named \"B\""));
  EXPECT_EQ(&names.Find("D"), objects[4].Get());
  EXPECT_EQ(&names.Find("C"), objects[2].Get());
  EXPECT_EQ(&names.Find("A"), objects[0].Get());
  EXPECT_EQ(ErrorOf(names, "F"), "there is no object \"F\"");
  // Names added after a lookup are merged with those before it.
  names.AddName("E", *objects[5]);
  names.AddName("A", *objects[0]);
  names.AddName("C", *objects[5]);
  EXPECT_EQ(&names.Find("E"), objects[5].Get());
  EXPECT_EQ(&names.Find("A"), objects[0].Get());
  EXPECT_THAT(ErrorOf(names, "C"), HasSubstr("several objects are named \"C\""));
}

TEST(ObjectNames, WhatIsPlacedIsFoundLastAndOnlyWhenOneCopyHasTheName) {
  const TestApp app;
  const Ref<SceneObject> own = SceneObject::Create("Row"), cellA = SceneObject::Create("Cell");
  const Ref<SceneObject> cellB = SceneObject::Create("Cell"), labelB = SceneObject::Create("Label");
  ObjectNames names;
  names.AddName("Row", *own);
  ObjectNames& a = names.AddPlaced();
  a.AddName("Row", *cellA);
  a.AddName("Cell", *cellA);
  EXPECT_EQ(&names.Find("Row"), own.Get());
  EXPECT_EQ(&names.Find("Cell"), cellA.Get());

  // A copy placed after a lookup is seen by the next one.
  ObjectNames& b = names.AddPlaced();
  b.AddName("Cell", *cellB);
  b.AddName("Label", *labelB);
  b.AddId("Caption", *labelB);
  EXPECT_THAT(ErrorOf(names, "Cell"), HasSubstr("several objects are named \"Cell\""));
  EXPECT_EQ(&names.Find("Label"), labelB.Get());
  EXPECT_EQ(&names.Find("Caption"), labelB.Get());
  EXPECT_TRUE(names.Ids().empty());
}

}  // namespace
}  // namespace veltora
