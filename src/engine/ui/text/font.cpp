/*
 * Turns font files and the installed Roboto faces into font assets, each a family whose first
 * style is the one face.
 */
#include "engine/ui/text/font.h"

#include "engine/content/importers.h"

namespace veltora {

void Font::AddImporters(Importers& importers) {
  importers.Add<Font>({".ttf", ".otf", ".ttc", ".otc"}, [](ImportSource source) -> FinishImport {
    // The closure owns the source, since the bytes are parsed when it runs, after the importer has
    // returned.
    return [source = std::move(source)] {
      const std::shared_ptr<Typeface> face = Typeface::FromBytes(source.bytes);
      if (!face) throw Error("{}", Typeface::Refusal(source.bytes));
      return ImportedFile{.main = MakeAsset<Font>(FontFamily{source.name, {face}})};
    };
  });
  for (const std::string name : {"Roboto-Light", "Roboto-Regular", "Roboto-Medium", "Roboto-Bold"}) {
    importers.AddBuiltIn(name, [name] {
      const Ref<Font> font = MakeAsset<Font>(FontFamily{name, {InstalledTypeface(name)}});
      font->name = name;
      return font;
    });
  }
}

}  // namespace veltora
