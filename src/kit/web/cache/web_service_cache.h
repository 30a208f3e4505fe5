#pragma once

#include "kit/web/cache/cache_item.h"

namespace veltora {

struct WebServiceItemUrlField {
  std::string mFieldName;
  std::string mFieldValue;

  bool IsEqual(const WebServiceItemUrlField& other) const { return *this == other; }
  auto operator<=>(const WebServiceItemUrlField&) const = default;
};

/// A call of a web service: `{url, {{"login", login}, {"password", password}}}`.
struct WebServiceItemUrl {
  std::string mUrl;
  std::vector<WebServiceItemUrlField> mUrlParameters;

  /// The order of the fields does not matter.
  bool IsEqual(const WebServiceItemUrl& other) const;
  /// The URL with the fields in its query. It holds their values in the clear: never log it.
  std::string ConvertToString() const;
  HttpFields GetForm() const;
};

/// An entry of the web-service cache. Its key holds the digests of the fields' values, never the values, and its
/// address without the password that it may carry. The digests are salted and slow to make, so that a lost index gives
/// no password away. An index of an earlier version may hold fast digests, which are still found and are replaced by
/// slow ones at the entry's next good answer, or clear values, which are digested and written so when it is opened.
class WebServiceItemCacheInfoXml final : public CacheEntry {
 public:
  WebServiceItemUrl mUrl;

  explicit WebServiceItemCacheInfoXml(WebServiceItemUrl digestedKey) : mUrl(std::move(digestedKey)) {}

  const std::string& Url() const override { return mUrl.mUrl; }
  std::string LookupKey() const override;

  /// Keeps the values as stored; the cache digests the clear ones.
  static std::shared_ptr<WebServiceItemCacheInfoXml> ReadXml(const XmlElement& element);
  void WriteXml(XmlElement& element) const;

 private:
  std::string NameSeed() const override { return mUrl.mUrl; }
};

/// One call through a `WebServiceCacheFactory`. It always asks the network. The data properties give whatever the
/// server answers, a rejection too, and the stored answer only when none comes.
class WebServiceCacheItem final : public CacheItem {
 public:
  /// Handlers take `const WebServiceCacheItem&`.
  Signal<WebServiceCacheItem> onFinishedDelegate;
  /// A form POST; otherwise a GET with the fields in the query.
  bool mUsePost = true;
  /// When set, tells the service's own answers from pages that something on the way sent in their place, which count
  /// as no answer.
  std::function<bool(const HttpResponse&)> mIsServiceAnswer;

  WebServiceCacheItem(CacheFactory& factory, std::shared_ptr<CacheEntry> entry, WebServiceItemUrl key, std::string user,
                      std::string password);

  /// Starts, or starts again. Throws when the URL is no absolute address.
  void Process();

 private:
  Task<> Store(const HttpResponse& response) override;
  bool ShowsBody(const HttpResponse&) const override { return true; }
  bool IsServersAnswer(const HttpResponse& response) const override {
    return !mIsServiceAnswer || mIsServiceAnswer(response);
  }
  void OnFinished() override { onFinishedDelegate.Raise(*this); }

  WebServiceItemUrl key_;
};

/// Keeps the last good answer to each call of a web service, for when the server cannot be reached.
class WebServiceCacheFactory final : public CacheFactory {
 public:
  /// Nothing is sent until the item's `Process`.
  std::shared_ptr<WebServiceCacheItem> Download(const WebServiceItemUrl& key, std::string user = {},
                                                std::string password = {});

  /// Adds the entry when it is missing.
  std::shared_ptr<WebServiceItemCacheInfoXml> GetCacheEntry(const WebServiceItemUrl& key);
  bool HasCacheEntry(const WebServiceItemUrl& key);
  bool DeleteCacheEntry(const WebServiceItemUrl& key);

  /// Without an entry these give null, "" or none.
  SharedBytes GetCacheEntryData(const WebServiceItemUrl& key);
  std::string GetCacheEntryDataAsText(const WebServiceItemUrl& key);
  Ref<Texture> GetCacheEntryDataAsTexture2D(const WebServiceItemUrl& key);

  /// Gives an entry found by the digests of an earlier version the digests of this one, and saves nothing.
  void UpdateDigests(WebServiceItemCacheInfoXml& entry, const WebServiceItemUrl& key);

  /// Rounds of the slow digest of a field's value: some 50 ms on a current computer.
  static constexpr int kDigestRounds = 40'000;

  static void Describe(TypeBuilder<WebServiceCacheFactory>& type);

 private:
  std::optional<CacheEntries> ReadIndex(const Path& path) const override;
  std::string IndexText(const CacheEntries& entries) const override;
  std::vector<Path> OwnFiles() const override { return {SaltPath()}; }
  /// The index holds digests of what users typed, and an old one may hold it in the clear: no copy may outlive a save.
  bool KeepsCopiesOfItsIndex() const override { return false; }
  bool OpenedIndexIsOutdated() const override { return readClearValues_; }

  std::shared_ptr<CacheEntry> Search(const WebServiceItemUrl& key);
  /// The key with each value replaced by its digest, and its address without a password.
  WebServiceItemUrl Digested(WebServiceItemUrl key) const;
  /// How to find the key's entry: by this version's digests, `digested`, then by an earlier version's.
  static std::vector<std::string> LookupKeys(const WebServiceItemUrl& key, const WebServiceItemUrl& digested);
  /// The installation's salt, made once and kept beside the index.
  const std::string& Salt() const;
  Path SaltPath() const;

  mutable std::string salt_;
  mutable bool readClearValues_ = false;  ///< An index of an earlier version held what users typed, or a password.
};

}  // namespace veltora
