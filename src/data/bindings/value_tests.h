#pragma once

#include <cstdint>

#include "data/collections/enum_variable.h"
#include "data/variables/references.h"
#include "engine/core/function_ref.h"
#include "engine/scene/component.h"
#include "kit/dispatch/unchanged_list.h"

namespace veltora {

/// The hooks through which an item of a test reports. Every evaluation raises them, changed or not.
struct TestResultHooks {
  EventHook<bool> onTestChanged;
  EventHook<bool> onTestChangeInverted;
  EventHook<> onTestChangeTrue;
  EventHook<> onTestChangeFalse;

  /// Raises each hook only while `current` says that these hooks, and the evaluation that they report, still stand.
  /// Returns whether they do.
  bool Dispatch(bool result, FunctionRef<bool()> current);
  static void Describe(TypeBuilder<TestResultHooks>& type);
};

/// Tests whether the key, or the keys, in a text variable are among those of each item.
class EnumStateTest final : public Component {
 public:
  enum class CompareMethodEnum { AtLeastOne, RequireAll };

  struct EnumStateTestItem : TestResultHooks {
    std::string testValue;  ///< One key, or several joined by "###".

    bool Process(const std::vector<std::string>& values, CompareMethodEnum method, FunctionRef<bool()> current);
    static void Describe(TypeBuilder<EnumStateTestItem>& type);
  };

  Ref<EnumVariable> data;
  Ref<StringVariable> bindedValue;
  bool syncOnEnable = true;
  bool useBindedAsFlags = false;                                    ///< The value holds keys joined by "###".
  CompareMethodEnum compareMethod = CompareMethodEnum::AtLeastOne;  ///< Only for flags.
  std::vector<EnumStateTestItem> mItems;

  /// A value that is not a key of `data` is logged, and no item reports.
  void Refresh();
  static void Describe(TypeBuilder<EnumStateTest>& type);

 private:
  void OnEnabled() override;
  void WarnOfInvalid(const std::string& value) const;

  std::uint64_t walks_ = 0;  ///< Counts the refreshes, so that one begun by a hook ends the one that raised it.
};

/// Puts an integer to a list of items, each of which is evaluated again when its own criterion changes.
template <class Item>
class IntTestBase : public Component {
 public:
  Ref<IntVariable> bindedValue;
  std::vector<Item> mItems;

  void Refresh() {
    if (bindedValue) Process(bindedValue->Value());
  }
  void Process(int value) {
    // A hook may change the list, or test a newer value, whose walk has then reported in full: this one ends there,
    // rather than read items that have gone or report the older value after the newer.
    const std::uint64_t walk = ++walks_;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
      const auto unchanged = Unchanged(mItems);
      if (!Evaluate(mItems[i], value, [&] { return unchanged() && walks_ == walk; })) return;
    }
  }
  /// Rounds down.
  void Process(float value) { Process(FloorToInt(value)); }

  static void Describe(TypeBuilder<IntTestBase>& type) {
    type.Fields(FIELD(bindedValue), FIELD(mItems));
    type.Operations(OPERATION(Refresh), OVERLOAD(Process, int), OVERLOAD(Process, float));
  }

 private:
  void OnEnabled() override {
    Refresh();
    if (!IsActiveAndEnabled()) return;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
      Listen(mItems[i].Criterion(), [this, i] {
        Item& item = mItems.at(i);
        Evaluate(item, item.cachedValue, Unchanged(mItems));
      });
    }
    Listen(bindedValue, &IntTestBase::Refresh);
  }

  /// Returns whether `current` still holds once the item has reported.
  bool Evaluate(Item& item, int value, FunctionRef<bool()> current) {
    item.cachedValue = value;
    bool stands = false;
    Guarded(this, [&] { stands = item.Dispatch(item.Passes(value), current); });
    return stands && current();
  }

  std::uint64_t walks_ = 0;
};

struct IntValueTestItem : TestResultHooks {
  IntReference testValue;
  int cachedValue = 1;  ///< The last value tested.

  const IntReference& Criterion() const { return testValue; }
  bool Passes(int value) const { return value == testValue.Value(); }
  static void Describe(TypeBuilder<IntValueTestItem>& type);
};

struct IntValueRegexTestItem : TestResultHooks {
  StringReference regex;
  std::string format = "D";
  int cachedValue = 1;  ///< The last value tested.

  const StringReference& Criterion() const { return regex; }
  bool Passes(int value) const;
  static void Describe(TypeBuilder<IntValueRegexTestItem>& type);
};

/// Tests an integer for equality.
class IntValueTest final : public IntTestBase<IntValueTestItem> {};
/// Searches an integer, written in the invariant culture, for a pattern.
class IntValueRegexTest final : public IntTestBase<IntValueRegexTestItem> {};

/// Searches a text variable for each item's pattern.
class StringValueTest final : public Component {
 public:
  struct StringValueTestItem {
    std::string regex;
    EventHook<bool> onTestResult;

    static void Describe(TypeBuilder<StringValueTestItem>& type);
  };

  Ref<StringVariable> mBindingValue;
  std::vector<StringValueTestItem> testList;

  static void Describe(TypeBuilder<StringValueTest>& type);

 private:
  void OnEnabled() override;
  void Evaluate();

  std::uint64_t walks_ = 0;
};

}  // namespace veltora
