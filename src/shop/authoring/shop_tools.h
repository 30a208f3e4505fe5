#pragma once

#include <map>

#include "engine/core/maths.h"
#include "engine/scene/component.h"
#include "shop/database/shop_database.h"

// Authoring tools that build the shop database from a product scene: an article for every part that has a point of
// interest, one for every spare kit, preview pictures of the parts, and shop codes on the parts. An author runs
// them, e.g. `veltora-content run DIR SCENE "#Tools" ExtractItemsFromScene`; nothing calls them while the
// application runs.
namespace veltora {

class BrenmarPoiHelperBehaviour;

/// The pieces of a term whose texts read "<b>Code:</b> AB-12\nValve 2x" in each language.
struct ShopTermPieces {
  std::vector<std::string> pieces;
  std::string code;
  std::string english;
  std::string french;
};

/// What both tools share: the database file they fill, the spare kits' parent and the preview files.
class ShopAuthoringTool : public Component {
 public:
  std::string databasePath = "/Database/BrenmarDb.json";
  bool overwrite = false;
  Ref<SceneObject> spareKitExtractNode;
  std::string previewPath = "/Database/Previews/";
  std::string previewName = "[{code}]/Preview_[{code}]_[{index}]";  ///< ".jpg" is added.
  std::vector<Vec4> prewiewsAngleAndFov;                            ///< Euler degrees in x, y, z, field of view in w.

  ShopDatabase& Database() { return database; }
  std::string DatabaseFullPath() const;
  /// Where the tools write: the data folder, or, when that is a view over several content folders, the data folder
  /// of the one that holds the database, so that the database and its previews stay side by side in the author's
  /// files.
  std::string AuthoredDataFolder() const;
  /// A file that cannot be read stops the tool, which would otherwise lose it by saving over it.
  void OpenDatabase();
  void SaveDatabase();

  virtual void ExtractItemsFromScene() = 0;
  virtual void ExtractSparekitFromScene() = 0;
  virtual void CreateAllPreviewFromScene() = 0;

  static ShopTermPieces ExtractTerm(const std::string& term);
  static std::string PrintHierarchie(const Ref<SceneObject>& object);

  static void Describe(TypeBuilder<ShopAuthoringTool>& type);

 protected:
  using Pair = std::pair<Ref<SceneObject>, std::string>;
  /// Calls `handle` for every part and term of every point-of-interest component; an error in one pair is logged
  /// with the pair and the loop goes on, unless `stopOnError`.
  void ForEachPair(const std::function<void(const Pair&, const ShopTermPieces&)>& handle, bool stopOnError = false,
                   bool logComponents = false);
  void ExtractItems(bool stopOnError);
  std::string KitCode(const SceneObject& kit, bool splitName) const;
  void ExtractSparekits(bool splitName);
  std::string PreviewFile(const std::string& code, int index) const;
  /// Whether a file is in the data folder, or has been written in the author's since that was opened.
  bool HasDataFile(const std::string& relative) const;
  /// Renders one part into the first free file from `index` on; gives its path as the database lists it. A code that
  /// could name another folder is refused.
  std::string RenderPreview(const Ref<SceneObject>& object, const std::string& code, float fov, Quat rotation,
                            int width, int height, bool clearFolder, int index);

  ShopDatabase database;
};

class TestShoppingList final : public ShopAuthoringTool {
 public:
  bool overwriteCode = false;
  bool removeOldPreviews = false;
  bool onlyCreateMissingPreviews = true;
  std::string extraxtIndexRegex = R"(.*_(\d+)\.jpg)";

  void ExtractItemsFromScene() override;
  void ExtractSparekitFromScene() override;
  void CreateAllPreviewFromScene() override;
  void CheckAndCreateMissingPreviewFromScene();
  void AddShopCode2GO();
  void ProcessAll() {}
  std::string CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov, Quat rotation,
                            int width, int height, bool clearFolder, int index);

  static void Describe(TypeBuilder<TestShoppingList>& type);
};

/// A reduced twin: no per-pair error handling, kit codes only without "Tbtn_", every angle rendered for every part.
class BrenmarShopHelper final : public ShopAuthoringTool {
 public:
  void ExtractItemsFromScene() override;
  void ExtractSparekitFromScene() override;
  void CreateAllPreviewFromScene() override;
  std::string CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov, Quat rotation,
                            int width, int height);

  static void Describe(TypeBuilder<BrenmarShopHelper>& type);
};

}  // namespace veltora
