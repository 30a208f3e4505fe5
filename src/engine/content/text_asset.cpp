/*
 * Imports text and data files as `TextAsset` objects. Each importer takes the bytes out of the
 * source at once and returns a function that makes the asset later; `ImportText` strips a leading
 * byte-order mark and then relies on `ImportBytes`.
 */
#include "engine/content/text_asset.h"

#include "engine/content/importers.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

FinishImport ImportBytes(ImportSource source) {
  // The call moves the bytes into the asset, so the returned function is good for one use.
  return [bytes = std::move(source.bytes)]() mutable {
    const Ref<TextAsset> asset = MakeAsset<TextAsset>();
    asset->text = std::move(bytes);
    return ImportedFile{.main = asset};
  };
}

FinishImport ImportText(ImportSource source) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (source.bytes.starts_with(kByteOrderMark)) source.bytes.erase(0, kByteOrderMark.size());
  return ImportBytes(std::move(source));
}

}  // namespace

void TextAsset::Describe(TypeBuilder<TextAsset>& type) { type.Fields(FIELD(text)); }

void TextAsset::AddImporters(Importers& importers) {
  importers.Add<TextAsset>({".txt", ".json", ".xml", ".csv", ".html", ".md"}, ImportText);
  importers.Add<TextAsset>({".bytes"}, ImportBytes);
}

}  // namespace veltora
