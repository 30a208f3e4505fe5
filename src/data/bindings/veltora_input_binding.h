#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

/// Writes input axes into variables, in the frames in which they move. In between, others may change the variables.
class VeltoraInputBinding final : public Component {
 public:
  struct VeltoraInputBindingItem {
    std::string axisName;  ///< See `InputAxis`.
    Ref<FloatVariable> mValue;
    float scale = 1;
    float previousValue = 0;

    void Sync();
    static void Describe(TypeBuilder<VeltoraInputBindingItem>& type);
  };

  std::vector<VeltoraInputBindingItem> veltoraInputBindingItems;

  static void Describe(TypeBuilder<VeltoraInputBinding>& type);

 private:
  void OnFrame() override;
};

}  // namespace veltora
