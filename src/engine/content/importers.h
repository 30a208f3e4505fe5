#pragma once

#include <functional>
#include <map>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace veltora {

/// A file on its way to an importer. It may come from a download, so importers trust nothing in it.
struct ImportSource {
  std::string name;  ///< Without folder and extension.
  std::string bytes;
  /// Reads another file of the same folder or bundle, by its path from this file with its escapes decoded. Throws when
  /// there is none. A reference that is an address with a scheme is the importer's to refuse, by `NotARelativePath`.
  std::function<std::string(std::string_view)> readRelative;
};

/// A file that could not be imported, asked for again and failing as it did: its failure was logged where it was first
/// met, and those that meet it again pass it over without a word.
class RepeatedImportFailure : public Error {
 public:
  using Error::Error;
};

/// The error for a file that names another by an address with a scheme or from the root, not by its path.
Error NotARelativePath(std::string_view reference);

struct ImportedFile {
  Ref<Asset> main;                    ///< What "@path" means. Content names it and applies the import settings.
  std::vector<Ref<Asset>> parts;      ///< What "@path#name" finds, by `name` and the field's type.
  std::unique_ptr<SceneObject> root;  ///< Of a model: a detached object.
  /// Mistakes in the file that the assets are made in spite of, such as a picture of a model that is not there.
  /// Content logs each as an error of the file.
  std::vector<std::string> faults;
};

/// An importer does the slow work, on any thread, and returns the step that makes the assets on the main thread.
/// Either may throw.
using FinishImport = std::function<ImportedFile()>;
using Importer = std::function<FinishImport(ImportSource)>;

/// How files become assets: `Slot<Importers>()`. Layers fill it in their registration.
class Importers {
 public:
  struct Entry {
    const TypeInfo* type;
    Importer import;
  };
  struct Conversion {
    const TypeInfo* from;
    const TypeInfo* to;
    std::function<Ref<Asset>(Asset&)> convert;
  };

  /// `T` is the type of the main asset, or `SceneObject` for a model. Extensions are lower case: ".png".
  template <class T>
  void Add(std::initializer_list<std::string_view> extensions, const Importer& importer) {
    for (const std::string_view extension : extensions) byExtension_[std::string(extension)] = {&TypeOf<T>(), importer};
  }

  /// Lets content give a `From` where a `To` is wanted, such as a picture for a sprite. The result is shared.
  template <class From, class To>
  void AddConversion(std::function<Ref<To>(From&)> convert) {
    conversions_.push_back({&TypeOf<From>(), &TypeOf<To>(),
                            [convert](Asset& from) -> Ref<Asset> { return convert(static_cast<From&>(from)); }});
  }

  /// An asset that content calls "@builtin/NAME". It is made on first use, and kept.
  void AddBuiltIn(std::string name, std::function<Ref<Asset>()> make) { builtIns_[std::move(name)] = std::move(make); }

  /// By the extension of `path`, in any case. Null when there is none.
  const Entry* Find(std::string_view path) const;
  /// The conversion of a `from` to a `to`, or to something derived from it; null when there is none.
  const Conversion* FindConversion(const TypeInfo& from, const TypeInfo& to) const;
  /// None for an unknown name.
  Ref<Asset> MakeBuiltIn(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> byExtension_;
  std::vector<Conversion> conversions_;
  std::map<std::string, std::function<Ref<Asset>()>, std::less<>> builtIns_;
};

}  // namespace veltora
