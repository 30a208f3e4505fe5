#pragma once

#include "data/variables/references.h"
#include "engine/core/gradient.h"

namespace veltora {

class GradientVariable final : public BaseVariable<Gradient> {
 public:
  /// {"colorKeys": [{"color": {r, g, b, a}, "time"}], "alphaKeys": [{"alpha", "time"}]}, without the mode.
  Json Convert() const;
  /// Nothing unless both lists are there. A missing number, or anything but a number or a text of one, reads as 0.
  static std::optional<Gradient> TryParse(const Json& node);

  /// The blend mode and the alpha of colour keys do not count.
  bool IsEqual(const Gradient& x, const Gradient& y) const override;
  std::string ConvertToString() const override { return Convert().Write(); }
  /// Takes the keys and keeps the mode.
  bool ConvertFromString(std::string_view text) override;
};

using GradientReference = BaseReference<GradientVariable>;

/// Pushes named colours into lists of variables, so that one theme recolours everything bound to them.
class ThemeColorVariable final : public DataAsset {
 public:
  struct ThemeColor {
    std::string name;
    ColorReference color;
    std::vector<Ref<ColorVariable>> colorVariablesToApply;

    static void Describe(TypeBuilder<ThemeColor>& type);
  };

  std::vector<ThemeColor> themeColors;

  void Apply();

  static void Describe(TypeBuilder<ThemeColorVariable>& type);

 private:
  /// Reads each colour back from its first variable.
  void SetColors();
};

}  // namespace veltora
