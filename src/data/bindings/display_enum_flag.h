#pragma once

#include "data/collections/enum_variable.h"
#include "engine/scene/component.h"

namespace veltora {

class Toggle;

/// A multiple choice: one row for each key of a flag's enumeration, whose toggles rewrite the flag's selection.
class DisplayEnumFlag final : public Component {
 public:
  Ref<SceneObject> itemModel;      ///< One row, with a toggle and a plain label somewhere in it.
  std::function<void()> onChange;  ///< After the selection was rewritten.

  const std::shared_ptr<EnumFlag>& Flag() const { return flag_; }
  /// Rebuilds the rows, unless it is the same flag.
  void SetFlag(std::shared_ptr<EnumFlag> flag);
  void Refresh();

  static void Describe(TypeBuilder<DisplayEnumFlag>& type);

 private:
  struct Row {
    Ref<SceneObject> object;
    Ref<Toggle> toggle;
  };

  void RefreshValue();

  std::shared_ptr<EnumFlag> flag_;
  std::vector<Row> rows_;
};

}  // namespace veltora
