#include "shop/database/shop_manager.h"

#include "engine/content/files/data_folder.h"
#include "engine/core/slots.h"
#include "engine/core/type_builder.h"
#include "engine/net/fetch.h"
#include "engine/net/http_message.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "shell/catalogue/model/catalogue_state.h"

namespace veltora {
namespace {

struct ShopState {
  std::unique_ptr<ShopDatabase> database;
  std::unique_ptr<std::map<std::string, std::unique_ptr<ShopBasket>, std::less<>>> baskets;
  bool hasbeenInit = false;  ///< A shop code has started the load.
  bool unreadable = false;   ///< The file holds no JSON, so saving would lose it.
  /// Runs the first load. It belongs to the shop, not to the object that happens to hold the first shop code, which
  /// may be hidden before the file has arrived while every other code of the scene has already been made.
  Object loader;
  Object listener;  ///< Follows the sign-outs.
  bool followsSignOuts = false;
};

ShopState& State() { return Slot<ShopState>(); }

}  // namespace

namespace ShopManager {

std::string BasePath() { return DataFolder().string() + std::string(basePath); }

std::string DatabaseFullPath() { return BasePath() + "/" + std::string(databaseFile); }

bool IsInit() { return State().database && State().baskets; }

void InitIfNeeded() {
  if (!State().baskets)
    State().baskets = std::make_unique<std::map<std::string, std::unique_ptr<ShopBasket>, std::less<>>>();
}

Routine InitCoroutine() {
  if (IsInit()) co_return;
  const std::string path = DatabaseFullPath();
  const std::string address = ToUrl(path);
  LogInfo("[ShopManager InitCoroutine] {}", address);
  const HttpResponse answer = co_await Fetch(HttpRequest{.url = address});
  std::string text;
  if (answer.IsNetworkError() || !answer.IsSuccess()) {
    LogError("{}", path);
    LogError("{}", answer.error);
  } else {
    text = answer.body;
  }
  if (!text.empty()) {
    State().database = std::make_unique<ShopDatabase>();
    std::string reason;
    State().unreadable = !State().database->Deserialize(text, &reason);
    // The shop goes on without articles, so the reason has to be told somewhere.
    if (State().unreadable) LogError("The shop's articles in {} do not read, at {}", path, reason);
  }
  InitIfNeeded();
}

ShopDatabase* Database() {
  InitIfNeeded();
  return State().database.get();
}

ShopBasket& GetBasket(const std::string& key) {
  InitIfNeeded();
  auto& baskets = *State().baskets;
  auto found = baskets.find(key);
  if (found == baskets.end()) found = baskets.emplace(key, std::make_unique<ShopBasket>()).first;
  return *found->second;
}

void ForgetOnSignOut(std::function<void()> alsoForget) {
  if (State().followsSignOuts) return;
  State().followsSignOuts = true;
  SignedOut().Add(&State().listener, [alsoForget = std::move(alsoForget)] {
    if (State().baskets) {
      for (const auto& [name, basket] : *State().baskets) basket->Clear();
    }
    if (alsoForget) alsoForget();
  });
}

void OpenDatabase() {
  State().database = std::make_unique<ShopDatabase>();
  // Where the data folder holds copies, the file of its layer is the one that saves change.
  const std::optional<std::string> text = TryReadFile(LayerFileOf(DatabaseFullPath()));
  State().unreadable = text && !State().database->Deserialize(*text);
}

void SaveDatabase() {
  if (!State().database) throw Error("There is no shop database to save");
  if (State().unreadable) throw Error("{} could not be read, and is not saved over", DatabaseFullPath());
  WriteFile(LayerFileOf(DatabaseFullPath()), State().database->Serialize());
}

}  // namespace ShopManager

void ShopCode::Describe(TypeBuilder<ShopCode>& type) {
  type.Fields(FIELD(m_Code));
  type.Properties(PROPERTY(Code));
  type.Operations(OPERATION(ForceInit));
}

void ShopCode::OnCreated() {
  if (ShopManager::IsInit() || State().hasbeenInit) return;
  State().hasbeenInit = true;
  RoutineHandle::Start(State().loader, ShopManager::InitCoroutine());
}

void ShopCode::ForceInit() { Start(ShopManager::InitCoroutine()); }

}  // namespace veltora
