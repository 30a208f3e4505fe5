#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Raises one of several hooks, chosen by the current language.
class LocalizeDispatch final : public Component {
 public:
  struct LocalizeDispatchItem {
    std::string lang;  ///< A language code; its region and case are ignored.
    EventHook<> message;

    static void Describe(TypeBuilder<LocalizeDispatchItem>& type);
  };

  std::vector<LocalizeDispatchItem> items;

  /// Falls back to the first item.
  void Process();
  static void Describe(TypeBuilder<LocalizeDispatch>& type);
};

}  // namespace veltora
