#pragma once

#include "data/bindings/toggle_bindings.h"
#include "data/variables/references.h"
#include "data/variables/style_variables.h"
#include "engine/ui/graphics/image.h"

namespace veltora {

/// Gives elements an on look and an off look, which follow the toggle on its object.
class ToggleSkin : public ToggleListener {
 public:
  float fadeTime = 0.2f;  ///< In unscaled seconds.

  void OnChanged(bool on) { OnChanged(on, fadeTime); }
  /// Ends the running fades. A skin that is disabled or inactive changes at once.
  void OnChanged(bool on, float fade);

  static void Describe(TypeBuilder<ToggleSkin>& type);

 protected:
  /// `fade` is 0 for at once.
  virtual void Apply(bool on, float fade) = 0;
  void OnEnabled() override { ShowCurrentState(); }
  void OnStarted() override { ShowCurrentState(); }
  void ShowCurrentState();

  /// Calls `show` once a frame with the fraction done, and at last with exactly 1.
  void StartFade(float duration, std::function<void(float)> show);
  void CrossFadeColor(Color from, Color to, float duration, const std::function<void(Color)>& show);

 private:
  void OnToggleChanged(bool on) final { OnChanged(on); }

  std::vector<RoutineHandle> fades_;
};

/// The two colours of an item. A change of either variable shows at once.
struct OnOffColors {
  ColorReference On{kWhite};
  ColorReference Off{kBlack};

  Color For(bool on) const { return on ? On : Off; }
};

class ToggleSkinUiGraphics final : public ToggleSkin {
 public:
  struct GraphicColorItem : OnOffColors {
    Ref<Graphic> graphic;

    static void Describe(TypeBuilder<GraphicColorItem>& type);
  };

  std::vector<GraphicColorItem> graphicList;

  static void Describe(TypeBuilder<ToggleSkinUiGraphics>& type);

 private:
  void OnCreated() override { ShowCurrentState(); }
  void OnEnabled() override;
  /// It has shown its state when it was created, and shows it again once enabling has settled.
  void OnStarted() override {}
  void Apply(bool on, float fade) override;
};

/// Colours shared materials, and gives them their own colours back when it is disabled.
class ToggleMaterialColor final : public ToggleSkin {
 public:
  struct GraphicColorItem : OnOffColors {
    Ref<Material> material;

    static void Describe(TypeBuilder<GraphicColorItem>& type);
  };

  std::vector<GraphicColorItem> graphicList;

  static void Describe(TypeBuilder<ToggleMaterialColor>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void Apply(bool on, float fade) override;

  std::map<Ref<Material>, Color> defaultColors_;
};

class ToggleSkinUiLayout final : public ToggleSkin {
 public:
  struct LayoutElementItem {
    Ref<LayoutElement> layout;
    Ref<uiLayoutElementData> On;  ///< With only one of the two, that one always applies. Neither is watched.
    Ref<uiLayoutElementData> Off;

    static void Describe(TypeBuilder<LayoutElementItem>& type);
  };

  std::vector<LayoutElementItem> layoutList;

  static void Describe(TypeBuilder<ToggleSkinUiLayout>& type);

 private:
  void Apply(bool on, float fade) override;
};

/// Swaps pictures, without a fade.
class ToggleSkinUiSprite final : public ToggleSkin {
 public:
  struct GraphicColorItem {
    Ref<Image> img;
    Ref<Sprite> On;
    Ref<Sprite> Off;

    static void Describe(TypeBuilder<GraphicColorItem>& type);
  };

  std::vector<GraphicColorItem> graphicList;

  static void Describe(TypeBuilder<ToggleSkinUiSprite>& type);

 private:
  void Apply(bool on, float fade) override;
};

}  // namespace veltora
