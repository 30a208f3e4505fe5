#pragma once

#include <set>

#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"

namespace veltora {

/// The four ways in which the standard and unlit shaders treat alpha; the values of "_Mode".
enum class SurfaceMode { Opaque, Cutout, Fade, Transparent };

/// A shader with values for its properties, keywords that choose its variant, and a place in the drawing order.
/// Reading a property that it lacks gives zero or none.
class Material final : public Asset {
 public:
  /// Throws for an unknown shader.
  explicit Material(std::string_view shaderName = "Standard");

  /// An independent material of the same name.
  Ref<Material> Copy() const;
  /// Takes the values, keywords and queue of `other`, and keeps its own shader.
  void CopyPropertiesFrom(const Material& other);

  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  std::string ShaderName() const { return shader_->Name(); }
  void SetShaderName(std::string_view shaderName);

  bool HasProperty(std::string_view property) const { return Find(property) != nullptr; }
  float GetFloat(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  Vec4 GetVector(std::string_view property) const;
  Ref<Texture> GetTexture(std::string_view property) const;
  void SetFloat(const std::string& property, float value) { SetValue(property, value); }
  void SetColor(const std::string& property, Color value) { SetValue(property, value); }
  /// A texture's scale and offset are the vector "<texture>_ST".
  void SetVector(const std::string& property, Vec4 value) { SetValue(property, value); }
  void SetMatrix(const std::string& property, const Mat4& value) { SetValue(property, value); }
  void SetTexture(const std::string& property, Ref<Texture> value) { SetValue(property, std::move(value)); }
  void SetValue(const std::string& property, ShaderValue value);
  /// Only those that were set; the rest are the shader's defaults.
  const ShaderValues& Properties() const { return values_; }

  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color color) { SetColor("_Color", color); }
  /// Sets the main colour here and on every instance. An instance keeps the share of this material's alpha that a
  /// look gave it, as a fade does.
  void Repaint(Color color);

  /// Marks `instance` as a copy that a renderer took of this material to change on its own.
  void AddInstance(const Material& instance) const;
  /// Those copies, and theirs, while they live.
  std::vector<Ref<Material>> Instances() const;
  Ref<Texture> MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Ref<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

  bool HasKeyword(std::string_view keyword) const { return keywords_.contains(keyword); }
  const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }
  void SetKeyword(const std::string& keyword, bool on);

  int RenderQueue() const { return renderQueue_ < 0 ? shader_->Definition().queue : renderQueue_; }
  /// -1 returns to the shader's own queue.
  void SetRenderQueue(int queue);

  /// Sets "_Mode" and with it the blend factors, "_ZWrite", the three alpha keywords and the queue (the shader's own
  /// when opaque). A number that is no mode sets "_Mode" alone.
  void SetMode(SurfaceMode mode);

  /// For the renderer: the shader's own defines, the keywords, and HAS_Name for each texture.
  std::string Defines() const;
  /// Whether it draws exactly as `other` does: the same shader, values, keywords and queue, whatever the names.
  bool DrawsAlike(const Material& other) const;

  /// Materials alive in the process.
  static int LiveCount() { return LiveCounter<Material>::Count(); }

  static void Describe(TypeBuilder<Material>& type);

 private:
  void OnEnabled() override { TakeAuthoredValues(); }
  void OnFieldsChanged() override { TakeAuthoredValues(); }
  void TakeAuthoredValues();
  const ShaderValue* Find(std::string_view property) const;

  std::shared_ptr<Shader> shader_;
  ShaderValues values_;
  std::set<std::string, std::less<>> keywords_;
  int renderQueue_ = -1;
  mutable std::vector<std::weak_ptr<Lifeline>> instances_;
  LiveCounter<Material> live_;

  // As content writes them. They move into `values_` and `keywords_`.
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vec4> vectors_;
  std::map<std::string, Ref<Texture>> textures_;
  std::vector<std::string> authoredKeywords_;
};

}  // namespace veltora
