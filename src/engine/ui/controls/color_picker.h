#pragma once

#include "engine/core/event_hook.h"
#include "engine/ui/events/pointer_events.h"
#include "engine/ui/graphics/graphic.h"

namespace veltora {

class InputFieldBase;
class Rectangle;

/// One area of a colour picker: a square of saturation and value, or a strip of hue or opacity along its longer side.
class ColorPickerArea final : public Graphic, public PointerDownHandler, public DragHandler {
 public:
  enum class Channel { Shade, Hue, Opacity };

  Channel channel = Channel::Shade;
  Ref<Rectangle> handle;  ///< A child that marks the colour.
  Signal<Vec4> picked;

  /// Colours here are hue, saturation, value and opacity.
  void Show(Vec4 color);

  static void Describe(TypeBuilder<ColorPickerArea>& type);

 private:
  void BuildMesh(GraphicMesh& mesh) override;
  void OnPointerDown(const PointerEvent& event) override { OnDrag(event); }
  void OnDrag(const PointerEvent& event) override;
  bool DragsAtOnce() const override { return true; }

  int LongAxis() const;
  Vec4 ColorAt(Vec2 fraction) const;

  Vec4 shown_{0, 0, 1, 1};
};

/// Lets the user choose a colour on the `ColorPickerArea`s among its children, or by typing its code.
class ColorPicker final : public Component {
 public:
  Ref<Graphic> preview;
  Ref<InputFieldBase> codeField;    ///< "#RRGGBB", with two more digits when the colour is translucent.
  EventHook<Color> onValueChanged;  ///< On every change, by code too.

  Color Value() const { return value_; }
  void SetValue(Color color);

  static void Describe(TypeBuilder<ColorPicker>& type);

 private:
  void OnEnabled() override;
  void Pick(Vec4 picked);
  void ReadCode(const std::string& code);
  void Change(Color color);
  void Refresh();

  Color value_ = kWhite;
  Vec4 picked_{0, 0, 1, 1};  ///< Kept apart from the colour: grey and black have no hue to read back.
};

}  // namespace veltora
