/*
 * Keeps the answers of web services, each under an address and its form fields, with digests
 * standing in the index for the fields' values. An item holds the key in the clear, as the server
 * needs it, while its entry holds the digested one. A lookup digests the values with a salt kept
 * beside the index and compares canonical texts; it also tries the unsalted form of an older
 * index. `Store` moves an entry found that way to the salted form, which takes the clear values
 * that only the request has. The salt must stay the same from run to run, or stored answers are
 * not found again.
 */
#include "kit/web/cache/web_service_cache.h"

#include "engine/core/boundary.h"
#include "engine/core/type_builder.h"
#include "engine/formats/digest.h"
#include "engine/render/assets/texture.h"
#include "engine/system/files.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"
#include "kit/security/crytography_tools.h"
#include "kit/serialization/xml_tools.h"

namespace veltora {

struct WebServiceItemCacheInfoXmlList : CacheIndex<WebServiceItemCacheInfoXml> {
  static constexpr std::string_view kXmlRoot = "WebServiceItemCacheInfoXmlList";
  static WebServiceItemCacheInfoXmlList ReadXml(const XmlElement& root) { return {Read(root)}; }
};

namespace {

// Written as hex this makes 32 characters, the length that `Salt` demands of a stored one.
constexpr std::size_t kSaltBytes = 16;

/// The key as an earlier version digested it: fast, and without salt. Its address loses its password when it is read.
WebServiceItemUrl FastDigested(WebServiceItemUrl key) {
  // `ReadIndex` strips the addresses it reads in the same way; if this did not, an old entry with
  // a password would no longer match.
  key.mUrl = WithoutPassword(key.mUrl);
  for (WebServiceItemUrlField& field : key.mUrlParameters) {
    field.mFieldValue = ToHex(CrytographyTools::GetSHA256(field.mFieldValue));
  }
  return key;
}

// Goes by the form alone: 32 bytes as 64 lowercase hex characters. `ReadIndex` uses it to leave
// digested values as they are.
bool IsDigest(std::string_view value) {
  return value.size() == 64 && value.find_first_not_of("0123456789abcdef") == value.npos;
}

/// The same text for two keys exactly when they are equal.
std::string CanonicalText(WebServiceItemUrl key) {
  // Sorts a copy, so the fields keep the caller's order for the request, while a=1, b=2 and b=2,
  // a=1 give one text.
  std::ranges::sort(key.mUrlParameters);
  // The encoded form has no bare space, so the first space ends it, whatever the address contains.
  return EncodeForm(key.GetForm()) + " " + key.mUrl;
}

}  // namespace

// Compares the values as they are held: a key in the clear does not equal its own digested form.
bool WebServiceItemUrl::IsEqual(const WebServiceItemUrl& other) const {
  return CanonicalText(*this) == CanonicalText(other);
}

// The fragment goes first, or the fields would end up behind it. "page?x=1#top" with the field y=2
// gives "page?x=1&y=2"; without a "#", `find` gives `npos` and the whole address is kept.
std::string WebServiceItemUrl::ConvertToString() const {
  const std::string address = mUrl.substr(0, mUrl.find('#'));
  return address + (Contains(address, "?") ? "&" : "?") + EncodeForm(GetForm());
}

HttpFields WebServiceItemUrl::GetForm() const {
  HttpFields form;
  for (const WebServiceItemUrlField& field : mUrlParameters) form.emplace_back(field.mFieldName, field.mFieldValue);
  return form;
}

// Worked out from `mUrl` at each call, so whoever changes `mUrl` must rebuild the factory's
// lookup, as `UpdateDigests` does.
std::string WebServiceItemCacheInfoXml::LookupKey() const { return CanonicalText(mUrl); }

// Missing parts do not fail the reading: without a "webServiceUrl" child the key is empty, and a
// missing attribute becomes "".
std::shared_ptr<WebServiceItemCacheInfoXml> WebServiceItemCacheInfoXml::ReadXml(const XmlElement& element) {
  WebServiceItemUrl key;
  if (const XmlElement* stored = element.Child("webServiceUrl")) {
    key.mUrl = stored->Attribute("url").value_or("");
    for (const XmlElement* field : stored->Children("parameters")) {
      key.mUrlParameters.push_back(
          {field->Attribute("fieldName").value_or(""), field->Attribute("fieldValue").value_or("")});
    }
  }
  const auto entry = std::make_shared<WebServiceItemCacheInfoXml>(std::move(key));
  entry->ReadFileAttributes(element);
  return entry;
}

// Writes the key just as the entry holds it, so values must be digested before they get into
// `mUrl`. The element and attribute names must match those in `ReadXml`.
void WebServiceItemCacheInfoXml::WriteXml(XmlElement& element) const {
  WriteTimes(element);
  WriteFileFacts(element);
  XmlElement& key = element.AddChild("webServiceUrl");
  key.SetAttribute("url", mUrl.mUrl);
  for (const WebServiceItemUrlField& field : mUrl.mUrlParameters) {
    XmlElement& parameter = key.AddChild("parameters");
    parameter.SetAttribute("fieldName", field.mFieldName);
    parameter.SetAttribute("fieldValue", field.mFieldValue);
  }
}

WebServiceCacheItem::WebServiceCacheItem(CacheFactory& factory, std::shared_ptr<CacheEntry> entry,
                                         WebServiceItemUrl key, std::string user, std::string password)
    : CacheItem(factory, std::move(entry), std::move(user), std::move(password)), key_(std::move(key)) {}

// Unlike a download, this sends no HEAD request first but asks for the data itself. The method is
// not part of the key, so a GET and a POST with the same address and fields share an entry.
void WebServiceCacheItem::Process() {
  Restart(key_.mUrl);
  if (mUsePost) {
    Request({.url = key_.mUrl, .method = HttpMethod::Post, .form = key_.GetForm()});
  } else {
    Request({.url = key_.ConvertToString()});
  }
}

Task<> WebServiceCacheItem::Store(const HttpResponse& response) {
  // The answer is in memory and good even on a full disk. Falling back to the stored one could hide a rejection.
  Guarded(Factory().Get(), [&] {
    // Comes before the save, so that the index is written with the new digests. The item knows its
    // factory only as a `CacheFactory`, hence the cast.
    if (auto* services = dynamic_cast<WebServiceCacheFactory*>(Factory().Get())) {
      services->UpdateDigests(static_cast<WebServiceItemCacheInfoXml&>(Entry()), key_);
    }
    Entry().WriteCache(response.body);
    Factory()->SaveDataBase();
  });
  // Nothing here waits, so `response` is still there when its body is written. This statement is
  // what makes the function a coroutine.
  co_return;
}

void WebServiceCacheFactory::Describe(TypeBuilder<WebServiceCacheFactory>& type) { type.Base<CacheFactory>(); }

std::optional<CacheEntries> WebServiceCacheFactory::ReadIndex(const Path& path) const {
  auto index = XmlTools::DeserializeFile<WebServiceItemCacheInfoXmlList>(path);
  if (!index) return std::nullopt;
  // An index of an older version may hold values in the clear, and the password of an address.
  for (const auto& entry : index->entries) {
    WebServiceItemUrl& key = static_cast<WebServiceItemCacheInfoXml&>(*entry).mUrl;
    // Must compare before the next line strips the address, or the password would go unnoticed and
    // the index would not count as outdated.
    readClearValues_ |= WithoutPassword(key.mUrl) != key.mUrl;
    key.mUrl = WithoutPassword(key.mUrl);
    for (WebServiceItemUrlField& field : key.mUrlParameters) {
      // A digest of the older, unsalted kind passes too and stays: the value behind it cannot be
      // recovered here, so `UpdateDigests` replaces it when a request brings the value.
      if (IsDigest(field.mFieldValue)) continue;
      field.mFieldValue = ToHex(SlowDigest(field.mFieldValue, Salt(), kDigestRounds));
      readClearValues_ = true;
    }
  }
  return std::move(index->entries);
}

// `+=` appends to the file name where `/=` would add a folder level: "index.xml" becomes
// "index.xml.salt".
Path WebServiceCacheFactory::SaltPath() const { return Path(DataBasePath()) += ".salt"; }

// Read or made at the first need, then held in `salt_` for the rest of the run. A stored text of
// the wrong length or with other characters counts as no salt and is replaced.
const std::string& WebServiceCacheFactory::Salt() const {
  if (!salt_.empty()) return salt_;
  const Path path = SaltPath();
  const auto isSalt = [](std::string_view text) {
    return text.size() == 2 * kSaltBytes && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  };
  std::string stored;
  try {
    if (FileExists(path)) stored = ReadFile(path);
    if (!isSalt(stored)) {
      // A new salt makes the digests of a lost one useless: those entries are never found again and age out.
      stored = ToHex(RandomBytes(kSaltBytes));
      WriteFile(path, stored);
    }
  } catch (const Error& error) {
    // Answers still come and are kept; what this run stores is found in this run only.
    LogWarning("The salt of the cache's digests cannot be kept: {}", error.what());
    // When only the writing failed, `stored` already holds a new salt, which is kept; when the
    // reading failed, it is empty and one is made here.
    if (!isSalt(stored)) stored = ToHex(RandomBytes(kSaltBytes));
  }
  return salt_ = stored;
}

// Equal values give equal digests under one salt, which is what lets a lookup find them. The
// address, without its password, and the field names stay readable.
WebServiceItemUrl WebServiceCacheFactory::Digested(WebServiceItemUrl key) const {
  key.mUrl = WithoutPassword(key.mUrl);
  for (WebServiceItemUrlField& field : key.mUrlParameters) {
    field.mFieldValue = ToHex(SlowDigest(field.mFieldValue, Salt(), kDigestRounds));
  }
  return key;
}

// Takes the salted form ready-made, so that `GetCacheEntry` can use it for a new entry as well
// without running the slow digest again.
std::vector<std::string> WebServiceCacheFactory::LookupKeys(const WebServiceItemUrl& key,
                                                            const WebServiceItemUrl& digested) {
  return {CanonicalText(digested), CanonicalText(FastDigested(key))};
}

void WebServiceCacheFactory::UpdateDigests(WebServiceItemCacheInfoXml& entry, const WebServiceItemUrl& key) {
  // Passes only entries still under the unsalted key. A key without fields has the same text in
  // both forms and passes too, which changes nothing in it.
  if (entry.LookupKey() != CanonicalText(FastDigested(key))) return;
  entry.mUrl = Digested(key);
  // The entry's key has just changed, and the lookup still files it under the old one.
  RebuildLookup();
}

std::string WebServiceCacheFactory::IndexText(const CacheEntries& entries) const {
  LogInfo("Save DataBase at : {}", DataBasePath().string());
  return XmlTools::Serialize(WebServiceItemCacheInfoXmlList{{entries}});
}

std::shared_ptr<WebServiceCacheItem> WebServiceCacheFactory::Download(const WebServiceItemUrl& key, std::string user,
                                                                      std::string password) {
  return std::make_shared<WebServiceCacheItem>(*this, GetCacheEntry(key), key, std::move(user), std::move(password));
}

std::shared_ptr<WebServiceItemCacheInfoXml> WebServiceCacheFactory::GetCacheEntry(const WebServiceItemUrl& key) {
  const std::size_t count = Entries().size();
  LogInfo("Searching Cache Entry for Url : {}", key.mUrl);
  LogInfo("Cache Entry count : {}", count);
  WebServiceItemUrl digested = Digested(key);
  // A found entry may still carry unsalted digests; it is left so until an answer is stored.
  if (const auto found = FindEntry(LookupKeys(key, digested), key.mUrl)) {
    return std::static_pointer_cast<WebServiceItemCacheInfoXml>(found);
  }
  // `digested` may be given away only here, after the lookup has used it.
  auto entry = std::make_shared<WebServiceItemCacheInfoXml>(std::move(digested));
  AddEntry(entry);
  return entry;
}

std::shared_ptr<CacheEntry> WebServiceCacheFactory::Search(const WebServiceItemUrl& key) {
  Init();
  LogInfo("Searshing Cache Entry for Url : {}", key.mUrl);
  return FindEntry(LookupKeys(key, Digested(key)), key.mUrl);
}

// An entry counts from `GetCacheEntry` on, even before an answer has been stored for it.
bool WebServiceCacheFactory::HasCacheEntry(const WebServiceItemUrl& key) { return Search(key) != nullptr; }

bool WebServiceCacheFactory::DeleteCacheEntry(const WebServiceItemUrl& key) { return DeleteAndSave(Search(key)); }

// Asks first, as do the two methods below, because `GetCacheEntry` would add an entry for a key
// that has none.
SharedBytes WebServiceCacheFactory::GetCacheEntryData(const WebServiceItemUrl& key) {
  return HasCacheEntry(key) ? GetCacheEntry(key)->Data() : nullptr;
}

std::string WebServiceCacheFactory::GetCacheEntryDataAsText(const WebServiceItemUrl& key) {
  return HasCacheEntry(key) ? GetCacheEntry(key)->DataAsText() : std::string();
}

Ref<Texture> WebServiceCacheFactory::GetCacheEntryDataAsTexture2D(const WebServiceItemUrl& key) {
  return HasCacheEntry(key) ? GetCacheEntry(key)->DataAsTexture2D() : nullptr;
}

}  // namespace veltora
