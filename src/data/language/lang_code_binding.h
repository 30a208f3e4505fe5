#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Keeps a variable and the interface language in step, both ways. The variable gets the code without its region.
class LangCodeBinding final : public Component {
 public:
  Ref<StringVariable> codeVariable;
  bool forceToCurrentOnEnable = true;

  static void Describe(TypeBuilder<LangCodeBinding>& type);

 private:
  void OnEnabled() override;
  void CodeVariable_onChanged();
  void WriteCurrentCode();
};

}  // namespace veltora
