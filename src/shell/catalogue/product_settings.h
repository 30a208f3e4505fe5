#pragma once

#include "data/language/veltora_text.h"
#include "engine/text/localization/term_source.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/server_paths.h"

// Settings that content may carry for its authors and their tools. The application itself reads none of them.

namespace veltora {

/// An author's notes on an item of the catalogue.
class VeltorProductAuthoringData final : public DataAsset {
 public:
  VeltoraText titre;
  std::string imagePath;
  bool showDescription = false;
  VeltoraText description;
  std::string sceneName;
  std::string childrenFolderPath;

  static void Describe(TypeBuilder<VeltorProductAuthoringData>& type);
};

/// Legacy: where older installations fetched their translations.
class VeltorProductLocalizationUpdate final : public Component {
 public:
  bool updateFromWeb = false;
  Ref<DownloadCacheFactory> downloadCache;
  ServerPathObject serverFile;
  std::string assetFileName;
  Ref<TermSource> localizationSource;

  static void Describe(TypeBuilder<VeltorProductLocalizationUpdate>& type);
};

/// Where a launch puts the augmented-reality target files.
class VeltorProductArDatabaseLoadBehaviour final : public Component {
 public:
  bool useTemporalyCachePath = true;
  std::string addDatabasePath = "/ARData/";

  static void Describe(TypeBuilder<VeltorProductArDatabaseLoadBehaviour>& type);
};

}  // namespace veltora
