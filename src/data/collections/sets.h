#pragma once

#include "data/collections/base_set.h"
#include "engine/render/assets/material.h"

namespace veltora {

class MaterialSet final : public BaseSet<Ref<Material>> {};
class StringSet final : public BaseSet<std::string> {};

}  // namespace veltora
