#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/loading.h"
#include "engine/content/reading/plain_values.h"
#include "engine/content/reading/site.h"
#include "engine/core/boundary.h"
#include "engine/core/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/scenes.h"

namespace veltora {
namespace {

/// Assets further down a chain of references than this are filled afterwards, which keeps the stack short.
constexpr int kMaxAssetDepth = 32;

std::string_view TypeKeyOf(const Json& written) {
  if (written.Has("$type")) return "$type";
  return written.Has("type") ? "type" : "";
}

const TypeInfo& FindAssetType(const Json& name) {
  const TypeInfo* type = Types().Find(name.Text());
  if (!type) throw Error("{}", DescribeUnknownType(name.AsString()));
  if (!type->Is(TypeOf<Asset>())) throw Error("{} is not an asset", type->Name());
  return *type;
}

Ref<Asset> NewAsset(const TypeInfo& type, std::string name) {
  Ref<Asset> asset = Asset::Adopt(std::unique_ptr<Asset>(static_cast<Asset*>(type.Create().release())));
  asset->name = std::move(name);
  return asset;
}

}  // namespace

std::optional<Loading::Authored> Loading::DescribeAuthored(const Document& document, std::string name,
                                                           const Json& written, const TypeInfo* usualType) {
  Authored authored{&document, std::move(name), &written, usualType, TypeKeyOf(written)};
  const bool isTypeField =
      authored.typeKey == "type" && usualType && usualType->FindField("type") && !Types().Find(written["type"].Text());
  if (isTypeField) authored.typeKey = {};
  const Json& typeName = authored.typeKey.empty() ? written : written[authored.typeKey];
  try {
    if (!authored.typeKey.empty()) authored.type = &FindAssetType(typeName);
    if (!authored.type || !authored.type->CanCreate() || authored.type == &TypeOf<Asset>()) {
      throw Error("this asset needs a \"type\" that can be made");
    }
    return authored;
  } catch (const Error& error) {
    Report(document, typeName.Position(), error.what());
    return {};
  }
}

std::optional<Loading::Authored> Loading::FindAuthored(const Document& document, std::string_view name) {
  const Json& root = document.root;
  const bool isAssetFile = KindOfContent(document.path) == ContentKind::Assets;
  if (isAssetFile && !root.Has("assets")) {
    return name == NameOfContent(document.path) ? DescribeAuthored(document, std::string(name), root, nullptr)
                                                : std::nullopt;
  }
  const Json* written = root["assets"].Find(name);
  if (!written) return {};

  const TypeInfo* usualType = nullptr;
  for (const JsonMember& member : isAssetFile ? root.Members() : std::span<const JsonMember>()) {
    try {
      if (member.name == TypeKeyOf(root)) {
        usualType = &FindAssetType(member.value);
      } else if (member.name != "assets") {
        throw Error(R"(a file of several assets has "type" and "assets", but no "{}")", member.name);
      }
    } catch (const Error& error) {
      Report(document, member.position, error.what());
    }
  }
  return DescribeAuthored(document, std::string(name), *written, usualType);
}

Ref<Asset> Loading::LoadAuthored(const Document& document, std::string_view name, const TypeInfo* wantedType) {
  if (name.empty()) name = NameOfContent(document.path);
  Package::Loaded& loaded = document.package->Of(document.path);
  if (Ref<Asset> known = loaded.FindNamed(name)) return known;

  const std::optional<Authored> authored = FindAuthored(document, name);
  if (!authored || (wantedType && !authored->type->Is(*wantedType))) return {};
  Ref<Asset> asset = NewAsset(*authored->type, authored->name);
  loaded.Remember(authored->name, asset);
  if (asset.As<DataAsset>()) document.package->Keep(asset);
  Fill(asset, *authored);
  return asset;
}

Ref<Asset> Loading::MakeInlineAsset(const Document& document, const Json& written, const Wanted& wanted) {
  CountWork(1);
  const bool isAssetType = wanted.type && wanted.type->Is(TypeOf<Asset>());
  if (wanted.type && !isAssetType && wanted.type != &TypeOf<Object>()) {
    throw Error("expected a reference to {}, found an object", wanted.describe());
  }
  const std::optional<Authored> authored = DescribeAuthored(document, {}, written, isAssetType ? wanted.type : nullptr);
  if (!authored) return {};
  const Ref<Asset> asset = NewAsset(*authored->type, authored->type->Name());
  Fill(asset, *authored);
  Ref<Asset> result = AsWanted(asset, wanted);
  if (!result) throw Error("expected {}, found {}", wanted.describe(), authored->type->Name());
  return result;
}

void Loading::Fill(const Ref<Asset>& asset, const Authored& authored) {
  if (depth_ >= kMaxAssetDepth) {
    unfilled_.emplace_back(asset, authored);
    return;
  }
  ++depth_;
  const OnExit leave([this] { --depth_; });
  Site site(*this, *authored.document, *asset);
  ValueReader(site).ReadObject(*asset, *authored.written, authored.typeKey);
  site.Reporting(authored.written->Position(), [&] { asset->NotifyFieldsChanged(); });
  filled_.push_back(asset);
}

Ref<Asset> Loading::LoadImported(const ContentFile& file, std::string_view name, const Wanted& wanted) {
  const Package::Loaded& loaded = file.package->Of(file.path);
  if (!loaded.isImported || !loaded.IsWhole()) {
    // What is wanted may be among the assets that are still in use.
    if (const Ref<Asset> main = name.empty() ? loaded.main.Lock() : nullptr) return AsWanted(main, wanted);
    Import(file);
  }
  if (Ref<Asset> main = name.empty() ? AsWanted(loaded.main.Lock(), wanted) : nullptr) return main;
  for (const std::string& partName : name.empty() ? loaded.PartNames() : std::vector{std::string(name)}) {
    for (const Ref<Asset>& part : loaded.AllNamed(partName)) {
      if (Ref<Asset> found = AsWanted(part, wanted)) return found;
    }
  }
  return {};
}

void Loading::Import(const ContentFile& file) {
  ImportedFile made;
  try {
    auto decoded = decoded_.extract({file.package->SharedFiles(), file.path});
    made = decoded ? decoded.mapped()() : file.package->Decoder(file.path)()();
  } catch (const std::exception& error) {
    // The file is read again each time it is asked for, as it may have been finished or replaced since, but the same
    // failure is told once, where it is first met.
    const std::string location = file.package->Files().Location(file.path);
    std::string failure = fmt::format("cannot import {}: {}", location, error.what());
    std::string& told = file.package->Of(file.path).importFailure;
    if (told == failure) throw RepeatedImportFailure("{}", failure);
    library_.NoteFailedImport(location);
    told = std::move(failure);
    throw Error("{}", told);
  }
  file.package->Of(file.path).importFailure.clear();

  for (const std::string& fault : made.faults) LogError("{}: {}", file.package->Files().Location(file.path), fault);
  Package::Loaded& loaded = file.package->Of(file.path);
  const bool isFirstTime = !std::exchange(loaded.isImported, true);
  if (made.main && !loaded.main.Lock()) {
    loaded.main = made.main;
    made.main->name = NameOfContent(file.path);
    ApplyImportSettings(file, *made.main);
    imported_.push_back(made.main);
    filled_.push_back(made.main);
  }
  for (const Ref<Asset>& part : made.parts) {
    if (!part) continue;
    if (isFirstTime || !loaded.FindNamed(part->name)) loaded.Remember(part->name, part);
    imported_.push_back(part);
    // A model stays loaded, so that its materials keep their identity wherever and whenever it is placed.
    if (made.root) file.package->Keep(part);
  }
  if (made.root) {
    loaded.root = Scenes().Templates().Adopt(std::move(made.root));
    loaded.names = std::make_shared<ObjectNames>();
    loaded.names->AddTree(*loaded.root);
  }
}

void Loading::ApplyImportSettings(const ContentFile& file, Asset& asset) {
  const auto apply = [&](const Document& document, const Json& settings) {
    Site site(*this, document, asset);
    ValueReader(site).ReadObject(asset, settings);
    asset.NotifyFieldsChanged();
  };
  const ContentFiles& files = file.package->Files();
  if (const std::string own = fmt::format("{}.{}", file.path, kImportSettingsFile); files.Has(own)) {
    const Document& document = file.package->Parse(own);
    return apply(document, document.root);
  }
  for (std::string_view folder = file.path; !folder.empty();) {
    folder = FolderOfContent(folder.substr(0, folder.size() - 1));
    const std::string shared = fmt::format("{}{}", folder, kImportSettingsFile);
    if (!files.Has(shared)) continue;
    const Document& document = file.package->Parse(shared);
    if (const Json* settings = document.root.Find(LowerCaseExtension(file.path))) return apply(document, *settings);
  }
}

Ref<Asset> Loading::LoadBuiltIn(std::string_view name) {
  Package& installation = library_.Installation();
  Package::Loaded& loaded = installation.Of(fmt::format("{}{}", kBuiltInFolder, name));
  if (Ref<Asset> known = loaded.main.Lock()) return known;
  Ref<Asset> made = Slot<Importers>().MakeBuiltIn(name);
  loaded.main = made;
  if (made) installation.Keep(made);
  return made;
}

Ref<Asset> Loading::AsWanted(const Ref<Asset>& asset, const Wanted& wanted) {
  if (!asset || wanted.accepts(*asset)) return asset;
  return wanted.type ? library_.Convert(*asset, *wanted.type) : nullptr;
}

}  // namespace veltora
