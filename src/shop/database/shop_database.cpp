#include "shop/database/shop_database.h"

#include <iostream>

#include "shop/basket/shop_basket.h"

namespace veltora {
namespace {

const Json kNothing;

std::vector<Json> ItemsOf(const Json& list) { return {list.Items().begin(), list.Items().end()}; }

}  // namespace

bool ShopDatabase::Deserialize(std::string_view text, std::string* reason) {
  try {
    data = Json::Parse(text);
    return true;
  } catch (const JsonError& error) {
    data = Json::Object();
    if (reason) *reason = error.what();
    return false;
  }
}

std::string ShopDatabase::Serialize() const { return StringifiedJson(data).Write(3); }

bool ShopDatabase::HasItem(std::string_view code) const { return GetItems().Has(code); }

bool ShopDatabase::AddItem(const std::string& code, const std::map<std::string, std::string>& descriptions,
                           const std::map<std::string, int>& bundledItems, bool overwrite) {
  if (!data.IsObject()) return false;
  if (!overwrite && HasItem(code)) {
    std::cout << "[Error code " << code << " already exits in database]\n";
    return false;
  }
  Json article = Json::Object();
  Json& description = article.Set("description", Json::Object());
  for (const auto& [language, text] : descriptions) description.Set(language, text);
  if (!bundledItems.empty()) {
    Json& bundled = article.Set("bundled", Json::Object());
    for (const auto& [bundledCode, count] : bundledItems) bundled.Set(bundledCode, std::to_string(count));
  }
  Json* items = data.Find("items");
  if (!items || !items->IsObject()) items = &data.Set("items", Json::Object());
  items->Set(code, std::move(article));
  return true;
}

const Json& ShopDatabase::GetItems() const {
  const Json* items = data.IsObject() ? data.Find("items") : nullptr;
  return items && items->IsObject() ? *items : kNothing;
}

const Json& ShopDatabase::GetItem(std::string_view code) const { return GetItems()[code]; }

const Json& ShopDatabase::GetItemOrBase(std::string_view code) const {
  while (!code.empty()) {
    if (const Json& article = GetItem(code); article.IsObject()) return article;
    const size_t cut = code.find_last_of("-/");
    if (cut == std::string_view::npos || cut == 0) break;
    code = code.substr(0, cut);
  }
  return kNothing;
}

Json* ShopDatabase::Article(std::string_view code) {
  Json* items = data.IsObject() ? data.Find("items") : nullptr;
  Json* article = items && items->IsObject() ? items->Find(code) : nullptr;
  return article && article->IsObject() ? article : nullptr;
}

std::optional<std::vector<Json>> ShopDatabase::GetBundledItemsFor(std::string_view code) const {
  const Json& bundled = GetItem(code)["bundled"];
  if (!bundled.IsObject()) return std::nullopt;
  std::vector<Json> counts;
  for (const JsonMember& member : bundled.Members()) counts.push_back(member.value);
  return counts;
}

std::optional<std::vector<std::string>> ShopDatabase::FindBundledItemsWith(std::string_view code) const {
  const Json& items = GetItems();
  if (!items.IsObject()) return std::nullopt;
  std::vector<std::string> kits;
  for (const JsonMember& article : items.Members()) {
    if (article.value["bundled"].Has(code)) kits.push_back(article.name);
  }
  return kits;
}

std::optional<std::vector<Json>> ShopDatabase::GetPreviewsFor(std::string_view code) const {
  const Json& previews = GetItem(code)["previews"];
  if (!previews.IsArray()) return std::nullopt;
  return ItemsOf(previews);
}

void ShopDatabase::ClearPreviewsFor(std::string_view code) {
  if (Json* article = Article(code)) article->Remove("previews");
}

void ShopDatabase::AddPreviewsFor(std::string_view code, const std::string& path) {
  Json* article = Article(code);
  if (!article) return;
  Json* previews = article->Find("previews");
  if (!previews || !previews->IsArray()) previews = &article->Set("previews", Json::Array());
  for (const Json& entry : previews->Items()) {
    if (entry.IsString() && entry.Text() == path) return;
  }
  previews->Append(path);
}

}  // namespace veltora
