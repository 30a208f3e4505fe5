/*
 * Keeps what a material sets over its shader: named values, keywords and a render queue. Reads go
 * through Find, which falls back to the shader's defaults. Setters of single values, keywords and
 * the queue mark the picture as changed only when something differs, whereas taking authored
 * values, copying and choosing a shader mark it regardless. Weak links to instances let Repaint
 * pass a colour on to them.
 */
#include "engine/render/assets/material.h"

#include "engine/core/picture_changes.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

template <class T>
void MoveInto(ShaderValues& values, std::map<std::string, T>& authored) {
  // The exchange empties the authored map, so taking the values again cannot put old ones over
  // those set since.
  for (auto& [name, value] : std::exchange(authored, {})) values[name] = std::move(value);
}

}  // namespace

void Material::Describe(TypeBuilder<Material>& type) {
  type.Fields(FIELD(floats_), FIELD(colors_), FIELD(vectors_), FIELD(textures_),
              FIELD_AS("keywords", authoredKeywords_));
  type.Properties(PROPERTY_AS("shader", ShaderName, SetShaderName), SETTER("mode", SetMode),
                  PROPERTY_AS("color", MainColor, SetMainColor),
                  PROPERTY_AS("mainTexture", MainTexture, SetMainTexture),
                  PROPERTY_AS("renderQueue", RenderQueue, SetRenderQueue));
}

Material::Material(std::string_view shaderName) : shader_(FindShader(shaderName)) {}

void Material::TakeAuthoredValues() {
  MarkPictureChanged();
  // The order matters for a name found in several maps: the later one wins, so a colour replaces a
  // float.
  MoveInto(values_, floats_);
  MoveInto(values_, colors_);
  MoveInto(values_, vectors_);
  MoveInto(values_, textures_);
  for (const std::string& keyword : std::exchange(authoredKeywords_, {})) SetKeyword(keyword, true);
}

Ref<Material> Material::Copy() const {
  // CopyPropertiesFrom leaves the shader and the name alone, so both are given here. Links to
  // instances are not copied.
  const Ref<Material> copy = MakeAsset<Material>(shader_->Name());
  copy->name = name;
  copy->CopyPropertiesFrom(*this);
  return copy;
}

void Material::Repaint(Color color) {
  // Read before SetMainColor overwrites it, as the instances' shares are measured against the old
  // alpha.
  const float alpha = MainColor().a;
  SetMainColor(color);
  for (const Ref<Material>& instance : Instances()) {
    // An instance keeps its alpha relative to this material's: at 0.4 against 0.8 the share is
    // 0.5, so a new alpha of 0.6 gives it 0.3. An old alpha of 0 leaves nothing to compare, and
    // the instance takes the new one whole.
    const float share = alpha > 0 ? Clamp01(instance->MainColor().a / alpha) : 1;
    instance->SetMainColor(color.WithAlpha(color.a * share));
  }
}

void Material::AddInstance(const Material& instance) const {
  // A material listed as its own instance would make Instances recurse without end.
  if (&instance != this) instances_.push_back(instance.GetLifeline());
}

std::vector<Ref<Material>> Material::Instances() const {
  // Dropping the dead links first is what lets the loop below use `lock()` unchecked. A lifeline
  // can outlast its object, hence both tests.
  std::erase_if(instances_, [](const std::weak_ptr<Lifeline>& instance) {
    const std::shared_ptr<Lifeline> alive = instance.lock();
    return !alive || !alive->object;
  });
  std::vector<Ref<Material>> found;
  for (const std::weak_ptr<Lifeline>& instance : instances_) {
    const Ref<Material> copy(static_cast<Material*>(instance.lock()->object));
    found.push_back(copy);
    for (const Ref<Material>& deeper : copy->Instances()) found.push_back(deeper);
  }
  return found;
}

void Material::SetShaderName(std::string_view shaderName) {
  shader_ = FindShader(shaderName);
  MarkPictureChanged();
}

void Material::SetValue(const std::string& property, ShaderValue value) {
  // A name not set before counts as a change even if the value equals the shader's default, since
  // DrawsAlike and Defines look at the material's own values.
  const auto [place, isNew] = values_.try_emplace(property, value);
  // Setting what is there already, as many do in every frame, changes no picture.
  if (!isNew && place->second == value) return;
  place->second = std::move(value);
  MarkPictureChanged();
}

void Material::SetRenderQueue(int queue) {
  if (std::exchange(renderQueue_, queue) != queue) MarkPictureChanged();
}

void Material::CopyPropertiesFrom(const Material& other) {
  MarkPictureChanged();
  values_ = other.values_;
  keywords_ = other.keywords_;
  renderQueue_ = other.renderQueue_;
}

// Null when neither the material nor the shader knows the name. The getters pass that on to
// `std::get_if`, which gives null for null, so an unknown name and a value of another type both
// read as zero or no texture.
const ShaderValue* Material::Find(std::string_view property) const {
  for (const ShaderValues* values : {&values_, &shader_->Definition().defaults}) {
    if (const auto found = values->find(property); found != values->end()) return &found->second;
  }
  return nullptr;
}

float Material::GetFloat(std::string_view property) const {
  const float* value = std::get_if<float>(Find(property));
  return value ? *value : 0;
}

Vec4 Material::GetVector(std::string_view property) const {
  const ShaderValue* value = Find(property);
  if (const auto* color = std::get_if<Color>(value)) return color->ToVector();
  const auto* vector = std::get_if<Vec4>(value);
  return vector ? *vector : Vec4(0);
}

Color Material::GetColor(std::string_view property) const { return Color(GetVector(property)); }

Ref<Texture> Material::GetTexture(std::string_view property) const {
  const auto* texture = std::get_if<Ref<Texture>>(Find(property));
  return texture ? *texture : nullptr;
}

void Material::SetKeyword(const std::string& keyword, bool on) {
  // Keywords come from downloaded content and end up in shader text.
  const auto isNameCharacter = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  // Defines writes each keyword into a `#define` line, which a space or a line break would break
  // up. The check applies to switching off as well.
  if (keyword.empty() || !std::ranges::all_of(keyword, isNameCharacter)) throw Error("Bad keyword \"{}\"", keyword);
  if (on ? keywords_.insert(keyword).second : keywords_.erase(keyword) > 0) MarkPictureChanged();
}

void Material::SetMode(SurfaceMode mode) {
  // Stored even when the mode is out of range; the return below then leaves blending, keywords and
  // queue as they were.
  SetFloat("_Mode", static_cast<float>(mode));
  if (mode < SurfaceMode::Opaque || mode > SurfaceMode::Transparent) return;
  // Relies on the order of the enumerators: Fade and Transparent come last. Cutout, for one, gets
  // _DstBlend 0, _ZWrite 1 and kCutoutQueue.
  const bool blends = mode >= SurfaceMode::Fade;
  SetFloat("_SrcBlend", mode == SurfaceMode::Fade ? 5 : 1);
  SetFloat("_DstBlend", blends ? 10 : 0);
  SetFloat("_ZWrite", blends ? 0 : 1);
  // All three keywords are set each time, so the one of the previous mode goes off.
  SetKeyword("_ALPHATEST_ON", mode == SurfaceMode::Cutout);
  SetKeyword("_ALPHABLEND_ON", mode == SurfaceMode::Fade);
  SetKeyword("_ALPHAPREMULTIPLY_ON", mode == SurfaceMode::Transparent);
  SetRenderQueue(blends ? kTransparentQueue : mode == SurfaceMode::Cutout ? kCutoutQueue : -1);
}

// Compares the values set, not those in effect: a material that sets a default explicitly differs
// from one that leaves it out.
bool Material::DrawsAlike(const Material& other) const {
  return shader_ == other.shader_ && RenderQueue() == other.RenderQueue() && keywords_ == other.keywords_ &&
         values_ == other.values_;
}

std::string Material::Defines() const {
  std::string defines = shader_->Definition().defines;
  for (const std::string& keyword : keywords_) defines.append("#define ").append(keyword).push_back('\n');
  for (const auto& [property, value] : values_) {
    const auto* texture = std::get_if<Ref<Texture>>(&value);
    // A texture set as "_BumpMap" adds "#define HAS_BumpMap". An empty reference adds nothing, nor
    // does a texture found only in the shader's defaults.
    if (texture && *texture) defines.append("#define HAS").append(property).push_back('\n');
  }
  return defines;
}

}  // namespace veltora
