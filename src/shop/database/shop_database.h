#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/formats/json.h"

namespace veltora {

/// The shop's articles, as its JSON file holds them:
///
///     {"items": {"GM-40": {"description": {"en": "Gear motor", "fr": "Motoréducteur"},
///                          "bundled": {"GM-SEAL": "2"}, "previews": ["/Previews/GM-40.jpg"]}}}
///
/// Counts may be numbers or strings; one that is no integer counts as 0. Read-only while the program runs: only
/// the authoring tools change it.
class ShopDatabase {
 public:
  Json data = Json::Object();

  /// Text that is no JSON leaves an empty database and gives false, with where and why in `reason` when given.
  bool Deserialize(std::string_view text, std::string* reason = nullptr);
  /// Indented by three spaces, every value a string.
  std::string Serialize() const;

  bool HasItem(std::string_view code) const;
  /// False, with a line on the standard output, when the code is there and `overwrite` is not set. Otherwise the
  /// article is replaced whole, its previews too.
  bool AddItem(const std::string& code, const std::map<std::string, std::string>& descriptions,
               const std::map<std::string, int>& bundledItems, bool overwrite);
  /// Null when there are none.
  const Json& GetItems() const;
  const Json& GetItem(std::string_view code) const;
  /// The article of a code, or else of its longest leading part that ends before a '-' or a '/': a configured
  /// unit's code adds its colour and options to the code of the unit the catalogue describes. Null when none is
  /// known.
  const Json& GetItemOrBase(std::string_view code) const;

  /// The counts of what a kit holds; nothing when the article or its list is missing.
  std::optional<std::vector<Json>> GetBundledItemsFor(std::string_view code) const;
  /// The kits that hold the code, in the database's order; nothing when there are no articles.
  std::optional<std::vector<std::string>> FindBundledItemsWith(std::string_view code) const;
  std::optional<std::vector<Json>> GetPreviewsFor(std::string_view code) const;
  void ClearPreviewsFor(std::string_view code);
  /// Adds the path once.
  void AddPreviewsFor(std::string_view code, const std::string& path);

 private:
  Json* Article(std::string_view code);
};

}  // namespace veltora
