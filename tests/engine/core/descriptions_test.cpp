#include <gmock/gmock.h>

#include "engine/core/asset.h"
#include "engine/core/calls.h"
#include "engine/core/fields.h"
#include "engine/core/type_builder.h"
#include "support/captured_log.h"

namespace veltora {
namespace {

using testing::HasSubstr;

struct Padding {
  virtual ~Padding() = default;
  double unused = 0;
};

class Lamp : public DataAsset {
 public:
  enum class Mode { Off = -1, Dim, Full = 7, Strobe = 1 << 12 };
  struct Link {
    Ref<Lamp> lamp;
    std::vector<Link> further;
    static void Describe(TypeBuilder<Link>& type) { type.Fields(FIELD(lamp), FIELD(further)); }
  };

  Mode mode = Mode::Dim;
  std::vector<bool> flags;
  std::map<std::string, std::optional<Link>> links;
  EventHook<int> onSwitched;
  std::string heard;

  void Hear() { heard += "nothing;"; }
  void Hear(int value) { heard += fmt::format("int {};", value); }
  void Hear(float value) { heard += fmt::format("float {};", value); }
  void Hear(const std::string& value) { heard += value + ";"; }
  void Reset() { heard += "reset;"; }
  float Power() const { return power_; }
  void SetPower(float power) { power_ = power; }

  static void Describe(TypeBuilder<Lamp>& type) {
    type.Fields(FIELD(mode), FIELD(flags), FIELD(links), FIELD(onSwitched), FIELD(power_));
    type.Properties(PROPERTY(Power));
    type.Operations(OVERLOAD(Hear), OVERLOAD(Hear, float), OVERLOAD(Hear, int), OVERLOAD(Hear, const std::string&),
                    OPERATION(Reset),
                    OPERATION_AS("Echo", [](Lamp& self, int value) { self.onSwitched.Raise(value); }));
  }

 private:
  float power_ = 1;
};

// Its described base does not sit at its start.
class DeskLamp : public Padding, public Lamp {};

class Descriptions : public testing::Test {
 protected:
  ~Descriptions() override { DataAsset::DestroyAll(); }

  SlotStore slots;
  CapturedLog log;
  Ref<Lamp> source = MakeAsset<Lamp>();
  Ref<DeskLamp> target = MakeAsset<DeskLamp>();
};

TEST_F(Descriptions, NamesComeFromTheCode) {
  EXPECT_EQ(TypeOf<Lamp::Link>().Name(), "Lamp.Link");
  EXPECT_TRUE(target->Type().Is(TypeOf<DataAsset>()));
  EXPECT_NE(target->Type().FindField("power"), nullptr);
  EXPECT_EQ(EnumName(Lamp::Mode::Off), "Off");
  EXPECT_EQ(EnumName(Lamp::Mode{3}), "3");
  EXPECT_EQ(ParseEnum<Lamp::Mode>("Strobe"), Lamp::Mode::Strobe);
  EXPECT_EQ(ValueTypeOf<Lamp::Mode>().enumerators().size(), 4u);
}

TEST_F(Descriptions, HooksPickOverloadsByArgumentAndRunBeforeListeners) {
  source->onSwitched.Add(target.Get(), [&] { target->heard += "listener;"; });
  source->onSwitched.calls = {{target, "Hear"},  {target, "Hear", 2.5}, {target, "Hear", "text"},
                              {target, "Reset"}, {target, "SetPower"},  {target, "mode", "Full"}};
  source->onSwitched.Raise(4);
  EXPECT_EQ(target->heard, "int 4;float 2.5;text;reset;listener;");
  EXPECT_EQ(target->Power(), 4);
  EXPECT_EQ(target->mode, Lamp::Mode::Full);
}

TEST_F(Descriptions, BadWiringIsLoggedAndTheRestStillRuns) {
  source->onSwitched.calls = {{target, "Reset", true}, {nullptr, "Reset"}, {target, "Hear"}};
  source->onSwitched.Raise(1);
  EXPECT_THAT(log.TakeErrors(), HasSubstr("\"Reset\""));
  EXPECT_EQ(target->heard, "int 1;");

  source->onSwitched.calls = {{source, "Echo"}, {source, "Echo"}};
  source->onSwitched.Raise(1);
  EXPECT_THAT(log.TakeErrors(), HasSubstr("without end"));
}

TEST_F(Descriptions, CopiesRemapReferencesAtAnyDepth) {
  const Ref<Lamp> copy = MakeAsset<Lamp>();
  source->flags = {true, false};
  source->links["a"] = Lamp::Link{target, {{source, {}}}};
  source->onSwitched.calls = {{source, "Hear", Ref<Object>(source)}};
  CopyFields(*source, *copy);
  RemapReferences(*copy, [&](Object& old) { return source == &old ? copy.Get() : &old; });

  EXPECT_EQ(copy->flags, source->flags);
  ASSERT_TRUE(copy->links["a"]);
  EXPECT_EQ(copy->links["a"]->lamp, target);              // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_EQ(copy->links["a"]->further.at(0).lamp, copy);  // NOLINT(bugprone-unchecked-optional-access): asserted above
  EXPECT_EQ(copy->onSwitched.calls.at(0).target, copy);
  EXPECT_EQ(copy->onSwitched.calls.at(0).argument, AnyValue(Ref<Object>(copy)));
  ASSERT_TRUE(source->links["a"]);
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted above
  EXPECT_EQ(source->links["a"]->further.at(0).lamp, source);
}

TEST_F(Descriptions, SignalsRaiseOverASnapshotAndForgetDeadOwners) {
  Signal<int> signal;
  signal.Add(source.Get(), [&](int) { signal.Remove(target.Get(), &Lamp::Reset); });
  signal.Add(target.Get(), &Lamp::Reset);
  signal.Add(target.Get(), &Lamp::Reset);
  signal.Raise(0);
  EXPECT_EQ(target->heard, "reset;reset;");
  EXPECT_EQ(signal.ListenerCount(), 2u);

  source = nullptr;  // Its last handle.
  signal.Raise(0);
  EXPECT_EQ(signal.ListenerCount(), 1u);

  const std::set<Ref<Lamp>> keys{target};
  target->Destroy();
  EXPECT_EQ(signal.ListenerCount(), 0u);
  EXPECT_TRUE(keys.contains(target));
  EXPECT_THROW(target->Reset(), Error);
}

}  // namespace
}  // namespace veltora
