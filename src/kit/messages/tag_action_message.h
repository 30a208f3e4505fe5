#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Tests an authored and/or expression over named flags, which all instances share for the whole run.
class TagActionMessage final : public Component {
 public:
  struct TagItem {
    std::string tagName;
    bool invert = false;

    bool GetValue() const;
    static void Describe(TypeBuilder<TagItem>& type);
  };

  /// True when all its items are, or when it has none.
  struct TagAndOp {
    std::vector<TagItem> andOpList;
    bool invert = false;

    bool GetValue() const;
    static void Describe(TypeBuilder<TagAndOp>& type);
  };

  /// True when at least one of its groups is.
  struct TagOrOp {
    std::vector<TagAndOp> orOpList;
    bool invert = false;

    bool GetValue() const;
    static void Describe(TypeBuilder<TagOrOp>& type);
  };

  TagOrOp operation;
  bool testOnEnable = false;
  EventHook<bool> onTestResult;

  /// Changing a tag runs no test by itself.
  void DoTest() { onTestResult.Raise(operation.GetValue()); }
  void SetTagValueOn(const std::string& tagName) { sSetTagValue(tagName, true); }
  void SetTagValueOff(const std::string& tagName) { sSetTagValue(tagName, false); }
  void ClearAllTag() { sClearAllTag(); }

  /// False for a tag that was never set.
  static bool GetTagValue(const std::string& tagName);
  static void sSetTagValue(const std::string& tagName, bool value);
  static void sClearAllTag();

  static void Describe(TypeBuilder<TagActionMessage>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
