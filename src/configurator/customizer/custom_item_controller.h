#pragma once

#include "configurator/customizer/custom_items.h"
#include "engine/core/maths.h"
#include "engine/scene/cancellation.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"

namespace veltora {

class VeltoraHighLightBehaviour;

/// A customizer: it holds the index of the chosen item among N and applies that item to the scene. The index lives
/// in `mValue`, a constant or a shared integer that others watch and set; snapshots write it as {"value": n}.
/// Queries are tasks, since an item list may be slow to answer; `Count` must answer at once, because setting
/// `Value` reads it. Every subscription on shared assets ends when the controller is disabled or destroyed.
class ABaseVeltoraCustomItemController : public Component, public ISerializableData {
 public:
  IntReference mValue;
  Signal<int> onValueChanged;
  Signal<> onControllerChanged;  ///< The list of items changed: command lists rebuild their rows.

  int Value() const { return mValue.Value(); }
  /// Clamped to the items, the lower bound first: with no items, 0 and above become -1.
  void SetValue(int value);
  /// They stop at the ends, also from an index written elsewhere as far out as an int goes.
  void Next() { SetValue(ToInt(static_cast<double>(Value()) + 1)); }
  void Previous() { SetValue(ToInt(static_cast<double>(Value()) - 1)); }
  Ref<IntVariable> VariableInt() const { return mValue.Variable; }
  void SetVariableInt(Ref<IntVariable> variable);
  bool IsInit() const { return isInit_; }
  bool IsRefreshRunning() const { return refreshTask_ && !refreshTask_->IsDone(); }
  /// Applies the chosen item, once the controller is initialised.
  void Refresh();
  /// The index of the first item of that identity; -1 when there is none.
  Task<int> GetObjectIndexAsync(std::string name, CancellationToken token);

  virtual Task<> InitFunctionAsync(CancellationToken token) = 0;
  virtual Task<int> Count() = 0;
  virtual Task<bool> GetItemStateAsync(int index, CancellationToken token);
  virtual Task<std::vector<const IVeltoraCustomItemInfo*>> GetAllItemsInfoAsync(CancellationToken token) = 0;
  /// Null past the end.
  virtual Task<const IVeltoraCustomItemInfo*> GetItemInfoAsync(int index, CancellationToken token) = 0;
  virtual Task<> RefreshAsync(CancellationToken token) = 0;
  virtual Task<> SetItemAsync(int index, bool state, CancellationToken token) = 0;
  virtual bool IsReady() const = 0;
  virtual Task<Ref<Sprite>> Image() = 0;
  virtual Task<Color> Tint() = 0;
  virtual Task<std::string> Title() = 0;
  virtual Task<std::string> Description() = 0;

  /// The name of its object.
  std::string DataKey() const override;
  Json Serialize() const override { return Json::Object({{"value", Value()}}); }
  /// Accepts only a JSON number under "value".
  bool Deserialize(const Json& node) override;

  static void Describe(TypeBuilder<ABaseVeltoraCustomItemController>& type);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  /// Applies the chosen item and tells the command lists that the items changed.
  void TriggerOnControllerchanged();
  Task<> InitAsync(CancellationToken token);
  CancellationToken CurrentToken() const { return tokenSource_.Token(); }
  /// `Value` clamped into [0, count - 1].
  int ClampedIndex(int count) const { return std::clamp(Value(), 0, std::max(count - 1, 0)); }

 private:
  Task<> OnEnableAsync(CancellationToken token);

  bool isInit_ = false;
  CancellationSource tokenSource_;
  std::optional<Task<>> initTask_;
  std::optional<Task<>> refreshTask_;
};

/// A customizer over an authored set of items.
template <class Item, class S>
class AVeltoraCustomItemController : public ABaseVeltoraCustomItemController {
 public:
  Ref<S> mItemSet;
  Ref<Sprite> mImage;
  ColorReference mTint{Color{1, 1, 1, 1}};
  LocalizedString mTitle;
  LocalizedString mDescrption;

  const Ref<S>& ItemSet() const { return mItemSet; }
  void SetItemSet(Ref<S> set) {
    if (set == mItemSet) return;
    mItemSet = std::move(set);
    Refresh();
  }

  Task<> InitFunctionAsync(CancellationToken) override { co_return; }
  Task<int> Count() override { co_return mItemSet ? mItemSet->Count() : 0; }
  Task<std::vector<const IVeltoraCustomItemInfo*>> GetAllItemsInfoAsync(CancellationToken) override {
    std::vector<const IVeltoraCustomItemInfo*> all;
    for (const Ref<Item>& item : mItemSet ? mItemSet->Items : std::vector<Ref<Item>>{}) all.push_back(item.Get());
    co_return all;
  }
  Task<const IVeltoraCustomItemInfo*> GetItemInfoAsync(int index, CancellationToken) override {
    const bool inside = mItemSet && index >= 0 && index < mItemSet->Count();
    co_return inside ? mItemSet->At(index).Get() : nullptr;
  }
  /// Only a selection counts: these controllers always have one item chosen.
  Task<> SetItemAsync(int index, bool state, CancellationToken) override {
    if (state) SetValue(index);
    co_return;
  }
  bool IsReady() const override { return true; }
  Task<Ref<Sprite>> Image() override { co_return mImage; }
  Task<Color> Tint() override { co_return mTint.Value(); }
  Task<std::string> Title() override { co_return mTitle.Resolve(); }
  Task<std::string> Description() override { co_return mDescrption.Resolve(); }

  static void Describe(TypeBuilder<AVeltoraCustomItemController>& type) {
    type.template Base<ABaseVeltoraCustomItemController>();
    type.Fields(FIELD(mItemSet), FIELD(mImage), FIELD(mTint), FIELD(mTitle), FIELD(mDescrption));
    type.Properties(PROPERTY(ItemSet));
  }

 protected:
  /// The chosen item; none for an empty set.
  Ref<Item> ChosenItem() const {
    if (!mItemSet || mItemSet->Count() == 0) return {};
    return mItemSet->At(ClampedIndex(mItemSet->Count()));
  }
};

/// Places a copy of the chosen object template under `mParent`, and owns it.
class VeltoraCustomGameobjectSpawnerController final
    : public AVeltoraCustomItemController<VeltoraCustomGoItem, VeltoraCustomGoItemsSet> {
  using Base = AVeltoraCustomItemController<VeltoraCustomGoItem, VeltoraCustomGoItemsSet>;

 public:
  bool randomizeIndex = false;
  Ref<SceneObject> mParent;
  Ref<VeltoraHighLightBehaviour> highLightBehaviour;  ///< Its targets are rebuilt after each change of the copy.

  const Ref<SceneObject>& ParentTransform() const { return mParent; }
  void SetParentTransform(Ref<SceneObject> parent);
  const Ref<SceneObject>& InstanciatedGameObject() const { return placed_; }
  /// Destroys the copy placed before.
  void SetInstanciatedGameObject(Ref<SceneObject> placed);

  Task<> RefreshAsync(CancellationToken token) override;
  static void Describe(TypeBuilder<VeltoraCustomGameobjectSpawnerController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<SceneObject> placed_;
};

/// Copies the chosen material's properties into a target material, and gives the target back as it was when it is
/// disabled or another target is assigned.
class VeltoraCustomMaterialController final
    : public AVeltoraCustomItemController<VeltoraCustomMaterialItem, VeltoraCustomMaterialItemSet> {
  using Base = AVeltoraCustomItemController<VeltoraCustomMaterialItem, VeltoraCustomMaterialItemSet>;

 public:
  Ref<Material> targetMaterial;  ///< None for the material of this object's renderer.

  const Ref<Material>& TargetMaterial() const { return currentMaterial_; }
  void SetTargetMaterial(Ref<Material> material);

  Task<> RefreshAsync(CancellationToken token) override;
  static void Describe(TypeBuilder<VeltoraCustomMaterialController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Material> currentMaterial_;
  Ref<Material> savedMaterial_;
};

/// Chooses a random item of the controller on the same object.
class RandomCustomizerController final : public Component, public ISerializableData {
 public:
  bool processAtEnable = false;

  /// Looked up on first use, and again while there is none.
  Ref<ABaseVeltoraCustomItemController> Controller();
  /// -1 until a controller has been found.
  int Value() const { return cachedController_ ? cachedController_->Value() : -1; }
  void SetValue(int value);
  Task<> Process();

  std::string DataKey() const override;
  Json Serialize() const override;
  bool Deserialize(const Json& node) override;

  static void Describe(TypeBuilder<RandomCustomizerController>& type);

 private:
  void OnEnabled() override;

  Ref<ABaseVeltoraCustomItemController> cachedController_;
};

}  // namespace veltora
