#include "engine/scene/localization_parameters.h"

#include "engine/core/type_builder.h"

namespace veltora {

void LocalizationParameters::Describe(TypeBuilder<LocalizationParameters>& type) {
  type.Fields(FIELD(parameters));
  type.Operations(OPERATION(SetParameter));
}

void LocalizationParameters::SetParameter(const std::string& name, std::string value) {
  parameters[name] = std::move(value);
  onChanged.Raise();
}

ParameterLookup LocalizationParameters::Lookup() {
  return [self = Ref<LocalizationParameters>(this)](std::string_view name) -> std::optional<std::string> {
    if (!self) return std::nullopt;
    const auto found = self->parameters.find(name);
    return found == self->parameters.end() ? std::nullopt : std::optional(found->second);
  };
}

}  // namespace veltora
