#include "engine/content/files/package.h"

#include "engine/content/files/content_path.h"
#include "engine/content/importers.h"
#include "engine/scene/component.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"

namespace veltora {

WeakAsset::WeakAsset(const Ref<Asset>& asset) {
  if (asset) lifeline_ = asset->GetLifeline();
}

Ref<Asset> WeakAsset::Lock() const {
  const std::shared_ptr<Lifeline> lifeline = lifeline_.lock();
  return lifeline ? static_cast<Asset*>(lifeline->object) : nullptr;
}

void Package::Loaded::Remember(const std::string& name, const Ref<Asset>& asset) {
  if (!FindNamed(name)) named.erase(name);
  named.emplace(name, asset);
}

std::vector<Ref<Asset>> Package::Loaded::AllNamed(std::string_view name) const {
  std::vector<Ref<Asset>> all;
  for (auto [entry, end] = named.equal_range(name); entry != end; ++entry) {
    if (Ref<Asset> asset = entry->second.Lock()) all.push_back(std::move(asset));
  }
  return all;
}

Ref<Asset> Package::Loaded::FindNamed(std::string_view name) const {
  const std::vector<Ref<Asset>> all = AllNamed(name);
  return all.empty() ? nullptr : all.front();
}

std::vector<std::string> Package::Loaded::PartNames() const {
  std::vector<std::string> names;
  for (const auto& [name, asset] : named) names.push_back(name);
  return names;
}

bool Package::Loaded::IsWhole() const {
  const auto exists = [](const auto& entry) { return entry.second.Lock() != nullptr; };
  return root || ((main.Lock() || !named.empty()) && std::ranges::all_of(named, exists));
}

void Package::ReplaceFiles(std::shared_ptr<const ContentFiles> files) {
  files_ = std::move(files);
  documents_.clear();
}

const Document& Package::Parse(const std::string& path) {
  if (const auto known = documents_.find(path); known != documents_.end()) return known->second;
  const std::string location = files_->Location(path);
  try {
    // Each object takes two levels, itself and its list of children, and its components' values a few more.
    Json root = Json::Parse(files_->Read(path), {.allowComments = true, .maxDepth = 2 * kDeepestObjects + 64});
    return documents_[path] = {this, path, location, std::move(root)};
  } catch (const JsonError& error) {
    throw Error("{}:{}:{}: {}", location, error.position.line, error.position.column, error.reason);
  }
}

namespace {

/// The path of a file that an imported file names relative to its own folder. What it cannot find is told in words
/// that say where to put the file: a bundle holds only what lies in its folder, and its names are exact.
std::string FileBeside(const ContentFiles& files, const Path& folder, std::string_view relative) {
  // A path from the root would be read as one below the folder, and tell of a missing file. Whether a reference is an
  // address with a scheme is the reader's to say, before it decodes its escapes: "a%3Ab.bin" names the file "a:b.bin".
  if (relative.starts_with('/') || relative.starts_with('\\')) throw NotARelativePath(relative);
  const std::string path = (folder / relative).lexically_normal().generic_string();
  if (files.Has(path)) return path;
  // An archive's names are read composed, however the tool that packed it wrote them, while a model exported on a Mac
  // spells its files' names with the accents apart.
  if (std::string composed = ComposeCharacters(path); files.Has(composed)) return composed;
  if (path == ".." || path.starts_with("../")) {
    throw Error(
        "it lies outside the content folder, and only what lies inside is packed; move it in beside the "
        "file that names it");
  }
  const auto sameLetters = [&](const std::string& other) { return EqualsIgnoreCase(other, path); };
  if (const auto near = std::ranges::find_if(files.Paths(), sameLetters); near != files.Paths().end()) {
    throw Error("there is no file \"{}\", only \"{}\": names differ in upper and lower case", path, *near);
  }
  throw Error("there is no file \"{}\"", path);
}

}  // namespace

std::function<FinishImport()> Package::Decoder(const std::string& path) const {
  const Importers::Entry* importer = Slot<Importers>().Find(path);
  if (!importer) throw Error("files of the kind \"{}\" cannot be imported", LowerCaseExtension(path));
  return [files = files_, path, import = importer->import] {
    const auto readRelative = [files, folder = Path(FolderOfContent(path))](std::string_view relative) {
      return files->Read(FileBeside(*files, folder, relative));
    };
    return import({std::string(NameOfContent(path)), files->Read(path), readRelative});
  };
}

void Package::DestroyLoaded() {
  const auto destroy = [](const WeakAsset& weak) {
    if (const Ref<Asset> asset = weak.Lock()) asset->Destroy();
  };
  for (const auto& [path, loaded] : std::exchange(loaded_, {})) {
    if (loaded.root) loaded.root->DestroyNow();
    destroy(loaded.main);
    for (const auto& [name, asset] : loaded.named) destroy(asset);
  }
  for (const Ref<Asset>& asset : std::exchange(kept_, {})) destroy(asset);
}

}  // namespace veltora
