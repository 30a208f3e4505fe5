#include "engine/render/assets/shader.h"

#include <GLES3/gl3.h>
#include <fmt/ranges.h>

#include <array>
#include <span>

#include "engine/core/picture_changes.h"
#include "engine/render/gpu/gpu_handle.h"
#include "engine/render/gpu/program.h"
#include "engine/render/screen/window.h"
#include "engine/render/shaders/screen_quad.glsl.h"

namespace veltora {
namespace {

struct ShaderLibrary {
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  ShaderValues globals;
};

std::string MentionedIn(const std::string& source, std::string_view defines) {
  constexpr std::string_view kPrefix = "#define ";
  std::string mentioned;
  while (defines.starts_with(kPrefix)) {
    const std::string_view line = defines.substr(0, defines.find('\n'));
    const std::string_view name = line.substr(kPrefix.size());
    // The prelude bends the vertices of every shader that reads them, and reads the extra coordinate sets for every
    // shader that asks it for a vertex's own coordinates.
    const bool isMentioned = source.find(name) != std::string::npos ||
                             (name == "SKINNED" && source.find("aPosition") != std::string::npos) ||
                             (name == "MORE_UV_SETS" && source.find("VertexOwnUv") != std::string::npos);
    if (isMentioned) mentioned.append(line).push_back('\n');
    defines.remove_prefix(std::min(line.size() + 1, defines.size()));
  }
  return mentioned;
}

/// The maps that a surface can best do without, first. Many devices read no more than 16 textures at once, fewer
/// than a surface with every layer and map of its own would, with its lightmaps and the shadow and reflection. A map
/// that says where a layer lies goes after those that vary it there: without it the layer covers the whole surface.
constexpr std::array<std::string_view, 17> kLeastNeededMapsFirst = {"_IridescenceThicknessMap",
                                                                    "_SheenRoughnessMap",
                                                                    "_ClearcoatRoughnessMap",
                                                                    "_SpecularMap",
                                                                    "_AnisotropyMap",
                                                                    "_ThicknessMap",
                                                                    "_SpecularColorMap",
                                                                    "_SheenColorMap",
                                                                    "_ClearcoatNormalMap",
                                                                    "_DetailNormalMap",
                                                                    "_DetailAlbedoMap",
                                                                    "_DetailMask",
                                                                    "_OcclusionMap",
                                                                    "_IridescenceMap",
                                                                    "_ClearcoatMap",
                                                                    "_TransmissionMap",
                                                                    "_EmissionMap"};

/// The line of `defines` that says that `map` is set.
std::string SetLine(std::string_view map) { return fmt::format("#define HAS{}\n", map); }

}  // namespace

Shader::Shader(ShaderDefinition definition) : definition_(std::move(definition)) {}

Shader::~Shader() = default;

const Program* Shader::Variant(const std::string& defines) {
  if (const auto known = variants_.find(defines); known != variants_.end()) return known->second.get();
  Slot<Window>().RequireContext();
  const std::string mentioned = MentionedIn(definition_.source, defines);
  const auto [variant, isNew] = variants_.try_emplace(mentioned);
  if (isNew) variant->second = Compile(mentioned);
  const std::shared_ptr<Program> program = variant->second;
  variants_[defines] = program;
  return program.get();
}

std::shared_ptr<Program> Shader::Compile(const std::string& defines) const {
  const int units = GpuLimit(GL_MAX_TEXTURE_IMAGE_UNITS);
  std::vector<std::string_view> set;
  for (const std::string_view map : kLeastNeededMapsFirst) {
    if (defines.find(SetLine(map)) != std::string::npos) set.push_back(map);
  }
  std::optional<std::string> failure;
  // The variant without the first `count` of the maps that it sets; null when it does not compile.
  const auto without = [&](std::size_t count) -> std::shared_ptr<Program> {
    std::string tried = defines;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string line = SetLine(set[i]);
      tried.erase(tried.find(line), line.size());
    }
    try {
      return std::make_shared<Program>(tried, definition_.source);
    } catch (const Error& error) {
      if (!failure) failure = error.what();
      return nullptr;
    }
  };
  std::shared_ptr<Program> program = without(0);
  if (program && program->TextureUnits() <= units) return program;
  if (!program) {
    // A driver that cannot read so many textures may refuse the program outright rather than say how many it reads.
    // Each map reads one texture: when the variant without them does not compile either, or would be within reach
    // with them all, it fails for another reason.
    const std::shared_ptr<Program> fewest = set.empty() ? nullptr : without(set.size());
    if (!fewest || fewest->TextureUnits() + std::ssize(set) <= units) {
      LogError("The shader \"{}\" does not compile: {}", Name(), failure.value_or(""));
      return nullptr;
    }
  }
  for (std::size_t count = 1; count <= set.size(); ++count) {
    program = without(count);
    if (program && program->TextureUnits() <= units) {
      LogWarning("The shader \"{}\" would read more textures at once than this device can ({}), so it leaves out {}",
                 Name(), units, fmt::join(std::span(set).first(count), ", "));
      return program;
    }
  }
  if (failure) {
    LogError("The shader \"{}\" does not compile: {}", Name(), *failure);
  } else {
    LogError("The shader \"{}\" reads more textures at once than this device can ({})", Name(), units);
  }
  return nullptr;
}

void RegisterShader(ShaderDefinition definition) {
  std::shared_ptr<Shader>& shader = Slot<ShaderLibrary>().shaders[definition.name];
  if (shader) throw Error("There is a shader named \"{}\" already", definition.name);
  shader = std::make_shared<Shader>(std::move(definition));
}

std::shared_ptr<Shader> FindShader(std::string_view name) {
  const auto& shaders = Slot<ShaderLibrary>().shaders;
  const auto found = shaders.find(name);
  if (found == shaders.end()) throw Error("There is no shader named \"{}\"", name);
  return found->second;
}

std::string BlitShaderSource(std::string_view fragment) { return std::string(kScreenQuadGlsl).append(fragment); }

void SetGlobalShaderValue(const std::string& name, ShaderValue value) {
  ShaderValue& held = Slot<ShaderLibrary>().globals[name];
  if (held == value) return;
  held = std::move(value);
  MarkPictureChanged();
}

const ShaderValues& GlobalShaderValues() { return Slot<ShaderLibrary>().globals; }

}  // namespace veltora
