#include "engine/render/assets/shader.h"

#include "engine/core/picture_changes.h"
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

}  // namespace

Shader::Shader(ShaderDefinition definition) : definition_(std::move(definition)) {}

Shader::~Shader() = default;

const Program* Shader::Variant(const std::string& defines) {
  if (const auto known = variants_.find(defines); known != variants_.end()) return known->second.get();
  Slot<Window>().RequireContext();
  const std::string mentioned = MentionedIn(definition_.source, defines);
  const auto [variant, isNew] = variants_.try_emplace(mentioned);
  try {
    if (isNew) variant->second = std::make_shared<Program>(mentioned, definition_.source);
  } catch (const Error& error) {
    LogError("The shader \"{}\" does not compile: {}", Name(), error.what());
  }
  const std::shared_ptr<Program> program = variant->second;
  variants_[defines] = program;
  return program.get();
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
