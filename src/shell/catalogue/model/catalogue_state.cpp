#include "shell/catalogue/model/catalogue_state.h"

namespace veltora {

CatalogueItem CatalogueState::FindItem(int id) const {
  const auto found = std::ranges::find(availableVeltorCategoryAndProductList, id, &VeltorProductDataCategory::id);
  return found == availableVeltorCategoryAndProductList.end() ? nullptr : *found;
}

CatalogueProduct CatalogueState::FindProduct(int id) const {
  for (const CatalogueItem& item : availableVeltorCategoryAndProductList) {
    if (item->id == id && AsProduct(item)) return AsProduct(item);
  }
  return nullptr;
}

std::vector<CatalogueProduct> CatalogueState::GetAvailableProductList() const {
  std::vector<CatalogueProduct> products;
  for (const CatalogueItem& item : availableVeltorCategoryAndProductList) {
    if (CatalogueProduct product = AsProduct(item)) products.push_back(std::move(product));
  }
  return products;
}

std::vector<CatalogueItem> CatalogueState::ChildrenOf(const CatalogueItem& item) const {
  std::vector<CatalogueItem> children;
  for (const CatalogueItem& listed : availableVeltorCategoryAndProductList) {
    if (item ? listed->parentId == item->id : listed->parentId <= 0) children.push_back(listed);
  }
  return children;
}

CatalogueItem CatalogueState::GetParentProduct(const CatalogueItem& item) const {
  return item ? FindItem(item->parentId) : nullptr;
}

std::vector<CatalogueItem> CatalogueState::GetProductHierarchie(CatalogueItem item) const {
  std::vector<CatalogueItem> chain;
  for (std::unordered_set<int> seen; item && seen.insert(item->id).second; item = GetParentProduct(item)) {
    chain.push_back(item);
  }
  std::ranges::reverse(chain);
  return chain;
}

CatalogueProduct CatalogueState::AdoptUpdate(CatalogueProduct product) {
  if (!product->HasPendingUpdate()) return product;
  std::erase(availableVeltorCategoryAndProductList, product);
  availableVeltorCategoryAndProductList.push_back(product->updateProductVersion);
  return product->updateProductVersion;
}

void CatalogueState::ForgetSavedProduct(int id) {
  std::erase_if(savedProductList, [id](const CatalogueProduct& saved) { return saved->id == id; });
}

}  // namespace veltora
