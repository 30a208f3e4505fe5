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

class TestShoppingList : public Component {
 public:
  std::string databasePath = "/Database/BrenmarDb.json";
  bool overwrite = false;
  bool overwriteCode = false;
  Ref<SceneObject> spareKitExtractNode;
  std::string previewPath = "/Database/Previews/";
  std::string previewName = "[{code}]/Preview_[{code}]_[{index}]";  ///< ".jpg" is added.
  std::vector<Vec4> prewiewsAngleAndFov;                            ///< Euler degrees in x, y, z, field of view in w.
  bool removeOldPreviews = false;
  bool onlyCreateMissingPreviews = true;
  std::string extraxtIndexRegex = R"(.*_(\d+)\.jpg)";

  ShopDatabase& Database() { return database; }
  std::string DatabaseFullPath() const;
  void OpenDatabase();
  void SaveDatabase();

  void ExtractItemsFromScene();
  void ExtractSparekitFromScene();
  void CreateAllPreviewFromScene();
  void CheckAndCreateMissingPreviewFromScene();
  void AddShopCode2GO();
  void ProcessAll() {}
  /// Renders one part into the first free file from `index` on; gives its path as the database lists it. A code that
  /// could name another folder is refused.
  std::string CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov, Quat rotation,
                            int width, int height, bool clearFolder, int index);
  static ShopTermPieces ExtractTerm(const std::string& term);
  static std::string PrintHierarchie(const Ref<SceneObject>& object);

  static void Describe(TypeBuilder<TestShoppingList>& type);

 protected:
  using Pair = std::pair<Ref<SceneObject>, std::string>;
  /// Calls `handle` for every part and term of every point-of-interest component; an error in one pair is logged
  /// with the pair and the loop goes on, unless `stopOnError`.
  void ForEachPair(const std::function<void(const Pair&, const ShopTermPieces&)>& handle, bool stopOnError = false);
  std::string KitCode(const SceneObject& kit, bool splitName) const;
  std::string PreviewFile(const std::string& code, int index) const;
  void ExtractSparekits(bool splitName);

  ShopDatabase database;
};

/// A reduced twin: no per-pair error handling, kit codes only without "Tbtn_", every angle rendered for every part.
class BrenmarShopHelper final : public TestShoppingList {
 public:
  void ExtractItemsFromScene();
  void ExtractSparekitFromScene();
  void CreateAllPreviewFromScene();
  std::string CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov, Quat rotation,
                            int width, int height);

  static void Describe(TypeBuilder<BrenmarShopHelper>& type);
};

}  // namespace veltora
