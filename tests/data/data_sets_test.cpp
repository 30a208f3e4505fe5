/*
 * Writes a set of data assets to one JSON object keyed by asset name and reads it back, whole or
 * one asset at a time, then keeps such snapshots in a queue or in named slots. The fixture's set
 * holds 3, a null entry and "Gear", so a gap in the list has to be passed over. A test usually
 * takes a snapshot, changes or resets the variables, and then restores and compares.
 */
#include "data/snapshots/data_sets.h"

#include "data/collections/string_float_dictionary_variable.h"
#include "data/snapshots/serialized_data_set_save_behaviour.h"
#include "data/variables/color_assets.h"
#include "data/variables/style_variables.h"
#include "engine/text/culture.h"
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
  // A destructor's body runs before the members go, so the slot store is still there while the
  // assets are destroyed.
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

  count->SetValue(4);
  // Without its last brace the text does not parse. The error comes before any variable is
  // touched, so the count stays at 4 and does not return to 3.
  EXPECT_THROW(set->Deserialize(snapshot.substr(0, snapshot.size() - 1)), JsonError);
  EXPECT_EQ(count->Value(), 4);
}

TEST_F(DataSetTest, AMissingMemberIsSkippedAndARefusedOneDoesNotStopTheRest) {
  Json snapshot = set->Serialize();
  // The changed type makes the count refuse its node, so the result is false, but the title after
  // it is still restored. A name that is absent altogether does not count as a failure.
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
  // The null entry takes up index 1, so the title is at 2, and 3 is past the end.
  EXPECT_TRUE(set->Deserialize(2, node));
  EXPECT_EQ(title->Value(), "Gear");

  // Both variables now share a name, which can stand only once in the object, and the title comes
  // later in the list.
  title->name = "count";
  EXPECT_EQ(set->Serialize(), Json::Object({{"count", title->Serialize()}}));
  // The later asset's object takes the place of the earlier one.
  const auto between = MakeAsset<BooleanVariable>();
  between->name = "between";
  set->data.insert(set->data.begin() + 1, between);
  // Comparing the written text checks the order as well: "count" stays ahead of "between" although
  // its content comes from the last asset.
  EXPECT_EQ(set->Serialize().Write(),
            Json::Object({{"count", title->Serialize()}, {"between", between->Serialize()}}).Write());
}

TEST_F(DataSetTest, ASlotBringsBackEveryKindOfAssetAsItWas) {
  SetCurrentCulture("fr-FR");
  const auto flag = MakeAsset<BooleanVariable>();
  const auto ratio = MakeAsset<FloatVariable>();
  const auto tint = MakeAsset<ColorVariable>();
  const auto fade = MakeAsset<GradientVariable>();
  const auto style = MakeAsset<TextSettingsData>();
  const auto sizes = MakeAsset<uiLayoutElementData>();
  const auto laps = MakeAsset<StringFloatDictionaryVariable>();
  set->data = {count, title, flag, ratio, tint, fade, style, sizes, laps};
  for (const Ref<AVeltoraData>& asset : set->data) {
    // Snapshots are keyed by name, so each unnamed asset needs one of its own; its type name will
    // do, as no type appears twice among them.
    if (asset->name.empty()) asset->name = asset->Type().Name();
  }
  count->SetValue(-7);
  title->SetValue("Zoë \"B\"\n");
  flag->SetValue(true);
  ratio->SetValue(0.1f);
  tint->SetValue({1, 0, 0, 128 / 255.0f});
  fade->SetValue({.colorKeys = {}, .alphaKeys = {{0.5f, 0.25f}}});
  style->SetValue({.size = 14, .style = FontStyle::Bold, .alignment = TextSettingsDataItem::TextAlignment::Center});
  UiLayoutElementDataItem layout;
  layout.m_IgnoreLayout = true;
  layout.m_PreferredHeight = 12.5f;
  sizes->SetValue(layout);
  laps->Add("first", 61.25f);

  SerializedDataSetSaveBehaviour saves;
  saves.data = set;
  const Json saved = set->Serialize();
  // RestoreSlot stores the current values and SaveToSlot brings them back, so the calls have to
  // come in this order, with the reset between them.
  saves.RestoreSlot("A");
  set->ResetData();
  saves.SaveToSlot("A");
  EXPECT_EQ(set->Serialize(), saved);
}

TEST_F(DataSetTest, TheQueueGivesItsOldestSnapshotAndTheSlotOperationsKeepTheirSwappedNames) {
  const CapturedLog log;
  SerializedDataSetSaveBehaviour saves;
  saves.data = set;
  saves.Push();
  count->SetValue(4);
  saves.Push();
  saves.RestoreSlot("mine");
  // The queue holds 3 and then 4, and Pop takes from the front, so the count returns to 3.
  saves.Pop();
  EXPECT_EQ(count->Value(), 3);
  saves.Clear();
  // Popping an empty queue leaves the values alone.
  saves.Pop();
  EXPECT_EQ(count->Value(), 3);
  // The slot was filled while the count was 4, and neither Pop nor Clear touched it.
  saves.SaveToSlot("mine");
  EXPECT_EQ(count->Value(), 4);
  saves.ClearSlot("mine");
  saves.SaveToSlot("mine");
  EXPECT_TRUE(log.Contains("Slot does not exits : mine"));
  saves.ClearSlot("never");
  EXPECT_EQ(log.Count("Slot does not exits : never"), 1);
}

}  // namespace
}  // namespace veltora
