#pragma once

#include <string>

#include "engine/core/color.h"

// The look of a configurable application menu, copied from its controls and applied back to them, in part or whole.
namespace veltora {

class Image;
class Label;
template <class T>
class TypeBuilder;

namespace VeltoraApplicationMenu {

/// What an `Apply` changes.
enum class changeMode {
  None = 0,
  TextValue = 1,
  TextColor = 2,
  TextSize = 4,
  TextFont = 8,
  ImageSprite = 16,
  ImageColor = 32,
  Theme = 62,  ///< All but the text itself.
  All = 255,
};

struct MenuText {
  std::string text;
  int fontSize = 0;
  std::string fontName;  ///< A font among the resources; empty keeps the label's.
  Color fontColor;

  void Apply(Label& label, changeMode mode) const;
  void Copy(const Label& label);
  static void Describe(TypeBuilder<MenuText>& type);
};

struct MenuImageSprite {
  std::string spriteName;  ///< A sprite among the resources; empty keeps the image's.
  Color spriteColor;

  void Apply(Image& image, changeMode mode) const;
  void Copy(const Image& image);
  static void Describe(TypeBuilder<MenuImageSprite>& type);
};

struct MenuHeader {
  MenuText menuText;
  MenuImageSprite background;

  void Apply(Label& label, Image& background, changeMode mode) const;
  void Copy(const Label& label, const Image& background);
  static void Describe(TypeBuilder<MenuHeader>& type);
};

struct MenuTile {
  MenuText frontText;
  MenuImageSprite frontIcon, frontBackground;
  MenuText backText;
  MenuImageSprite backBackground;

  void Apply(Label& frontLabel, Image& icon, Image& frontImage, Label& backLabel, Image& backImage,
             changeMode mode) const;
  void Copy(const Label& frontLabel, const Image& icon, const Image& frontImage, const Label& backLabel,
            const Image& backImage);
  static void Describe(TypeBuilder<MenuTile>& type);
};

struct ApplicationMenuData {
  static void Describe(TypeBuilder<ApplicationMenuData>& type);
};

}  // namespace VeltoraApplicationMenu
}  // namespace veltora
