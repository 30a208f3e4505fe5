#pragma once

#include <optional>

#include "data/variables/variables.h"
#include "engine/formats/json.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

// The clickable parts of a product: an overlay on every part whose name leads to a known term, and the torque value
// shown with the part's text when it has one.
namespace veltora {

class PointOfInterestOverlay2;
class ShopCode;
class TextAsset;

/// Marks a part that has a tightening torque; which value is read from its shop code.
class TorqueDataCmp final : public Component {
 public:
  std::string product;
  std::string option = "Base";
  std::string id = "1";

  static void Describe(TypeBuilder<TorqueDataCmp>& type);
};

/// Holds nothing and does nothing; kept so that scenes which carry it still load.
class ConvertTorqueData final : public Component {
 public:
  static void Describe(TypeBuilder<ConvertTorqueData>& type);
};

/// The torque values of a product, by shop code: {"ref": {"AB12C": {"torque": "25"}}}, the codes without "-".
class TorqueDataBehaviour final : public Component {
 public:
  Ref<TextAsset> torqueJson;
  std::string torqueKey = "torque";
  LocalizedString text = LocalizedString::Term("TORQUE/EXTRA_POI_INFO");  ///< Every parameter becomes the value.

  /// Parses the file once; null when there is none or it is no JSON.
  void Init();
  const Json& Data();
  /// The translated text with the value, or none when the code has no entry.
  std::optional<std::string> GetTorqueInfo(const Ref<TorqueDataCmp>& t, const Ref<ShopCode>& shopCode);

  static void Describe(TypeBuilder<TorqueDataBehaviour>& type);

 private:
  Json _cachedData;
  bool parsed_ = false;
};

class BrenmarPoiHelperBehaviour final : public Component {
 public:
  enum class ConditionType { all = 0, startWith = 1, endWith = 2 };

  /// Turns a part's name into another text: each replacement in turn, then the prefix and the suffix.
  // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
  struct stringModifier {
    // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
    struct stringModifierReplaceItem {
      ConditionType check = ConditionType::all;
      std::string mOld;
      std::string mNew;

      /// Every occurrence is replaced once the condition holds for the whole text.
      std::string Process(const std::string& s) const;
      bool CheckFunction(std::string_view s) const;
      static void Describe(TypeBuilder<stringModifierReplaceItem>& type);
    };

    std::string prefix;
    std::string suffix;
    std::vector<stringModifierReplaceItem> replaceBy;

    std::string Process(const std::string& s) const;
    static void Describe(TypeBuilder<stringModifier>& type);
  };

  /// One set of overlays: the parts under `target` whose term is known.
  struct BrenmarPoiHelperBehaviourItem {
    Ref<SceneObject> target;
    bool useRecursive = false;
    std::string regexTest;  ///< Only matching names, when not blank.
    Ref<PointOfInterestOverlay2> prefabModel;
    Ref<BooleanVariable> mState;   ///< The overlays show while it is true.
    Ref<StringVariable> mValue;    ///< The selected part's text.
    stringModifier valueModifier;  ///< Name to term.
    stringModifier nameModifier;   ///< Name to the overlay's name.
    stringModifier textModifier;   ///< Name to the overlay's text.
    /// The overlays made, with their terms, in the order they were made.
    std::vector<std::pair<Ref<PointOfInterestOverlay2>, std::string>> mDict;

    void Init();
    /// Every candidate part with a known term, the pattern not applied.
    std::vector<std::pair<Ref<SceneObject>, std::string>> ExtractData() const;
    /// The children in order, each after its own candidates when `recursive`.
    static std::vector<Ref<SceneObject>> GetChilds(const Ref<SceneObject>& tr, bool recursive);
    void Register();
    void Unregister();
    void MState_OnChanged();
    void OnPoiToogleChange(bool s);

    /// The part selected last in any set; none when the last change left nothing selected.
    static Ref<SceneObject> CurrentPoiGo();
    static void SetCurrentPoiGo(Ref<SceneObject> part);

    static void Describe(TypeBuilder<BrenmarPoiHelperBehaviourItem>& type);

   private:
    friend class BrenmarPoiHelperBehaviour;
    BrenmarPoiHelperBehaviour* owner_ = nullptr;
    SubscriptionId stateSubscription_{};
  };

  std::vector<BrenmarPoiHelperBehaviourItem> mItems;
  bool isInit = false;

  void Init();
  /// The parts of all sets with their terms, in set order; a part reached twice keeps its first term.
  std::vector<std::pair<Ref<SceneObject>, std::string>> ExtractData();

  static void Describe(TypeBuilder<BrenmarPoiHelperBehaviour>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Ref<TorqueDataBehaviour> TorqueData();

  Ref<TorqueDataBehaviour> _cachedTorqueDataBehaviour;
};

}  // namespace veltora
