#include "data/snapshots/data_sets.h"

#include "data/snapshots/serialized_data_set_save_behaviour.h"
#include "data/variables/variables.h"
#include "support/captured_log.h"

namespace veltora {
namespace {

class DataSetTest : public testing::Test {
 protected:
  DataSetTest() {
    count->name = "count";
    title->name = "title";
    set->data = {count, nullptr, title};
    count->SetValue(3);
    title->SetValue("Gear");
  }
  ~DataSetTest() override { DataAsset::DestroyAll(); }

  SlotStore slots;
  Ref<IntVariable> count = MakeAsset<IntVariable>();
  Ref<StringVariable> title = MakeAsset<StringVariable>();
  Ref<SerializableDataSet> set = MakeAsset<SerializableDataSet>();
};

TEST_F(DataSetTest, ASnapshotBringsTheValuesBackAfterAReset) {
  const std::string snapshot = set->Serialize().Write();
  set->ResetData();
  EXPECT_EQ(count->Value(), 0);
  set->Deserialize(snapshot);
  EXPECT_EQ(count->Value(), 3);
  EXPECT_EQ(title->Value(), "Gear");
}

TEST_F(DataSetTest, AMissingMemberIsSkippedAndARefusedOneDoesNotStopTheRest) {
  Json snapshot = set->Serialize();
  snapshot.Find("count")->Set("type", "other");
  set->ResetData();
  EXPECT_FALSE(set->Deserialize(snapshot));
  EXPECT_EQ(count->Value(), 0);
  EXPECT_EQ(title->Value(), "Gear");
  snapshot.Remove("count");
  EXPECT_TRUE(set->Deserialize(snapshot));
}

TEST_F(DataSetTest, SingleAssetsGoByIndexOrName) {
  EXPECT_FALSE(set->Serialize(-1));
  EXPECT_FALSE(set->Serialize("Title"));
  const Json node = set->Serialize("title").value();  // NOLINT(bugprone-unchecked-optional-access): throws if not
  title->SetValue("Shaft");
  EXPECT_FALSE(set->Deserialize(3, node));
  EXPECT_TRUE(set->Deserialize(2, node));
  EXPECT_EQ(title->Value(), "Gear");

  title->name = "count";
  EXPECT_EQ(set->Serialize(), Json::Object({{"count", title->Serialize()}}));
}

TEST_F(DataSetTest, TheQueueGivesItsOldestSnapshotAndTheSlotOperationsKeepTheirSwappedNames) {
  const CapturedLog log;
  SerializedDataSetSaveBehaviour saves;
  saves.data = set;
  saves.Push();
  count->SetValue(4);
  saves.Push();
  saves.RestoreSlot("mine");
  saves.Pop();
  EXPECT_EQ(count->Value(), 3);
  saves.Clear();
  saves.Pop();
  EXPECT_EQ(count->Value(), 3);
  saves.SaveToSlot("mine");
  EXPECT_EQ(count->Value(), 4);
  saves.ClearSlot("mine");
  saves.SaveToSlot("mine");
  EXPECT_TRUE(log.Contains("Slot does not exits : mine"));
}

}  // namespace
}  // namespace veltora
