#pragma once

#include "engine/core/curve.h"
#include "engine/render/components/renderer.h"
#include "kit/values/ranges.h"
#include "widgets/tweens/tween_base.h"

namespace veltora {

/// A tween of one property of a renderer's own material.
class MaterialPropertyTween : public TweenBase {
 public:
  Ref<Renderer> target;  ///< By default the one on its own object.
  std::string propertyName;

  static void Describe(TypeBuilder<MaterialPropertyTween>& type);

 protected:
  void Init() override;

  Ref<Material> material_;
};

class TweenMaterialColor final : public MaterialPropertyTween {
 public:
  Color color1 = kBlack;
  Color color2 = kWhite;

  /// The value last written, whatever has become of the material since.
  float Value() const override { return value_; }
  void SetValue(float value) override;

  static void Describe(TypeBuilder<TweenMaterialColor>& type);

 private:
  float value_ = 0;
};

class TweenMaterialValue final : public MaterialPropertyTween {
 public:
  RangeFloat propertyRange{0, 1};

  float Value() const override;
  void SetValue(float value) override;

  static void Describe(TypeBuilder<TweenMaterialValue>& type);
};

/// Blends colours of several materials, each along its own curve.
class TweenMaterialColorMulti final : public TweenBase {
 public:
  struct MaterialTarget {
    Ref<Renderer> mRenderer;
    int materialId = 0;
    std::string propertyName;
    bool useSharedMaterial = false;  ///< Otherwise the renderer is given a copy.
    Color color1 = kBlack;
    Color color2 = kWhite;
    Curve curve = Curve::Linear(0, 0, 1, 1);
    Ref<Material> boundMaterial;

    static void Describe(TypeBuilder<MaterialTarget>& type);
  };

  std::vector<MaterialTarget> targets;

  /// The value last written; -1 before the first.
  float Value() const override { return value_; }
  void SetValue(float value) override;

  static void Describe(TypeBuilder<TweenMaterialColorMulti>& type);

 private:
  void Init() override;

  float value_ = -1;
};

}  // namespace veltora
