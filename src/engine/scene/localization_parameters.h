#pragma once

#include <map>

#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

namespace veltora {

/// Values for the "{name}" parameters in the localized texts of its object.
class LocalizationParameters final : public Component {
 public:
  std::map<std::string, std::string, std::less<>> parameters;
  Signal<> onChanged;  ///< The object's labels translate again on this.

  void SetParameter(const std::string& name, std::string value);
  /// For `Translate` and `LocalizedString::Resolve`. It finds nothing once the component is gone.
  ParameterLookup Lookup();

  static void Describe(TypeBuilder<LocalizationParameters>& type);

 private:
  void OnFieldsChanged() override { onChanged.Raise(); }
};

}  // namespace veltora
