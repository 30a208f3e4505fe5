#pragma once

#include <memory>
#include <optional>

#include "data/language/veltora_text.h"
#include "engine/formats/xml.h"

namespace veltora {

enum class AssetType { Data, Bundle, AR_Bundle, Document };

/// One file of a product.
struct VeltorProductDataProductAsset {
  std::string path;  ///< From the product's folder.
  AssetType assetType = AssetType::Data;
};

/// Categories and products share one space of identifiers.
class AVeltorProductDataBaseItem {
 public:
  int id = 0;
  int parentId = 0;  ///< 0 or less at the root.
  std::string name;  ///< For the publisher; never shown.

  virtual ~AVeltorProductDataBaseItem() = default;

  /// "ID_0007": the item's folder on the server, and the cache tag of its files.
  std::string GetIdString() const;

 protected:
  AVeltorProductDataBaseItem() = default;
};

class VeltorProductDataCategory : public AVeltorProductDataBaseItem {
 public:
  bool visible = false;
  VeltoraText title;
  std::string imagePath;  ///< From the item's folder.

  /// From the data server, like all the paths that the functions of an item give.
  std::string GetImagePath() const { return GetIdString() + "/" + imagePath; }

  /// Throws for a value that does not read.
  virtual void ReadXml(const XmlElement& element);
  virtual void WriteXml(XmlElement& element) const;
};

class VeltorProductDataProduct;
/// Items pass between the description, the catalogue and the saved list by reference.
using CatalogueItem = std::shared_ptr<VeltorProductDataCategory>;
using CatalogueProduct = std::shared_ptr<VeltorProductDataProduct>;

class VeltorProductDataProduct final : public VeltorProductDataCategory {
 public:
  int version = 0;  ///< Any difference from the installed one is an update.
  VeltoraText descriptions;
  std::string sceneName;
  std::vector<VeltorProductDataProductAsset> assetsList;

  // These hold for one run and are never written.
  bool updateAvailable = false;
  bool downloadRequired = false;
  bool runtimeInfoReady = false;          ///< `downloadSize` has been worked out.
  std::int64_t downloadSize = -1;         ///< Bytes; -1 when nothing is to download or its size is unknown.
  CatalogueProduct updateProductVersion;  ///< The described product, beside an installed one that it will replace.

  int GetAssetCount() const { return static_cast<int>(assetsList.size()); }
  /// For a bad index these give `Data` and nothing.
  AssetType GetAssetType(int index) const;
  std::optional<std::string> GetAssetPath(int index) const;
  std::vector<VeltorProductDataProductAsset> GetAllAssetsOfType(AssetType type) const;
  std::vector<std::string> GetAllAssetsOfTypePath(AssetType type) const;
  /// Grouped by type, in the order of `AssetType`.
  std::vector<std::string> GetAllAssetsPath() const;

  bool HasPendingUpdate() const { return updateAvailable && updateProductVersion; }
  bool NeedsDownload() const { return downloadRequired || updateAvailable; }

  void ReadXml(const XmlElement& element) override;
  void WriteXml(XmlElement& element) const override;

 private:
  std::string PathOf(const VeltorProductDataProductAsset& asset) const;
};

/// Null for a category.
inline CatalogueProduct AsProduct(const CatalogueItem& item) {
  return std::dynamic_pointer_cast<VeltorProductDataProduct>(item);
}

/// The application description: what a publisher offers.
struct VeltorProductApplication {
  static constexpr int ClassVersion = 1;
  static constexpr std::string_view kXmlRoot = "Application";

  int serializedVersion = ClassVersion;  ///< Written, never read.
  bool isValide = false;                 ///< Written, never read.
  std::vector<CatalogueItem> categories;
  std::vector<CatalogueProduct> products;

  static VeltorProductApplication ReadXml(const XmlElement& root);
  void WriteXml(XmlElement& root) const;
};

/// The file that lists the installed products, each as it was described when it was installed.
struct SavedProductList {
  static constexpr std::string_view kXmlRoot = "ArrayOfProduct";

  std::vector<CatalogueProduct> products;

  static SavedProductList ReadXml(const XmlElement& root);
  void WriteXml(XmlElement& root) const;
};

}  // namespace veltora
