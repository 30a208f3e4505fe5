#include "shell/catalogue/model/product_data.h"

#include "engine/core/log.h"
#include "engine/system/platform.h"

namespace veltora {
namespace {

/// In the order of `AssetType`.
constexpr std::array<std::string_view, 4> kAssetTypeNames{"Data", "Bundle", "AR_Bundle", "Document"};

AssetType ReadAssetType(const std::string& name) {
  const auto found = std::ranges::find(kAssetTypeNames, name);
  if (found == kAssetTypeNames.end()) throw Error("\"{}\" is not a type of product file", name);
  return static_cast<AssetType>(found - kAssetTypeNames.begin());
}

std::string_view BundleFolder() {
  switch (CurrentPlatform()) {
    case Platform::Android:
      return "Android";
    case Platform::IOS:
      return "iOS";
    case Platform::Windows:
      return "Windows";
    case Platform::MacOS:
      return "OSX";
    case Platform::Web:
      return "WebGL";
    case Platform::Linux:
      break;
  }
  return "";
}

VeltoraText ReadText(const XmlElement* element) {
  VeltoraText text;
  const XmlElement* entries = element ? element->Child("entries") : nullptr;
  if (!entries) return text;
  for (const XmlElement* entry : entries->Children("VeltoraTextEntry")) {
    text.entries.push_back({entry->ChildText("language").value_or(""), entry->ChildText("text").value_or("")});
  }
  return text;
}

void WriteText(const VeltoraText& text, XmlElement& element) {
  XmlElement& entries = element.AddChild("entries");
  for (const VeltoraText::VeltoraTextEntry& entry : text.entries) {
    XmlElement& written = entries.AddChild("VeltoraTextEntry");
    written.AddChild("language", entry.language);
    written.AddChild("text", entry.text);
  }
}

template <class Item>
std::vector<std::shared_ptr<Item>> ReadItems(const XmlElement& root, std::string_view elementName) {
  std::vector<std::shared_ptr<Item>> items;
  for (const XmlElement* element : root.Children(elementName)) {
    items.emplace_back(std::make_shared<Item>())->ReadXml(*element);
  }
  return items;
}

}  // namespace

std::string AVeltorProductDataBaseItem::GetIdString() const {
  return fmt::format("ID_{}{:04}", id < 0 ? "-" : "", std::abs(std::int64_t{id}));
}

void VeltorProductDataCategory::ReadXml(const XmlElement& element) {
  id = element.IntAttribute("id");
  parentId = element.IntAttribute("parentId");
  name = element.Attribute("name").value_or("");
  visible = element.BoolAttribute("visible");
  title = ReadText(element.Child("Titles"));
  imagePath = element.ChildText("ImagePath").value_or("");
}

void VeltorProductDataCategory::WriteXml(XmlElement& element) const {
  element.SetIntAttribute("id", id);
  element.SetIntAttribute("parentId", parentId);
  element.SetAttribute("name", name);
  element.SetBoolAttribute("visible", visible);
  WriteText(title, element.AddChild("Titles"));
  element.AddChild("ImagePath", imagePath);
}

void VeltorProductDataProduct::ReadXml(const XmlElement& element) {
  VeltorProductDataCategory::ReadXml(element);
  version = element.IntAttribute("version");
  descriptions = ReadText(element.Child("Descriptions"));
  sceneName = element.ChildText("SceneName").value_or("");
  for (const XmlElement* asset : element.Children("Assets")) {
    assetsList.push_back(
        {asset->Attribute("path").value_or(""), ReadAssetType(asset->Attribute("type").value_or("Data"))});
  }
}

void VeltorProductDataProduct::WriteXml(XmlElement& element) const {
  VeltorProductDataCategory::WriteXml(element);
  element.SetIntAttribute("version", version);
  WriteText(descriptions, element.AddChild("Descriptions"));
  element.AddChild("SceneName", sceneName);
  for (const VeltorProductDataProductAsset& asset : assetsList) {
    XmlElement& written = element.AddChild("Assets");
    written.SetAttribute("path", asset.path);
    written.SetAttribute("type", std::string(kAssetTypeNames.at(static_cast<std::size_t>(asset.assetType))));
  }
}

std::string VeltorProductDataProduct::PathOf(const VeltorProductDataProductAsset& asset) const {
  if (asset.assetType == AssetType::Bundle) return fmt::format("{}/{}/{}", GetIdString(), BundleFolder(), asset.path);
  return GetIdString() + "/" + asset.path;
}

AssetType VeltorProductDataProduct::GetAssetType(int index) const {
  return index >= 0 && index < GetAssetCount() ? assetsList[index].assetType : AssetType::Data;
}

std::optional<std::string> VeltorProductDataProduct::GetAssetPath(int index) const {
  if (index < 0 || index >= GetAssetCount()) return std::nullopt;
  return PathOf(assetsList[index]);
}

std::vector<VeltorProductDataProductAsset> VeltorProductDataProduct::GetAllAssetsOfType(AssetType type) const {
  std::vector<VeltorProductDataProductAsset> assets = assetsList;
  std::erase_if(assets, [type](const VeltorProductDataProductAsset& asset) { return asset.assetType != type; });
  return assets;
}

std::vector<std::string> VeltorProductDataProduct::GetAllAssetsOfTypePath(AssetType type) const {
  std::vector<std::string> paths;
  for (const VeltorProductDataProductAsset& asset : GetAllAssetsOfType(type)) paths.push_back(PathOf(asset));
  return paths;
}

std::vector<std::string> VeltorProductDataProduct::GetAllAssetsPath() const {
  std::vector<std::string> paths;
  for (const AssetType type : {AssetType::Data, AssetType::Bundle, AssetType::AR_Bundle, AssetType::Document}) {
    std::ranges::move(GetAllAssetsOfTypePath(type), std::back_inserter(paths));
  }
  return paths;
}

VeltorProductApplication VeltorProductApplication::ReadXml(const XmlElement& root) {
  // "serializedVersion" and "isValide" are the writer's bookkeeping: they are not read, so that no value of theirs
  // can cost the catalogue.
  return {.categories = ReadItems<VeltorProductDataCategory>(root, "Categories"),
          .products = ReadItems<VeltorProductDataProduct>(root, "Products")};
}

void VeltorProductApplication::WriteXml(XmlElement& root) const {
  root.SetIntAttribute("serializedVersion", serializedVersion);
  root.SetBoolAttribute("isValide", isValide);
  for (const CatalogueItem& category : categories) category->WriteXml(root.AddChild("Categories"));
  for (const CatalogueProduct& product : products) product->WriteXml(root.AddChild("Products"));
}

SavedProductList SavedProductList::ReadXml(const XmlElement& root) {
  return {ReadItems<VeltorProductDataProduct>(root, "Product")};
}

void SavedProductList::WriteXml(XmlElement& root) const {
  for (const CatalogueProduct& product : products) product->WriteXml(root.AddChild("Product"));
}

}  // namespace veltora
