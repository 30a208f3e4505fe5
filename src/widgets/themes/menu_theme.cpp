/*
 * Stores the look of menu controls as plain values and writes it back to them. Copy reads
 * everything from the live controls, while Apply writes only the parts that its mode selects. The
 * header and the tile hold no logic of their own: they pass each control, with the same mode, to
 * the text or sprite part that belongs to it. Fonts and sprites are kept by name and loaded again
 * on Apply.
 */
#include "widgets/themes/menu_theme.h"

#include "engine/content/resources.h"
#include "engine/core/maths.h"
#include "engine/core/type_builder.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/label.h"

namespace veltora::VeltoraApplicationMenu {
namespace {

// One shared bit is enough. Theme is 62 = 2 + 4 + 8 + 16 + 32, so testing it against TextValue (1)
// gives 0 and the wording stays.
bool Has(changeMode mode, changeMode part) { return (static_cast<int>(mode) & static_cast<int>(part)) != 0; }

}  // namespace

void MenuText::Describe(TypeBuilder<MenuText>& type) {
  type.Name("VeltoraApplicationMenu.MenuText");
  type.Fields(FIELD(text), FIELD(fontSize), FIELD(fontName), FIELD(fontColor));
}

void MenuText::Apply(Label& label, changeMode mode) const {
  if (Has(mode, changeMode::TextValue)) label.SetText(text);
  if (Has(mode, changeMode::TextSize)) label.SetFontSize(static_cast<float>(fontSize));
  if (Has(mode, changeMode::TextColor)) label.SetColor(fontColor);
  if (Has(mode, changeMode::TextFont) && !fontName.empty()) {
    // A name that loads nothing leaves the label's present font in place.
    if (const Ref<Font> font = LoadResource<Font>(fontName)) label.SetFont(font);
  }
}

void MenuText::Copy(const Label& label) {
  text = label.Text();
  fontSize = ToInt(label.FontSize());  // Whole points, as stored; a size beyond them keeps the largest.
  fontColor = label.GetColor();
  // Only the name is kept, so Apply can restore the font only if a resource loads under that name.
  // A label without a font stores an empty name, which Apply skips.
  fontName = label.GetFont() ? label.GetFont()->name : "";
}

void MenuImageSprite::Describe(TypeBuilder<MenuImageSprite>& type) {
  type.Name("VeltoraApplicationMenu.MenuImageSprite");
  type.Fields(FIELD(spriteName), FIELD(spriteColor));
}

void MenuImageSprite::Apply(Image& image, changeMode mode) const {
  if (Has(mode, changeMode::ImageColor)) image.SetColor(spriteColor);
  if (Has(mode, changeMode::ImageSprite) && !spriteName.empty()) {
    // As with fonts, a sprite that fails to load keeps the present one; the colour has been set by
    // then either way.
    if (const Ref<Sprite> sprite = LoadResource<Sprite>(spriteName)) image.SetSprite(sprite);
  }
}

void MenuImageSprite::Copy(const Image& image) {
  spriteColor = image.GetColor();
  spriteName = image.GetSprite() ? image.GetSprite()->name : "";
}

void MenuHeader::Describe(TypeBuilder<MenuHeader>& type) {
  type.Name("VeltoraApplicationMenu.MenuHeader");
  type.Fields(FIELD(menuText), FIELD(background));
}

void MenuHeader::Apply(Label& label, Image& image, changeMode mode) const {
  // Both parts get the whole mode and each ignores the other's bits: ImageColor alone recolours
  // the background and leaves the label untouched.
  menuText.Apply(label, mode);
  background.Apply(image, mode);
}

void MenuHeader::Copy(const Label& label, const Image& image) {
  menuText.Copy(label);
  background.Copy(image);
}

void MenuTile::Describe(TypeBuilder<MenuTile>& type) {
  type.Name("VeltoraApplicationMenu.MenuTile");
  type.Fields(FIELD(frontText), FIELD(frontIcon), FIELD(frontBackground), FIELD(backText), FIELD(backBackground));
}

void MenuTile::Apply(Label& frontLabel, Image& icon, Image& frontImage, Label& backLabel, Image& backImage,
                     changeMode mode) const {
  // Several parameters share a type, so swapped arguments still compile; callers must keep the
  // order front label, icon, front image, back label, back image.
  frontText.Apply(frontLabel, mode);
  frontIcon.Apply(icon, mode);
  frontBackground.Apply(frontImage, mode);
  backText.Apply(backLabel, mode);
  backBackground.Apply(backImage, mode);
}

void MenuTile::Copy(const Label& frontLabel, const Image& icon, const Image& frontImage, const Label& backLabel,
                    const Image& backImage) {
  // The same control order as in Apply, so a copied tile goes back onto matching controls.
  frontText.Copy(frontLabel);
  frontIcon.Copy(icon);
  frontBackground.Copy(frontImage);
  backText.Copy(backLabel);
  backBackground.Copy(backImage);
}

void ApplicationMenuData::Describe(TypeBuilder<ApplicationMenuData>& type) {
  type.Name("VeltoraApplicationMenu.ApplicationMenuData");
}

}  // namespace veltora::VeltoraApplicationMenu
