#pragma once

#include <map>

#include "engine/core/signal.h"
#include "engine/core/slots.h"
#include "engine/formats/json.h"
#include "shell/catalogue/model/product_data.h"

namespace veltora {

/// What the catalogue knows. It outlives the catalogue's scene, so that the way back from a product asks no server.
struct CatalogueState {
  std::optional<Json> USER_INFO;  ///< The login service's answer.
  /// An installed product is listed through its saved object, a missing one through the description's.
  std::vector<CatalogueItem> availableVeltorCategoryAndProductList;
  std::vector<CatalogueProduct> savedProductList;
  bool savedListIsLoaded = false;  ///< Until then the list in memory says nothing, and must not replace the file.
  /// The version of each product of the saved list as this run last read or wrote it: what differs from it in memory
  /// is this run's change, what differs from it on the disk another copy's.
  std::map<int, int> savedListAsRead;
  bool firstApplicationSession = true;
  CatalogueItem currentItem;  ///< The item whose children are shown; null at the root.

  /// The first with that identifier, or null.
  CatalogueItem FindItem(int id) const;
  CatalogueProduct FindProduct(int id) const;
  std::vector<CatalogueProduct> GetAvailableProductList() const;
  /// The root level for null.
  std::vector<CatalogueItem> ChildrenOf(const CatalogueItem& item) const;
  CatalogueItem GetParentProduct(const CatalogueItem& item) const;
  /// From the topmost ancestor down to the item. A chain that loops ends at the first repeat.
  std::vector<CatalogueItem> GetProductHierarchie(CatalogueItem item) const;

  /// Lists a product's pending update, last, in its place. Gives whichever is listed afterwards.
  CatalogueProduct AdoptUpdate(CatalogueProduct product);
  void ForgetSavedProduct(int id);
};

inline CatalogueState& Catalogue() { return Slot<CatalogueState>(); }

struct SignOutNotice {
  Signal<> signedOut;
};
/// Raised once the person has signed out and the catalogue has forgotten them, for what else keeps something of
/// theirs, such as a basket or a form they filled, which the next person to sign in must not find. Raised as well
/// when someone else signs in in place of the remembered person, whose last run ended without signing out.
inline Signal<>& SignedOut() { return Slot<SignOutNotice>().signedOut; }

}  // namespace veltora
