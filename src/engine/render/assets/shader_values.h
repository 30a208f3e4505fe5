#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace veltora {

class Texture;

/// What a shader can be given. A list of floats fills an array of vectors.
using ShaderValue = std::variant<float, Vec4, Color, Mat4, Ref<Texture>, std::vector<float>>;
using ShaderValues = std::map<std::string, ShaderValue, std::less<>>;

/// Gives `name` a value in every shader whose material has none.
void SetGlobalShaderValue(const std::string& name, ShaderValue value);
const ShaderValues& GlobalShaderValues();

}  // namespace veltora
