#pragma once

#include "data/variables/style_variables.h"
#include "data/variables/variables.h"

namespace veltora {

/// Keeps a `Target` on its object styled by a data asset.
template <class Data, class Target, class Parent = Component>
class SkinUiBindingBase : public Parent {
 public:
  const Ref<Data>& BindingData() const { return mBindingData_; }
  /// The new asset shows with its next change, or when the skin is next enabled.
  void SetBindingData(Ref<Data> data) {
    mBindingData_ = std::move(data);
    this->StopListening();
    if (this->IsActiveAndEnabled()) this->Listen(mBindingData_, &SkinUiBindingBase::RefreshSkin);
  }

  void RefreshSkin() {
    const Ref<Target> target = this->template Get<Target>();
    if (mBindingData_ && target) ProcessBinding(*mBindingData_, *target);
  }

  static void Describe(TypeBuilder<SkinUiBindingBase>& type) {
    type.Fields(FIELD(mBindingData_));
    type.Shorthand("mBindingData");
    type.Properties(PROPERTY(BindingData));
    type.Operations(OPERATION(RefreshSkin));
  }

 protected:
  virtual void ProcessBinding(const Data& data, Target& target) = 0;

 private:
  void OnEnabled() override {
    Parent::OnEnabled();
    this->Listen(mBindingData_, &SkinUiBindingBase::RefreshSkin);
    RefreshSkin();
  }

  Ref<Data> mBindingData_;
};

class SkinUiGraphics final : public SkinUiBindingBase<ColorVariable, Graphic> {
 public:
  bool overrideAlpha = false;
  float alpha = 1;

  static void Describe(TypeBuilder<SkinUiGraphics>& type);

 private:
  void ProcessBinding(const ColorVariable& color, Graphic& graphic) override;
};

class SkinUiLayout final : public SkinUiBindingBase<uiLayoutElementData, LayoutElement> {
 private:
  void ProcessBinding(const uiLayoutElementData& sizes, LayoutElement& element) override { sizes.ApplyLayout(element); }
};

/// Sets the thickness of a rectangle that is stretched along exactly one axis.
class SkinUiLineThickness final : public SkinUiBindingBase<FloatVariable, Rectangle, LayoutController> {
 public:
  void Arrange(int /*axis*/) override { RefreshSkin(); }

 private:
  void ProcessBinding(const FloatVariable& thickness, Rectangle& line) override;
};

}  // namespace veltora
