/*
 * Keeps an index of downloaded files, each found by its URL and tag, and hands out items that
 * fetch them. Lookups of one file go through `Search`, whose key leaves out an address's password,
 * while the operations on a tag walk the whole index and compare the tags. `Download` and
 * `GetCacheEntry` add a missing entry, so the read-only queries first ask whether there is one.
 * Deletions by tag or by predicate sweep the index once and then save it.
 */
#include "kit/web/cache/download_cache.h"

#include "engine/core/type_builder.h"
#include "engine/render/assets/texture.h"
#include "kit/serialization/xml_tools.h"

namespace veltora {

struct DownloadItemCacheInfoXmlList : CacheIndex<DownloadItemCacheInfoXml> {
  static constexpr std::string_view kXmlRoot = "DownloadItemCacheInfoXmlList";
  static DownloadItemCacheInfoXmlList ReadXml(const XmlElement& root) { return {Read(root)}; }
};

namespace {

// The cast holds because entries get into this index from `ReadIndex` and `GetCacheEntry`, and
// both make `DownloadItemCacheInfoXml`.
const std::string& TagOf(const CacheEntry& entry) { return static_cast<const DownloadItemCacheInfoXml&>(entry).mTag; }

}  // namespace

void DownloadCacheFactory::Describe(TypeBuilder<DownloadCacheFactory>& type) {
  type.Base<CacheFactory>();
  // `DeleteCacheEntriesForTag` is wrapped because a member pointer does not carry its default
  // argument. Called as an operation, it spares no URL and gives no result.
  type.Operations(OPERATION(GetCacheEntry), OPERATION(HasCacheEntry), OPERATION(HasCachedFile),
                  OPERATION(DeleteCacheEntry), OPERATION(GetCacheEntryFilePath), OPERATION(HasCacheEntriesForTag),
                  OPERATION(CacheEntriesSizeForTag),
                  OPERATION_AS("DeleteCacheEntriesForTag",
                               [](DownloadCacheFactory& self, std::string tag) { self.DeleteCacheEntriesForTag(tag); }),
                  OPERATION(GetTagsList));
}

std::optional<CacheEntries> DownloadCacheFactory::ReadIndex(const Path& path) const {
  auto index = XmlTools::DeserializeFile<DownloadItemCacheInfoXmlList>(path);
  if (!index) return std::nullopt;
  // The flag stays set once one address has held a password, and makes `OpenedIndexIsOutdated`
  // true. `WriteXml` leaves the password out, so the next save rids the file of it.
  for (const auto& entry : index->entries) readPasswords_ |= WithoutPassword(entry->Url()) != entry->Url();
  // The entries are a member of `index` and not a local of their own, so without the move the list
  // would be copied.
  return std::move(index->entries);
}

std::string DownloadCacheFactory::IndexText(const CacheEntries& entries) const {
  return XmlTools::Serialize(DownloadItemCacheInfoXmlList{{entries}});
}

// The entry joins the index here, before anything is sent. That is why `HasCacheEntry` can be true
// while `HasCachedFile` is not.
std::shared_ptr<DownloadCacheItem> DownloadCacheFactory::Download(const std::string& url, const std::string& tag,
                                                                  std::string user, std::string password) {
  return std::make_shared<DownloadCacheItem>(*this, GetCacheEntry(url, tag), std::move(user), std::move(password));
}

std::shared_ptr<CacheEntry> DownloadCacheFactory::Search(const std::string& url, const std::string& tag) {
  Init();
  const std::string description = url + " ### " + tag;
  LogInfo("Searching Cache Entry for Url : {}", description);
  // The key begins with the address's length, which keeps address and tag apart: "ab" with tag "c"
  // gives "2:abc", and "a" with tag "bc" gives "1:abc".
  return FindEntry(DownloadItemCacheInfoXml::LookupKeyOf(url, tag), description);
}

// Callers with the same URL and tag share one entry. Writing the address into a found one does not
// move it in the index, since its key is the same with or without the password.
std::shared_ptr<DownloadItemCacheInfoXml> DownloadCacheFactory::GetCacheEntry(const std::string& url,
                                                                              const std::string& tag) {
  if (const auto found = Search(url, tag)) {
    auto entry = std::static_pointer_cast<DownloadItemCacheInfoXml>(found);
    // The key leaves out the password that the address asked for may carry, and that its requests need.
    entry->mUrl = url;
    return entry;
  }
  const auto entry = std::make_shared<DownloadItemCacheInfoXml>(url, tag);
  AddEntry(entry);
  return entry;
}

bool DownloadCacheFactory::HasCacheEntry(const std::string& url, const std::string& tag) {
  return Search(url, tag) != nullptr;
}

bool DownloadCacheFactory::HasCachedFile(const std::string& url, const std::string& tag) {
  const auto entry = Search(url, tag);
  return entry && entry->IsCacheExits() && entry->IsWhole();
}

bool DownloadCacheFactory::DeleteCacheEntry(const std::string& url, const std::string& tag) {
  return DeleteAndSave(Search(url, tag));
}

// Asks first because `GetCacheEntry` would add a missing entry, and a query must not make the
// index grow. The three methods below do the same.
std::string DownloadCacheFactory::GetCacheEntryFilePath(const std::string& url, const std::string& tag) {
  return HasCacheEntry(url, tag) ? GetCacheEntry(url, tag)->GetCacheFilePath() : std::string();
}

SharedBytes DownloadCacheFactory::GetCacheEntryData(const std::string& url, const std::string& tag) {
  return HasCacheEntry(url, tag) ? GetCacheEntry(url, tag)->Data() : nullptr;
}

std::string DownloadCacheFactory::GetCacheEntryDataAsText(const std::string& url, const std::string& tag) {
  return HasCacheEntry(url, tag) ? GetCacheEntry(url, tag)->DataAsText() : std::string();
}

Ref<Texture> DownloadCacheFactory::GetCacheEntryDataAsTexture2D(const std::string& url, const std::string& tag) {
  return HasCacheEntry(url, tag) ? GetCacheEntry(url, tag)->DataAsTexture2D() : nullptr;
}

// The list shares ownership of its entries, so they outlive a change to the index while a caller
// goes through them.
CacheEntries DownloadCacheFactory::SearchTag(const std::string& tag) {
  CacheEntries found;
  std::ranges::copy_if(Entries(), std::back_inserter(found), [&](const auto& entry) { return TagOf(*entry) == tag; });
  LogInfo("Searching Cache Entries for Tag : {}", tag);
  if (found.empty()) LogInfo("Cache Entries not found for Tag : {}", tag);
  return found;
}

bool DownloadCacheFactory::HasCacheEntriesForTag(const std::string& tag) { return !SearchTag(tag).empty(); }

std::int64_t DownloadCacheFactory::CacheEntriesSizeForTag(const std::string& tag) {
  std::int64_t total = 0;
  for (const auto& entry : SearchTag(tag)) total += entry->CountedSize();
  return total;
}

bool DownloadCacheFactory::DeleteCacheEntriesForTag(const std::string& tag,
                                                    const std::vector<std::string>& exceptionUrlList) {
  if (!HasCacheEntriesForTag(tag)) return false;
  // Both sides are compared without passwords, so an address given with one still spares its
  // entry.
  std::unordered_set<std::string> spared;
  for (const std::string& url : exceptionUrlList) spared.insert(WithoutPassword(url));
  DeleteEntries(
      [&](const CacheEntry& entry) { return TagOf(entry) == tag && !spared.contains(WithoutPassword(entry.Url())); });
  SaveDataBase();
  return true;
}

void DownloadCacheFactory::DeleteCacheEntriesWhere(FunctionRef<bool(const std::string&, const std::string&)> isDoomed) {
  DeleteEntries([&](const CacheEntry& entry) { return isDoomed(WithoutPassword(entry.Url()), TagOf(entry)); });
  SaveDataBase();
}

std::vector<std::string> DownloadCacheFactory::GetTagsList() {
  std::vector<std::string> tags;
  // The views point into the entries' own tags, which stay put as long as the loop does not change
  // the index. Tags a, b, a give a, b.
  std::unordered_set<std::string_view> seen;
  for (const auto& entry : Entries()) {
    if (seen.insert(TagOf(*entry)).second) tags.push_back(TagOf(*entry));
  }
  return tags;
}

}  // namespace veltora
