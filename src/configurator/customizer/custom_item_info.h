#pragma once

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/scene/task.h"

namespace veltora {

class Sprite;
class SceneObject;

/// How one choice of a customizer shows itself in a list. The answers may come later; every choice of this layer
/// answers at once.
class IVeltoraCustomItemInfo {
 public:
  virtual ~IVeltoraCustomItemInfo() = default;

  /// Its identity, by which it is found.
  virtual Task<std::string> GetObjectNameAsync() const = 0;
  virtual Task<Ref<Sprite>> GetItemPreviewAsync() const = 0;
  virtual Task<Color> GetItemPreviewTintAsync() const = 0;
  virtual Task<std::string> GetItemNameAsync() const = 0;
  virtual Task<std::string> GetItemDescriptionAsync() const = 0;
  /// The template of its row in a command list; none for the list's own.
  virtual Task<Ref<SceneObject>> GetUiPrefabAsync() const = 0;
};

}  // namespace veltora
