#pragma once

#include "data/collections/base_set.h"
#include "engine/render/assets/material.h"
#include "engine/scene/scene_object.h"

namespace veltora {

class GameObjectSet final : public BaseSet<Ref<SceneObject>> {};
class MaterialSet final : public BaseSet<Ref<Material>> {};
class StringSet final : public BaseSet<std::string> {};

}  // namespace veltora
