#pragma once

#include <map>

#include "data/variables/variables.h"
#include "engine/formats/json.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

// What connects the default basket to the user: a list with one row per line, and the buttons that add the
// configured product, the selected part or the chosen spare kit.
namespace veltora {

class LabelBase;
class RawImage;
class ShopBasket;
class ShopCode;
class Toggle;

/// One basket line on screen: code, texts, quantity and the article's first preview.
class ShopItemBinding final : public Component {
 public:
  Ref<RawImage> preview;
  Ref<SceneObject> noPreviewNode;
  Ref<LabelBase> title;
  Ref<LabelBase> description;  ///< Description in the person's language, designation and kit contents.
  Ref<LabelBase> quantity;
  /// The line's product as it was when it entered the basket: the picture of that name kept for its code.
  Ref<RawImage> picture;
  std::string pictureKey;

  const std::string& Code() const { return code; }
  void InitShopItem(const std::string& shopCode);
  /// Shows the line, or removes the row once the line is gone.
  void Refresh(const Json& line);
  void AddItem();
  void RemoveItem();
  void RemoveAll();
  void LoadPreview(const std::string& path);
  void StopLoading();

  static void Describe(TypeBuilder<ShopItemBinding>& type);

 private:
  void OnDisabled() override;
  void OnDestroyed() override;
  Routine LoadPreviewCoroutine(std::string path);

  std::string code;
  Json codeNode;
  RoutineHandle currentCoroutine;
};

/// Keeps a row for every line of the default basket. Rows remove themselves when their line goes.
class ShopBasketBinding final : public Component {
 public:
  Ref<SceneObject> contentNode;
  Ref<ShopItemBinding> itemPrefab;
  Ref<SceneObject> noContentNode;    ///< Shown while the basket is empty.
  Ref<SceneObject> withContentNode;  ///< Shown while the basket has a line, e.g. the button that asks for a quote.

  void ShopBasketBinding_onBasketChange(const ShopBasket& basket);
  /// The rows by code, those about to go included.
  const std::map<std::string, Ref<ShopItemBinding>, std::less<>>& Rows() const { return itemMap; }

  static void Describe(TypeBuilder<ShopBasketBinding>& type);

 private:
  void OnEnabled() override;

  std::map<std::string, Ref<ShopItemBinding>, std::less<>> itemMap;
};

/// Adds the product as configured: the code its display shows, with the chosen options as designation.
class AddCurrentConfig2ShopList final : public Component {
 public:
  Ref<SceneObject> contentNode;  ///< One child per code segment.
  LocalizedString addedMessage;

  std::string Code() const;
  std::string Config() const;
  void Process();

  static void Describe(TypeBuilder<AddCurrentConfig2ShopList>& type);
};

/// Adds the part selected through its point of interest, or points to the spare kit that holds it.
class AddPoi2ShopList final : public Component {
 public:
  Ref<SceneObject> addBtn;
  Ref<SceneObject> bundledBtn;
  LocalizedString addedMessage;
  LocalizedString bundledDialogTitle;
  LocalizedString bundledDialogMessage;
  LocalizedString bundledDialogOK;

  const Ref<SceneObject>& CurrentPoiGo() const { return cachedGo; }
  void SetCurrentPoiGo(const Ref<SceneObject>& part);
  const Ref<ShopCode>& GetShopCode() const { return cachedShopCode; }
  void SetShopCode(const Ref<ShopCode>& shopCode);
  void Process();
  void ShowBundledMsg();

  static void Describe(TypeBuilder<AddPoi2ShopList>& type);

 private:
  void OnFrame() override;

  Ref<SceneObject> cachedGo;
  Ref<ShopCode> cachedShopCode;
};

/// Adds the spare kit whose toggle is on.
class AddSparekit2ShopList final : public Component {
 public:
  LocalizedString addedMessage;

  void Process();
  static void Describe(TypeBuilder<AddSparekit2ShopList>& type);
};

/// A spare kit that can be chosen with a toggle; publishes the chosen kit's English description.
class SparekitShopHelper final : public Component {
 public:
  Ref<Toggle> toggle;
  Ref<ShopCode> shopCode;
  Ref<StringVariable> sparekitInfo;

  void OnChange(bool isOn);
  /// The code of the first enabled kit whose toggle is on; empty when none is.
  static std::string CurrentCode();
  static const std::vector<Ref<SparekitShopHelper>>& List();

  static void Describe(TypeBuilder<SparekitShopHelper>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace veltora
