#include "data/bindings/value_tests.h"

#include "engine/text/numbers.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "kit/authoring/boolean_hooks.h"

namespace veltora {
namespace {

std::vector<std::string> SplitKeys(std::string_view joined) { return Split(joined, "###", EmptyPieces::Drop); }

}  // namespace

void TestResultHooks::Describe(TypeBuilder<TestResultHooks>& type) {
  type.Fields(FIELD(onTestChanged), FIELD(onTestChangeInverted), FIELD(onTestChangeTrue), FIELD(onTestChangeFalse));
}

bool TestResultHooks::Dispatch(bool result, FunctionRef<bool()> current) {
  return RaiseBooleanHooks(result, onTestChanged, onTestChangeInverted, onTestChangeTrue, onTestChangeFalse, current);
}

void EnumStateTest::EnumStateTestItem::Describe(TypeBuilder<EnumStateTestItem>& type) {
  type.Base<TestResultHooks>();
  type.Fields(FIELD(testValue));
}

bool EnumStateTest::EnumStateTestItem::Process(const std::vector<std::string>& values, CompareMethodEnum method,
                                               FunctionRef<bool()> current) {
  const std::vector<std::string> keys = SplitKeys(testValue);
  const auto isPresent = [&](const std::string& key) { return std::ranges::count(values, key) > 0; };
  return Dispatch(method == CompareMethodEnum::RequireAll ? std::ranges::all_of(keys, isPresent)
                                                          : std::ranges::any_of(keys, isPresent),
                  current);
}

void EnumStateTest::Describe(TypeBuilder<EnumStateTest>& type) {
  type.Fields(FIELD(data), FIELD(bindedValue), FIELD(syncOnEnable), FIELD(useBindedAsFlags), FIELD(compareMethod),
              FIELD(mItems));
  type.Operations(OPERATION(Refresh));
}

void EnumStateTest::OnEnabled() {
  for (const EnumStateTestItem& item : mItems) {
    if (!data->IsValide(item.testValue)) WarnOfInvalid(item.testValue);
  }
  Listen(bindedValue, &EnumStateTest::Refresh);
  if (syncOnEnable) Refresh();
}

void EnumStateTest::Refresh() {
  if (!bindedValue) return;
  const std::vector<std::string> values =
      useBindedAsFlags ? SplitKeys(bindedValue->Value()) : std::vector{bindedValue->Value()};
  if (!std::ranges::all_of(values, [this](const std::string& value) { return data->IsValide(value); })) {
    return WarnOfInvalid(bindedValue->Value());
  }
  // A hook may change the list, or refresh again with a newer value, whose walk has then reported in full: this one
  // ends there, rather than read items that have gone or report the older value after the newer.
  const std::uint64_t walk = ++walks_;
  const CompareMethodEnum method = useBindedAsFlags ? compareMethod : CompareMethodEnum::AtLeastOne;
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    const auto unchanged = Unchanged(mItems);
    if (!mItems[i].Process(values, method, [&] { return unchanged() && walks_ == walk; })) return;
  }
}

void EnumStateTest::WarnOfInvalid(const std::string& value) const {
  LogWarning("[EnumStateTest : {}] binded value is not valid : {}", Name(), value);
}

void IntValueTestItem::Describe(TypeBuilder<IntValueTestItem>& type) {
  type.Base<TestResultHooks>();
  type.Fields(FIELD(testValue));
}

void IntValueRegexTestItem::Describe(TypeBuilder<IntValueRegexTestItem>& type) {
  type.Base<TestResultHooks>();
  type.Fields(FIELD(regex), FIELD(format));
}

bool IntValueRegexTestItem::Passes(int value) const {
  return Pattern::Cached(regex.Value()).IsMatch(FormatNumber(value, format, Culture::Invariant()));
}

void StringValueTest::StringValueTestItem::Describe(TypeBuilder<StringValueTestItem>& type) {
  type.Fields(FIELD(regex), FIELD(onTestResult));
}

void StringValueTest::Describe(TypeBuilder<StringValueTest>& type) {
  type.Fields(FIELD(mBindingValue), FIELD(testList));
}

void StringValueTest::OnEnabled() {
  Listen(mBindingValue, &StringValueTest::Evaluate);
  if (mBindingValue) Evaluate();
}

void StringValueTest::Evaluate() {
  if (!mBindingValue) return;
  // As for the other tests: a hook that changes the list or tests a newer text ends this walk.
  const std::uint64_t walk = ++walks_;
  const std::string value = mBindingValue->Value();
  for (std::size_t i = 0; i < testList.size(); ++i) {
    const auto unchanged = Unchanged(testList);
    testList[i].onTestResult.Raise(Pattern::Cached(testList[i].regex).IsMatch(value));
    if (!unchanged() || walks_ != walk) return;
  }
}

}  // namespace veltora
