/*
 * Turns the default basket into rows on screen and feeds it from the adding buttons. The list
 * makes one row per line and binds it to a code; from then on the row follows the basket's signal
 * for that code and destroys itself on a null line. The adders work out a code, and some a
 * designation, and hand them to the basket, whose signals carry the change back to the rows.
 * Enabled spare kits share a list in a slot, from which the kit button reads the code to add.
 */
#include "shop/basket/basket_views.h"

#include <algorithm>

#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_behaviour.h"
#include "configurator/steps/step_customizer.h"
#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/core/type_builder.h"
#include "engine/net/http_message.h"
#include "engine/render/assets/fetch_texture.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization/localization.h"
#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/text/label.h"
#include "shop/basket/basket_pictures.h"
#include "shop/database/shop_manager.h"
#include "shop/points/poi_helper.h"
#include "widgets/dialogs/info_dialog.h"
#include "widgets/notifications/info_notification.h"

namespace veltora {

namespace {

// Kits in the order they were enabled, which decides between two whose toggles are both on.
struct SparekitRegistry {
  std::vector<Ref<SparekitShopHelper>> list;
};

// Gives an empty text for a node that is no object or lacks the member, so callers need not check
// first.
std::string TextOf(const Json& node, std::string_view name) {
  const Json* member = node.IsObject() ? node.Find(name) : nullptr;
  return member ? member->AsString() : std::string();
}

void ShowAdded(const LocalizedString& message) {
  InfoNotificationSingleton::ShowNotication(message.Resolve(), NotificationType::TextNotification, true, 5);
}

/// The article's description in the person's language; French, which every article has, when it lacks that one.
std::string DescriptionOf(const Json& descriptions) {
  const std::string& current = Localization().CurrentLanguageCode();
  // Only the part before the region counts: "de-CH" and "pt_BR" give "de" and "pt", and a code
  // without a separator is taken whole.
  const std::string language = ToLowerAscii(current.substr(0, current.find_first_of("-_")));
  const Json* own = language.empty() ? nullptr : descriptions.Find(language);
  return own && own->IsString() && !own->AsString().empty() ? own->AsString() : TextOf(descriptions, "fr");
}

/// An option's place in the designation: its payload's "priority", a number or text that spells one, truncated; 0
/// when there is none.
int PriorityOf(const Json& payload) {
  const Json* priority = payload.IsObject() ? payload.Find("priority") : nullptr;
  std::optional<double> value;
  if (priority && priority->IsNumber()) value = priority->AsDouble();
  if (priority && priority->IsString()) value = ParseDouble(priority->Text(), Culture::Invariant(), NumberStyle::Plain);
  // The clamp keeps the cast within the range of int, outside which it would be undefined. 12.7
  // gives 12 and -1.5 gives -1, while infinities and NaN give 0.
  return value && std::isfinite(*value) ? static_cast<int>(std::clamp(*value, -2.0e9, 2.0e9)) : 0;
}

bool IsLiving(const Ref<ShopItemBinding>& row) { return row && !row->Owner().IsDestructionPending(); }

// Strips the character from both ends and leaves it inside: in "--A-B--" the first other character
// is at 2 and the last at 4, so 3 characters, "A-B", remain. A text of nothing else becomes empty.
std::string Trim(std::string_view text, char character) {
  const std::size_t first = text.find_first_not_of(character);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(character) - first + 1));
}

}  // namespace

void ShopItemBinding::Describe(TypeBuilder<ShopItemBinding>& type) {
  type.Fields(FIELD(preview), FIELD(noPreviewNode), FIELD(title), FIELD(description), FIELD(quantity), FIELD(picture),
              FIELD(pictureKey));
  type.Operations(OPERATION(InitShopItem), OPERATION(AddItem), OPERATION(RemoveItem), OPERATION(RemoveAll),
                  OPERATION(LoadPreview), OPERATION(StopLoading));
}

void ShopItemBinding::InitShopItem(const std::string& shopCode) {
  ShopBasket& basket = ShopManager::GetBasket();
  // A row bound again follows its new line only: the old one going must not take the row with it.
  if (!code.empty() && code != shopCode) basket.UnregisterOnItemChange(code, this, &ShopItemBinding::Refresh);
  // Read before the code is replaced, since an empty code is what marks a row that was never
  // bound.
  const bool bound = !code.empty();
  code = shopCode;
  const ShopDatabase* database = ShopManager::Database();
  // The article is looked up once per binding and kept; later refreshes use this copy and do not
  // go back to the database.
  codeNode = database ? database->GetItemOrBase(code) : Json();
  basket.RegisterOnItemChange(code, this, &ShopItemBinding::Refresh);
  Refresh(basket.GetItem(code));
  // Only the first binding listens for the language, or a row bound twice would refresh twice. The
  // lambda reads the code when it runs, so it follows a later binding too.
  if (!bound) Listen(Localization().onLanguageChanged, [this] { Refresh(ShopManager::GetBasket().GetItem(code)); });
}

// Runs on binding, on every change to the line and on a change of language, so it rebuilds all
// texts from the line and the kept article.
void ShopItemBinding::Refresh(const Json& line) {
  if (line.IsNull()) {
    Owner().Destroy();
    return;
  }
  // The placeholder shows by default and is hidden again below, or by the loading routine, once
  // there is a texture.
  if (noPreviewNode) noPreviewNode->SetActive(true);
  const Json* previews = codeNode.IsObject() ? codeNode.Find("previews") : nullptr;
  if (preview && previews && previews->IsArray() && previews->Size() > 0) {
    // A preview that already has a texture is not fetched again when, say, only the quantity
    // changes. Until then each refresh starts the load anew, and LoadPreview stops the one before.
    if (!preview->MainTexture()) {
      LoadPreview(ShopManager::BasePath() + (*previews)[0].AsString());
    } else if (noPreviewNode) {
      noPreviewNode->SetActive(false);
    }
  }
  if (title) title->SetText(code);
  if (description) {
    const Json* descriptions = codeNode.IsObject() ? codeNode.Find("description") : nullptr;
    std::string text = descriptions && descriptions->IsObject() ? DescriptionOf(*descriptions) : std::string();
    const std::string designation = TextOf(line, "designation");
    if (!designation.empty()) text += "\n" + designation;
    // A kit lists its parts below the texts: a member "AB-12" with the value "2" adds the line " -
    // 2x AB-12".
    if (const Json* bundled = codeNode.IsObject() ? codeNode.Find("bundled") : nullptr;
        bundled && bundled->IsObject()) {
      for (const JsonMember& member : bundled->Members())
        text += "\n - " + member.value.AsString() + "x " + member.name;
    }
    // Each later part brings its own leading line break, so without a description the text would
    // begin with an empty line.
    description->SetText(Trim(text, '\n'));
  }
  if (quantity) quantity->SetText(TextOf(line, "quantity"));
  if (picture) {
    // Without a kept picture the image stays as it is.
    if (const Ref<Texture> kept = BasketPictures::Find(pictureKey, code)) picture->SetTexture(kept);
  }
}

void ShopItemBinding::AddItem() { ShopManager::GetBasket().AddItem(code, 1, ""); }
void ShopItemBinding::RemoveItem() { ShopManager::GetBasket().RemoveItem(code, 1); }
void ShopItemBinding::RemoveAll() { ShopManager::GetBasket().RemoveAll(code); }

// Stopping first leaves at most one load running per row, so an older one cannot finish late and
// replace the newer picture.
void ShopItemBinding::LoadPreview(const std::string& path) {
  StopLoading();
  currentCoroutine = Start(LoadPreviewCoroutine(path));
}

void ShopItemBinding::StopLoading() {
  currentCoroutine.Stop();
  currentCoroutine = {};
}

// The path is taken by value because the routine goes on after its caller has returned, when a
// reference to the caller's temporary string would dangle.
Routine ShopItemBinding::LoadPreviewCoroutine(std::string path) {
  const std::string address = ToUrl(path);
  const FetchedTexture picture = co_await FetchTexture(address, false);
  // On failure the placeholder stays and the preview gets no texture, so the next refresh tries
  // again.
  if (!picture.texture) {
    LogError("{}", path);
    LogError("{}", picture.error);
  } else if (preview) {
    preview->SetTexture(picture.texture);
    // The fitter takes width over height, e.g. 800 by 600 gives 1.33; the height is checked
    // because it is the divisor.
    if (const Ref<AspectFitter> fitter = preview->Owner().Get<AspectFitter>();
        fitter && picture.texture->Height() > 0) {
      fitter->SetAspectRatio(static_cast<float>(picture.texture->Width()) /
                             static_cast<float>(picture.texture->Height()));
    }
    if (noPreviewNode) noPreviewNode->SetActive(false);
  }
  co_await NextFrame();
}

// A hidden row is given up, not kept for later: when the list is enabled again it finds no living
// row for the line and makes a new one.
void ShopItemBinding::OnDisabled() { Owner().Destroy(); }

// The basket outlives its rows and was given a plain pointer to this one, so the row must withdraw
// it. A row that was never bound has no code and nothing to withdraw.
void ShopItemBinding::OnDestroyed() {
  if (!code.empty()) ShopManager::GetBasket().UnregisterOnItemChange(code, this, &ShopItemBinding::Refresh);
}

void ShopBasketBinding::Describe(TypeBuilder<ShopBasketBinding>& type) {
  type.Fields(FIELD(contentNode), FIELD(itemPrefab), FIELD(noContentNode), FIELD(withContentNode));
}

void ShopBasketBinding::OnEnabled() {
  ShopBasket& basket = ShopManager::GetBasket();
  Listen(basket.onBasketChange, &ShopBasketBinding::ShopBasketBinding_onBasketChange);
  // The basket may already hold lines when the view appears, so the list is filled without waiting
  // for a change.
  ShopBasketBinding_onBasketChange(basket);
}

// Relies on the basket telling a code's listeners before its own: when a line is removed, its row
// has already asked to be destroyed by the time this runs. So it only drops such rows from the map
// and adds those that are missing.
void ShopBasketBinding::ShopBasketBinding_onBasketChange(const ShopBasket& basket) {
  // A row that is about to go counts as gone, so that a line taken out and put back in one frame gets a new one.
  std::erase_if(itemMap, [](const auto& entry) { return !IsLiving(entry.second); });
  const Json& items = basket.GetItems();
  const bool empty = !items.IsObject() || items.Size() == 0;
  if (noContentNode) noContentNode->SetActive(empty);
  if (withContentNode) withContentNode->SetActive(!empty);
  if (empty) return;
  if (!itemPrefab) {
    LogError("The basket view {} has no row template", ObjectPath());
    return;
  }
  for (const JsonMember& line : items.Members()) {
    // A row that is already there updates itself through its code's signal.
    if (itemMap.contains(line.name)) continue;
    const Ref<ShopItemBinding> row = Instantiate(itemPrefab, contentNode);
    itemMap[line.name] = row;
    row->InitShopItem(line.name);
  }
}

void AddCurrentConfig2ShopList::Describe(TypeBuilder<AddCurrentConfig2ShopList>& type) {
  type.Fields(FIELD(contentNode), FIELD(addedMessage));
  type.Operations(OPERATION(Code), OPERATION(Config), OPERATION(Process));
}

// Joins the label texts of the active children in child order: "GM", "-40", a hidden "-X" and "-F"
// give "GM-40-F". Children without a label add nothing, and without a content node the code is
// empty, which Process refuses.
std::string AddCurrentConfig2ShopList::Code() const {
  std::string code;
  if (!contentNode) return code;
  for (const Ref<SceneObject>& segment : contentNode->Children()) {
    if (!segment->IsActiveSelf()) continue;
    if (const Ref<LabelBase> label = segment->Get<LabelBase>()) code += label->Text();
  }
  return code;
}

// Builds one "reference - text" line per chosen option. A configurator in the scene takes
// precedence; the customizer is asked only when there is none, not when the configurator has no
// graph or nothing chosen.
std::string AddCurrentConfig2ShopList::Config() const {
  std::vector<std::string> lines;
  if (const Ref<ConfiguratorBehaviour> driver = FindFirst<ConfiguratorBehaviour>(); driver) {
    std::vector<std::pair<int, Json>> chosen;
    if (driver->graph) {
      for (const Ref<SimpleItemsNode>& node : driver->graph->GetNodesType<SimpleItemsNode>()) {
        for (const SimpleItemsNode::item& item : node->items) {
          // Only options that are switched on and whose payload reads as JSON enter the
          // designation.
          if (!item.State()) continue;
          std::optional<Json> payload = item.PayloadAsJson();
          if (!payload) continue;
          const int order = PriorityOf(*payload);
          chosen.emplace_back(order, std::move(*payload));
        }
      }
    }
    // Lower priorities come first, and the stable sort keeps graph order among equals: priorities
    // 2, none, 1, 2 come out as none, 1, first 2, second 2.
    std::ranges::stable_sort(chosen, {}, &std::pair<int, Json>::first);
    for (const auto& [order, payload] : chosen) {
      lines.push_back(TextOf(payload, "reference") + " - " + TextOf(payload, "description"));
    }
  } else if (const Ref<BrenmarCustomizerBehaviour> customizer = FindFirst<BrenmarCustomizerBehaviour>()) {
    for (const auto& group : customizer->mGroups) {
      for (const auto& [reference, text] : group.GetFullRef()) {
        // Here a part without a reference is left out.
        if (!reference.empty()) lines.push_back(fmt::format("{} - {}", reference, text));
      }
    }
  }
  std::string designation;
  // The line break goes between lines only, so a single option gives a text without one.
  for (const std::string& line : lines) designation += (designation.empty() ? "" : "\n") + line;
  return designation;
}

void AddCurrentConfig2ShopList::Process() {
  const std::string code = Code();
  if (code.empty()) {
    LogError("No shop code found");
    return;
  }
  ShopManager::GetBasket().AddItem(code, 1, Config());
  ShowAdded(addedMessage);
}

void AddPoi2ShopList::Describe(TypeBuilder<AddPoi2ShopList>& type) {
  type.Fields(FIELD(addBtn), FIELD(bundledBtn), FIELD(addedMessage), FIELD(bundledDialogTitle),
              FIELD(bundledDialogMessage), FIELD(bundledDialogOK));
  type.Properties(PROPERTY(CurrentPoiGo), PROPERTY_AS("ShopCode", GetShopCode, SetShopCode));
  type.Operations(OPERATION(Process), OPERATION(ShowBundledMsg));
}

// Asks for the selected part every frame; the setters below return at once when nothing changed,
// so the database is searched only for a new shop code.
void AddPoi2ShopList::OnFrame() {
  SetCurrentPoiGo(BrenmarPoiHelperBehaviour::BrenmarPoiHelperBehaviourItem::CurrentPoiGo());
}

void AddPoi2ShopList::SetCurrentPoiGo(const Ref<SceneObject>& part) {
  if (part == cachedGo) return;
  cachedGo = part;
  // No part, or a part without a shop code, clears the cached code and so hides both buttons.
  SetShopCode(part ? part->Get<ShopCode>() : Ref<ShopCode>());
}

// Chooses which button shows: a part that some kit bundles gets the bundled button instead of the
// add button. Without a database no kit is found, and a part with a code can be added by itself.
void AddPoi2ShopList::SetShopCode(const Ref<ShopCode>& shopCode) {
  if (shopCode == cachedShopCode) return;
  cachedShopCode = shopCode;
  if (cachedShopCode) {
    const ShopDatabase* database = ShopManager::Database();
    const std::optional<std::vector<std::string>> kits =
        database ? database->FindBundledItemsWith(cachedShopCode->Code()) : std::nullopt;
    if (kits && !kits->empty()) {
      std::string joined;
      for (const std::string& kit : *kits) joined += (joined.empty() ? "" : ", ") + kit;
      LogInfo("Found sparekit bundled {}", joined);
      if (addBtn) addBtn->SetActive(false);
      if (bundledBtn) bundledBtn->SetActive(true);
      return;
    }
  }
  if (addBtn) addBtn->SetActive(static_cast<bool>(cachedShopCode));
  if (bundledBtn) bundledBtn->SetActive(false);
}

// Adds the selected part with the code of the configured product as its designation, so that the
// line tells which product the part is for.
void AddPoi2ShopList::Process() {
  if (!cachedShopCode) {
    LogError("No shop code found");
    return;
  }
  std::string designation;
  const std::string& scene = Scenes().Active().Name();
  // Inactive adders count too, but only those in a scene with the active scene's name; the first
  // one with a non-empty code wins.
  for (const Ref<AddCurrentConfig2ShopList>& adder : FindAll<AddCurrentConfig2ShopList>(Search::WithInactive)) {
    const Scene* own = adder->Owner().GetScene();
    if (!own || own->Name() != scene) continue;
    designation = adder->Code();
    if (!designation.empty()) break;
  }
  // Hidden segments can leave separators at the ends: "-GM-40_" loses the dash first and the
  // underscore next, which gives "GM-40".
  designation = Trim(Trim(designation, '-'), '_');
  ShopManager::GetBasket().AddItem(cachedShopCode->Code(), 1, designation);
  ShowAdded(addedMessage);
}

void AddPoi2ShopList::ShowBundledMsg() {
  InfoDialogSingleton::ShowDialog(bundledDialogTitle.Resolve(), bundledDialogMessage.Resolve(), {},
                                  {bundledDialogOK.Resolve()});
}

void AddSparekit2ShopList::Describe(TypeBuilder<AddSparekit2ShopList>& type) {
  type.Fields(FIELD(addedMessage));
  type.Operations(OPERATION(Process));
}

void AddSparekit2ShopList::Process() {
  // Empty when no toggle is on, and also when the chosen kit has no shop code.
  const std::string code = SparekitShopHelper::CurrentCode();
  if (code.empty()) {
    LogError("No shop code found");
    return;
  }
  ShopManager::GetBasket().AddItem(code, 1, "");
  ShowAdded(addedMessage);
}

void SparekitShopHelper::Describe(TypeBuilder<SparekitShopHelper>& type) {
  type.Fields(FIELD(toggle), FIELD(shopCode), FIELD(sparekitInfo));
  type.Operations(OPERATION(OnChange), OPERATION(CurrentCode));
}

const std::vector<Ref<SparekitShopHelper>>& SparekitShopHelper::List() { return Slot<SparekitRegistry>().list; }

std::string SparekitShopHelper::CurrentCode() {
  for (const Ref<SparekitShopHelper>& kit : List()) {
    if (!kit || !kit->toggle || !kit->toggle->IsOn()) continue;
    // The first kit that is on decides, even without a shop code; later ones are not tried.
    return kit->shopCode ? kit->shopCode->Code() : std::string();
  }
  return {};
}

void SparekitShopHelper::OnEnabled() {
  std::vector<Ref<SparekitShopHelper>>& list = Slot<SparekitRegistry>().list;
  // The check keeps a kit from standing in the list twice.
  if (std::ranges::find(list, Ref<SparekitShopHelper>(this)) == list.end()) list.emplace_back(this);
  // References left unset are looked up on the kit's own object, and this must come before the
  // listener is attached to the toggle.
  if (!toggle) toggle = Get<Toggle>();
  if (!shopCode) shopCode = Get<ShopCode>();
  if (toggle) Listen(toggle->onValueChanged, &SparekitShopHelper::OnChange);
}

// Leaving the list keeps a disabled kit from being chosen, even if its toggle is still on.
void SparekitShopHelper::OnDisabled() { std::erase(Slot<SparekitRegistry>().list, Ref<SparekitShopHelper>(this)); }

// Writes the variable in either case, so switching a kit off, or on without an article in the
// database, clears the text.
void SparekitShopHelper::OnChange(bool isOn) {
  const ShopDatabase* database = ShopManager::Database();
  std::string text;
  if (isOn && shopCode && database && database->HasItem(shopCode->Code())) {
    const Json* descriptions = database->GetItem(shopCode->Code()).Find("description");
    text = descriptions ? TextOf(*descriptions, "en") : std::string();
  }
  if (sparekitInfo) sparekitInfo->SetValue(text);
}

}  // namespace veltora
