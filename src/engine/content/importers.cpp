/*
 * Looks up what was registered for a file's extension, a pair of types or a built-in name, and
 * answers null where nothing fits.
 */
#include "engine/content/importers.h"

#include "engine/content/files/content_path.h"

namespace veltora {

Error NotARelativePath(std::string_view reference) {
  return Error("\"{}\" is not a relative path: a file names the files beside it by their paths from its own folder",
               reference.substr(0, 120));
}

const Importers::Entry* Importers::Find(std::string_view path) const {
  const auto found = byExtension_.find(LowerCaseExtension(path));
  return found == byExtension_.end() ? nullptr : &found->second;
}

const Importers::Conversion* Importers::FindConversion(const TypeInfo& from, const TypeInfo& to) const {
  for (const Conversion& conversion : conversions_) {
    // The first registered match wins, so the order of registration decides between several that
    // fit.
    if (from.Is(*conversion.from) && conversion.to->Is(to)) return &conversion;
  }
  return nullptr;
}

Ref<Asset> Importers::MakeBuiltIn(std::string_view name) const {
  const auto found = builtIns_.find(name);
  // Runs the maker on every call; nothing is kept here.
  return found == builtIns_.end() ? nullptr : found->second();
}

}  // namespace veltora
