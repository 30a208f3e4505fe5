#pragma once

#include <deque>
#include <set>

#include "engine/content/files/package.h"
#include "engine/content/reading/scene_links.h"
#include "engine/scene/task.h"

namespace veltora {

class ContentLibrary;

/// Files whose slow part of importing is done, or has failed; the step then throws.
using DecodedFiles = std::map<std::pair<std::shared_ptr<const ContentFiles>, std::string>, FinishImport>;

/// One piece of loading from start to end: a scene or a resource, with all the files that it draws on.
/// Mistakes in content are logged, each once, and the rest is still loaded.
class Loading {
 public:
  explicit Loading(ContentLibrary& library, DecodedFiles decoded = {})
      : library_(library), decoded_(std::move(decoded)) {}

  /// What "@..." means when written in `from`, or in code when that is null. Throws when there is no such thing.
  Ref<Object> ResolveFile(const Document* from, const ReferenceText& reference, const Wanted& wanted);
  /// What one file offers; none when nothing in it is wanted.
  Ref<Object> LoadFrom(const ContentFile& file, const ReferenceText& reference, const Wanted& wanted);
  /// Everything wanted that a file offers as a whole or lists as its assets.
  std::vector<Ref<Object>> LoadAllFrom(const ContentFile& file, const Wanted& wanted);
  Ref<Asset> MakeInlineAsset(const Document& document, const Json& written, const Wanted& wanted);
  /// The dormant objects of a template or model; null for any other file.
  const Package::Loaded* LoadObjects(const ContentFile& file);

  /// Enables the new assets, those that others refer to first. Call it when all is read.
  void Finish();

  void Report(const Document& document, TextPosition position, std::string_view mistake);
  /// Throws once a load has grown beyond anything that is meant seriously.
  void CountWork(std::size_t steps);
  bool IsExhausted() const;
  ContentLibrary& Library() const { return library_; }
  /// References into other scenes that were read; `Finish` hands them to the library.
  std::vector<SceneLink>& Links() { return links_; }

 private:
  /// An asset as its file gives it.
  struct Authored {
    const Document* document;
    std::string name;
    const Json* written;
    const TypeInfo* type;
    std::string_view typeKey;  ///< The member that names the type, if any.
  };

  // In asset_loading.cpp.
  std::optional<Authored> DescribeAuthored(const Document& document, std::string name, const Json& written,
                                           const TypeInfo* usualType);
  std::optional<Authored> FindAuthored(const Document& document, std::string_view name);
  Ref<Asset> LoadAuthored(const Document& document, std::string_view name, const TypeInfo* wantedType);
  void Fill(const Ref<Asset>& asset, const Authored& authored);
  Ref<Asset> LoadImported(const ContentFile& file, std::string_view name, const Wanted& wanted);
  void Import(const ContentFile& file);
  void ApplyImportSettings(const ContentFile& file, Asset& asset);
  Ref<Asset> LoadBuiltIn(std::string_view name);
  /// The asset itself, or what it converts to; none when neither is wanted.
  Ref<Asset> AsWanted(const Ref<Asset>& asset, const Wanted& wanted);

  ContentLibrary& library_;
  DecodedFiles decoded_;
  std::vector<Ref<Asset>> imported_;  ///< Alive until the load is over, so that no file is imported twice.
  std::vector<Ref<Asset>> filled_;
  std::deque<std::pair<Ref<Asset>, Authored>> unfilled_;
  std::vector<SceneLink> links_;
  std::set<std::string> reported_;
  std::size_t work_ = 0;
  int depth_ = 0;
};

/// Whether a file could offer something of `wanted`, judged by its name alone.
bool MayOffer(const ContentFile& file, const TypeInfo& wanted);

/// Decodes on worker threads the models, pictures and sounds that loading `files` would have to import. `onDecoded`,
/// when given, hears how many of how many are done: first with none, then after each.
Task<DecodedFiles> DecodeAhead(std::vector<ContentFile> files, std::function<void(int done, int total)> onDecoded = {});

}  // namespace veltora
