#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"
#include "engine/text/culture.h"

namespace veltora {

/// Shows a variable on the interface elements of its object: when enabled, and whenever the variable changes.
template <class Variable>
class DisplayBinding : public Component {
 public:
  Ref<Variable> data;

  void Refresh() {
    if (data) Show(data->Value());
  }

  static void Describe(TypeBuilder<DisplayBinding>& type) {
    type.Fields(FIELD(data));
    type.Shorthand("data");
    type.Operations(OPERATION(Refresh));
  }

 protected:
  virtual void Show(typename Variable::Stored value) = 0;

  void OnEnabled() override {
    Listen(data, &DisplayBinding::Refresh);
    Refresh();
  }
};

/// Writes `prefix`, value × `scale` + `offset`, and `suffix` on its object's labels.
template <class Variable>
class NumberTextBinding : public DisplayBinding<Variable> {
 public:
  std::string prefix;
  std::string suffix;
  std::string format;  ///< See `FormatNumber`. The number is a float, also for an integer variable.
  float scale = 1;
  float offset = 0;

  static void Describe(TypeBuilder<NumberTextBinding>& type) {
    type.template Base<DisplayBinding<Variable>>();
    type.Fields(FIELD(prefix), FIELD(suffix), FIELD(format), FIELD(scale), FIELD(offset));
  }

 protected:
  void ShowNumber(float value, const Culture& culture);
};

class TextUiBindingFloat final : public NumberTextBinding<FloatVariable> {
 public:
  std::string culture;  ///< Empty for the invariant one; an unknown name gives the user's. Read once.

  static void Describe(TypeBuilder<TextUiBindingFloat>& type);

 private:
  void OnCreated() override;
  void Show(float value) override;

  Culture cultureInfo_;
};

/// In the user's culture.
class TextUiBindingInt final : public NumberTextBinding<IntVariable> {
 private:
  void Show(int value) override;
};

/// Writes `prefix`, a text variable and `suffix` on its object's labels. Each of the three may be a term.
class TextUiBindingString final : public DisplayBinding<StringVariable> {
 public:
  bool useLocalisation = false;
  std::string prefix;
  bool useLocalisationPrefix = false;
  std::string suffix;
  bool useLocalisationSuffix = false;
  /// With `useLocalisation`, the term that shows a value, "{value}" standing for it: with "{value}/Floor", 360/Hall
  /// shows the term "360/Hall/Floor", so that one value can name several texts. Empty: the value is its own term.
  /// An empty value shows nothing.
  std::string termFormat;

  static void Describe(TypeBuilder<TextUiBindingString>& type);

 private:
  void OnEnabled() override;
  void Show(std::string value) override;
};

/// Ties its object's input field to a text variable, which is written when an edit ends.
class InputUiBindingString final : public DisplayBinding<StringVariable> {
 private:
  void OnEnabled() override;
  void Show(std::string value) override;
  void OnEditEnd(const std::string& text);
};

/// Fills its object's image by value × `scale` + `offset`.
class ImageFilledUiBindingFloat final : public DisplayBinding<FloatVariable> {
 public:
  float scale = 1;
  float offset = 0;

  static void Describe(TypeBuilder<ImageFilledUiBindingFloat>& type);

 private:
  void Show(float value) override;
};

}  // namespace veltora
