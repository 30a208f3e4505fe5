/*
 * Exercises data assets without a scene: the values they hold, the moments they raise their change
 * event, and their way to and from JSON. The fixture's watched assets share one counter, and
 * Raised returns it and sets it back to zero, so an expectation covers just the changes since the
 * last call. The culture is French from the start, hence the decimal commas in saved texts.
 * Watched assets are named "x" because a saved node is accepted only under the asset's own name
 * and type.
 */
#include "data/collections/enum_variable.h"
#include "data/collections/sets.h"
#include "data/collections/string_float_dictionary_variable.h"
#include "data/events/data_events.h"
#include "data/language/veltora_text.h"
#include "data/variables/references.h"
#include "engine/text/culture.h"

namespace veltora {
namespace {

using testing::ElementsAre;

class DataAssets : public testing::Test {
 protected:
  DataAssets() { SetCurrentCulture("fr-FR"); }

  /// An asset named "x" whose changes are counted.
  template <class T>
  Ref<T> Watched() {
    Ref<T> asset = MakeAsset<T>();
    asset->name = "x";
    asset->onChanged.Add(asset.Get(), [this] { ++raised_; });
    return asset;
  }
  /// Since the last call.
  int Raised() { return std::exchange(raised_, 0); }

 private:
  SlotStore slots_;
  int raised_ = 0;
};

TEST_F(DataAssets, VariablesRaiseOnRealChangesAndOnEveryReset) {
  const auto number = Watched<FloatVariable>();
  number->SetValue(-0.0f);
  number->Floor();
  number->ResetDefault();
  // Negative zero equals the 0 already held, and flooring it changes nothing, so the single event
  // is that of the reset, which raises even at the default value.
  EXPECT_EQ(Raised(), 1);
  number->SetValue(NAN);
  // NaN is not equal to itself, yet a second NaN counts as no change; a plain comparison would
  // raise again.
  number->SetValue(NAN);
  EXPECT_EQ(Raised(), 1);

  const auto count = Watched<IntVariable>();
  count->Add(INT32_MAX);
  // The sum is held at INT32_MAX instead of wrapping round, so nothing changes and nothing is
  // raised. Copying from an int variable into a float one raises nothing either.
  count->Add(1);
  number->CopyValue(count);
  EXPECT_EQ(Raised(), 1);
  EXPECT_EQ(count->Value(), INT32_MAX);
}

TEST_F(DataAssets, AChangeIsHeardInsideTheCallFromTheAssetInTheOrderOfSubscription) {
  const auto flag = MakeAsset<BooleanVariable>();
  std::string heard;
  flag->onChanged.Add(flag.Get(), [&](const Ref<AVeltoraData>& sender) {
    heard += sender == flag ? "a" : "?";
    // Heard from the next change on, not from this one.
    flag->onChanged.Add(flag.Get(), [&] { heard += "n"; });
  });
  flag->onChanged.Add(flag.Get(), [&] { heard += "b"; });
  flag->SetValue(true);
  EXPECT_EQ(heard, "ab");
  flag->SetValue(false);
  // The second change calls a, b and the n that was added during the first. The n added during
  // this change has to wait in turn.
  EXPECT_EQ(heard, "ababn");
}

TEST_F(DataAssets, VariablesSurviveASnapshotInTheUsersCulture) {
  const auto number = Watched<FloatVariable>();
  // This is the next float above 1, so the saved text needs enough digits to tell the two apart.
  number->SetValue(1.0000001f);
  const Json saved = number->Serialize();
  EXPECT_EQ(saved.Write(), R"({"name":"x","type":"FloatVariable","value":"1,0000001"})");
  number->ResetDefault();
  EXPECT_TRUE(number->Deserialize(saved));
  EXPECT_EQ(number->Value(), 1.0000001f);

  SetCurrentCulture("de-DE");
  // A JSON number is read as it stands in any culture; only numbers saved as text follow the
  // user's separator.
  EXPECT_TRUE(number->Deserialize(Json::Parse(R"({"name": "x", "type": "FloatVariable", "value": 1.5})")));
  EXPECT_EQ(number->Value(), 1.5f);

  const auto color = Watched<ColorVariable>();
  color->SetValue({1, 0, 0, 0.5f});
  // An alpha of 0.5 is 127.5 of 255 and is written as 80, which is 128 in hexadecimal.
  EXPECT_EQ(color->Serialize()["value"].Text(), "#FF000080");
  color->SetValue({2, -1, 0.5f, 1});
  EXPECT_EQ(color->Serialize()["value"].Text(), "#FF0080FF") << "Channels beyond the range are written at its ends";
}

TEST_F(DataAssets, AVariableRefusesANodeThatIsNotItsOwn) {
  const auto flag = Watched<BooleanVariable>();
  // The first node differs from the asset only by the case of its name. The others fail on the
  // type, on a null value, on a word that is no boolean and on not being an object.
  for (const char* node : {R"({"name": "X", "type": "BooleanVariable", "value": "True"})",
                           R"({"name": "x", "type": "IntVariable", "value": "True"})",
                           R"({"name": "x", "type": "BooleanVariable", "value": null})",
                           R"({"name": "x", "type": "BooleanVariable", "value": "yes"})", "[]"}) {
    EXPECT_FALSE(flag->Deserialize(Json::Parse(node))) << node;
  }
  EXPECT_EQ(Raised(), 0);
  EXPECT_TRUE(flag->Deserialize(Json::Parse(R"({"name": "x", "type": "BooleanVariable", "value": true})")));
  EXPECT_TRUE(flag->Value());
}

TEST_F(DataAssets, AVariableReadsTheTextsOfItsKindAndRefusesTheRest) {
  const auto flag = Watched<BooleanVariable>();
  const auto count = Watched<IntVariable>();
  const auto number = Watched<FloatVariable>();
  const auto color = Watched<ColorVariable>();
  // Each case holds a text and what the variable shows after reading it, or null where the text is
  // refused. Spaces around a value are ignored, 2147483648 is one more than an int can hold, and
  // under French "1,5e3" is a float while "1.5" is not.
  const std::tuple<AVeltoraData*, const char*, const char*> kCases[] = {
      {flag.Get(), "  tRuE ", "True"},
      {flag.Get(), "1", nullptr},
      {count.Get(), " -2147483648 ", "-2147483648"},
      {count.Get(), "2147483648", nullptr},
      {count.Get(), "1,5", nullptr},
      {count.Get(), "", nullptr},
      {number.Get(), "1,5e3", "1500"},
      {number.Get(), "1.5", nullptr},
      {color.Get(), "#00ff00", "#00FF00FF"},
      {color.Get(), "#FF000080", "#FF000080"},
      {color.Get(), "#FF00008", nullptr},
      {color.Get(), "FF0000", nullptr},
  };
  for (const auto& [variable, text, shown] : kCases) {
    const Json before = variable->Serialize();
    Json node = before;
    node.Set("value", text);
    EXPECT_EQ(variable->Deserialize(node), shown != nullptr) << text;
    // A refused text leaves the earlier value in place: after "2147483648" the count still shows
    // -2147483648.
    EXPECT_EQ(variable->Serialize()["value"].Text(), shown ? shown : before["value"].Text()) << text;
  }
  // Five of the twelve texts are accepted, and each of them changes its variable.
  EXPECT_EQ(Raised(), 5);
}

TEST_F(DataAssets, AReferenceWritesOnlyToWhatItReads) {
  IntReference reference{7};
  reference.Variable = Watched<IntVariable>();
  // A reference starts on its constant, so the 8 goes there and the variable hears nothing. Once
  // UseConstant is off, the 4 goes to the variable instead.
  reference.SetValue(8);
  EXPECT_EQ(Raised(), 0);
  reference.UseConstant = false;
  reference.SetValue(4);
  EXPECT_EQ(Raised(), 1);
  EXPECT_EQ(reference + 1, 5);
  reference.Variable->Destroy();
  EXPECT_FALSE(reference.IsValid());
  // With its variable destroyed the reference falls back on the constant, which still holds the 8
  // from before.
  EXPECT_EQ(reference.Value(), 8);

  BooleanStatusReference shown;
  shown._status.Bind(Watched<BooleanVariable>());
  BooleanStatusReference hidden = shown;
  hidden.SetIsInverted(true);
  // The copy is bound to the same variable. Being inverted, it writes true there for a status of
  // false, which is why the first reference now reads true.
  hidden.SetStatus(false);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(hidden);
}

TEST_F(DataAssets, ASetRaisesOncePerChangingCallAndClearsSilently) {
  const auto set = Watched<StringSet>();
  set->Add({"a", "b", "a"});
  set->Add("b");
  set->Remove("z");
  EXPECT_EQ(Raised(), 1);
  // The set ends as it began, but x was added and taken out again on the way, so the call still
  // raises once.
  set->AddAndremove({"x"}, {"x"});
  // Removal comes first here, so y is in the set at the end although both lists name it.
  set->RemoveAndAdd({"a", "y"}, {"y"});
  EXPECT_EQ(Raised(), 2);
  EXPECT_THAT(set->Items, ElementsAre("b", "y"));
  EXPECT_EQ(set->At(1), "y");
  for (const int outside : {2, -1}) EXPECT_THROW(set->At(outside), std::out_of_range) << outside;
  set->Clear();
  EXPECT_EQ(Raised(), 0);
  EXPECT_EQ(set->Count(), 0);
}

TEST_F(DataAssets, ADictionaryKeepsWhatParses) {
  const auto dictionary = Watched<StringFloatDictionaryVariable>();
  dictionary->Set("old", 1);
  dictionary->Set("old", 1);
  dictionary->Add("old", 1);
  dictionary->RemoveKey("missing");
  // One entry is new, yet there are three events: unlike a set, a dictionary also raises when it
  // stores an equal value.
  EXPECT_EQ(Raised(), 3);

  Json node = dictionary->Serialize();
  // Values that are not an object are refused before anything is cleared, so the old key survives.
  node.Set("values", 3);
  EXPECT_FALSE(dictionary->Deserialize(node));
  EXPECT_TRUE(dictionary->HasKey("old"));
  // The "x" does not parse, so the call reports false. The readable entries still replace the old
  // ones and one event is raised, and the number 2.5 is written back as the text "2,5".
  node.Set("values", Json::Parse(R"({"a": "1,5", "b": "x", "c": 2.5})"));
  EXPECT_FALSE(dictionary->Deserialize(node));
  EXPECT_EQ(Raised(), 1);
  EXPECT_EQ(dictionary->Serialize()["values"].Write(), R"({"a":"1,5","c":"2,5"})");

  EXPECT_TRUE(dictionary->ConvertDataFromJson(Json::Parse(R"({"d": "0,25"})")));
  EXPECT_EQ(Raised(), 0) << "Only a whole reading tells the listeners";
  EXPECT_EQ(dictionary->ConvertDataToJson().Write(), R"({"d":"0,25"})");
}

TEST_F(DataAssets, AnEnumerationAlwaysRaisesAndMatchesLoosely) {
  const auto keys = Watched<EnumVariable>();
  keys->Clear();
  keys->AddRange({"é", "É", "sets\\day"});
  keys->Remove("z");
  keys->SetAt(0, "é");
  EXPECT_THROW(keys->RemoveAt(3), Error);
  EXPECT_EQ(Raised(), 3);
  keys->AddRange({});
  EXPECT_EQ(Raised(), 1) << "Even a call that adds nothing tells the listeners";
  // Ignoring case, the first match is the é at 0; respecting it, only the second entry fits.
  EXPECT_EQ(keys->GetIndex("É", false), 0);
  EXPECT_EQ(keys->GetIndex("É", true), 1);
  // The last argument lets a slash match a backslash, so "Sets/Day" finds "sets\day" only while it
  // is true.
  EXPECT_TRUE(keys->IsValide("Sets/Day", false, true));
  EXPECT_FALSE(keys->IsValide("Sets/Day", false, false));
}

TEST_F(DataAssets, AListenerEventCallsTheNewestFirstAndLetsItLeave) {
  struct Listener : Object {
    Ref<VeltoraEvent> event = MakeAsset<VeltoraEvent>();
    std::string heard;
    void Stay() { heard += "s"; }
    void Leave() {
      heard += "l";
      event->UnregisterListener(this, &Listener::Leave);
    }
  } listener;
  for (const auto operation : {&Listener::Stay, &Listener::Leave, &Listener::Stay}) {
    listener.event->RegisterListener(&listener, operation);
  }
  listener.event->Raise();
  listener.event->Raise();
  // Registering Stay a second time adds nothing, so the list is Stay, Leave. The first raise runs
  // it from the back as l and s, with Stay not skipped though Leave has just gone; the second
  // gives the last s.
  EXPECT_EQ(listener.heard, "lss");
}

TEST_F(DataAssets, CallsThatChangeNothingRaiseNothing) {
  const auto set = Watched<StringSet>();
  set->Add(std::vector<std::string>{"a", "b"});
  Raised();
  set->Add(std::vector<std::string>{"b", "a"});
  set->Remove(std::vector<std::string>{"x", "y"});
  EXPECT_EQ(Raised(), 0);
  EXPECT_THAT(set->Items, ElementsAre("a", "b"));

  const auto dictionary = Watched<StringFloatDictionaryVariable>();
  dictionary->Set("a", 1);
  Raised();
  Json node = dictionary->Serialize();
  // The type is wrong, so the node is refused before its values are read, and the old entry stays.
  node.Set("type", "FloatVariable");
  node.Set("values", Json::Parse(R"({"b": "2"})"));
  EXPECT_FALSE(dictionary->Deserialize(node));
  EXPECT_EQ(Raised(), 0);
  EXPECT_TRUE(dictionary->HasKey("a"));
  EXPECT_FALSE(dictionary->HasKey("b"));

  // An enumeration is a list: the same key twice is two entries.
  const auto keys = Watched<EnumVariable>();
  keys->Add("a");
  keys->Add("a");
  EXPECT_EQ(keys->Count(), 2);
  EXPECT_EQ(Raised(), 2);
  const EnumFlag flag{keys, {"x"}};
  // The enumeration has no key "x"; the check looks only at the selected texts, and its second
  // argument makes case count.
  EXPECT_TRUE(flag.IsSelected("X", false));
  EXPECT_FALSE(flag.IsSelected("X", true));
}

TEST_F(DataAssets, AColourReadBackKeepsItsStoredSteps) {
  const auto color = Watched<ColorVariable>();
  ASSERT_TRUE(color->ConvertFromString("#FF000080"));
  // The two digits 80 stand for 128 steps of 255, slightly more than one half, so 0.5 would not
  // match.
  EXPECT_EQ(color->Value(), Color(1, 0, 0, 128 / 255.0f));
}

TEST_F(DataAssets, ANewReferenceIsAConstantOfTheDefaultValue) {
  const IntReference reference;
  EXPECT_EQ(reference.Value(), 0);
  EXPECT_TRUE(reference.IsValid());
  EXPECT_FALSE(reference.HasValidVariable());

  BooleanStatusReference status;
  status.SetIsInverted(true);
  // Inverted, a status of true is held as a raw false.
  status.SetStatus(true);
  EXPECT_TRUE(status.Status());
  EXPECT_FALSE(status.RawStatus());
}

TEST(VeltoraText, GivesTheFirstEntryOfTheLanguageOrTheFirstOfAll) {
  const VeltoraText text{{{"fr-FR", "A"}, {"en", "B"}, {"en-GB", "C"}}};
  // The language part alone decides, in any case: "en-GB" gives B, because the plain "en" entry
  // comes before its exact match. A leading space or an unknown language matches nothing and gives
  // the first entry, A.
  const std::pair<const char*, const char*> cases[] = {{"fr", "A"},      {"EN_us", "B"}, {"en-GB", "B"},
                                                       {"en (UK)", "B"}, {" en", "A"},   {"de", "A"}};
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(text.GetText(code), expected) << code;
    EXPECT_EQ(text[code], expected) << code;
  }
  EXPECT_EQ(VeltoraText().GetText("en"), "");
}

}  // namespace
}  // namespace veltora
