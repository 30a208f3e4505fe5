#include "configurator/customizer/custom_item_controller.h"

#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/render/components/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphics/image.h"
#include "viewer/looks/highlights.h"

namespace veltora {

void ABaseVeltoraCustomItemController::Describe(TypeBuilder<ABaseVeltoraCustomItemController>& type) {
  type.Fields(FIELD(mValue));
  type.Properties(PROPERTY(Value), PROPERTY(VariableInt));
  type.Operations(OPERATION(Next), OPERATION(Previous), OPERATION(Refresh), OPERATION(IsInit),
                  OPERATION(IsRefreshRunning), OPERATION(Count), OPERATION(IsReady), OPERATION(Image), OPERATION(Tint),
                  OPERATION(Title), OPERATION(Description));
}

std::string ABaseVeltoraCustomItemController::DataKey() const { return Owner().name; }

void ABaseVeltoraCustomItemController::SetValue(int value) {
  const int count = Count().Result();
  if (value < 0) {
    value = 0;
  } else if (value > count - 1) {
    value = count - 1;
  }
  if (value == Value()) return;
  mValue.SetValue(value);
  if (!mValue.HasValidVariable()) Refresh();
  onValueChanged.Raise(value);
}

void ABaseVeltoraCustomItemController::SetVariableInt(Ref<IntVariable> variable) {
  if (variable == mValue.Variable) return;
  // A subscription made while enabled ends with the next disable; one on the old variable goes now.
  StopListening();
  mValue.Variable = variable;
  if (!variable) {
    mValue.UseConstant = true;
  } else if (IsEnabled() && mValue.HasValidVariable()) {
    Listen(variable->onChanged, &ABaseVeltoraCustomItemController::Refresh);
  }
  Refresh();
}

void ABaseVeltoraCustomItemController::Refresh() {
  if (isInit_) refreshTask_ = RefreshAsync(CurrentToken());
}

Task<bool> ABaseVeltoraCustomItemController::GetItemStateAsync(int index, CancellationToken) {
  co_return index == Value();
}

Task<int> ABaseVeltoraCustomItemController::GetObjectIndexAsync(std::string wanted, CancellationToken token) {
  const std::vector<const IVeltoraCustomItemInfo*> all = co_await GetAllItemsInfoAsync(token);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] && co_await all[i]->GetObjectNameAsync() == wanted) co_return static_cast<int>(i);
  }
  co_return -1;
}

bool ABaseVeltoraCustomItemController::Deserialize(const Json& node) {
  const Json* value = node.Find("value");
  if (!value || !value->IsNumber()) return false;
  SetValue(value->AsInt());
  return true;
}

void ABaseVeltoraCustomItemController::OnEnabled() {
  tokenSource_.Cancel();
  tokenSource_ = CancellationSource();
  static_cast<void>(OnEnableAsync(CurrentToken()));
}

void ABaseVeltoraCustomItemController::OnDisabled() { tokenSource_.Cancel(); }

Task<> ABaseVeltoraCustomItemController::OnEnableAsync(CancellationToken token) {
  initTask_ = InitAsync(token);
  co_await *initTask_;
  if (mValue.HasValidVariable() && IsEnabled()) {
    Listen(mValue.Variable->onChanged, &ABaseVeltoraCustomItemController::Refresh);
  }
  if (token.IsCancellationRequested()) co_return;
  refreshTask_ = RefreshAsync(CurrentToken());
  co_await *refreshTask_;
}

Task<> ABaseVeltoraCustomItemController::InitAsync(CancellationToken token) {
  if (isInit_) co_return;
  co_await InitFunctionAsync(token);
  if (!token.IsCancellationRequested()) isInit_ = true;
}

void ABaseVeltoraCustomItemController::TriggerOnControllerchanged() {
  refreshTask_ = RefreshAsync(CurrentToken());
  if (onControllerChanged.ListenerCount() > 0) {
    LogError("trigger change");
    onControllerChanged.Raise();
  }
}

void VeltoraCustomGameobjectSpawnerController::Describe(TypeBuilder<VeltoraCustomGameobjectSpawnerController>& type) {
  type.Base<Base>();
  type.Fields(FIELD(randomizeIndex), FIELD(mParent), FIELD(highLightBehaviour));
  type.Properties(PROPERTY(ParentTransform), PROPERTY(InstanciatedGameObject));
}

void VeltoraCustomGameobjectSpawnerController::SetParentTransform(Ref<SceneObject> parent) {
  if (parent == mParent) return;
  mParent = std::move(parent);
  if (!placed_) return;
  placed_->SetParent(mParent, Keep::LocalPose);
  placed_->SetLocalPosition({});
  placed_->SetLocalRotation(Quat(1, 0, 0, 0));
}

void VeltoraCustomGameobjectSpawnerController::SetInstanciatedGameObject(Ref<SceneObject> placed) {
  if (placed == placed_) return;
  if (placed_) placed_->Destroy();
  placed_ = std::move(placed);
  if (highLightBehaviour) highLightBehaviour->ResetTarget();
}

Task<> VeltoraCustomGameobjectSpawnerController::RefreshAsync(CancellationToken token) {
  if (token.IsCancellationRequested()) co_return;
  if (const Ref<VeltoraCustomGoItem> item = ChosenItem()) {
    SetInstanciatedGameObject(item->Instanciate(mParent, {}, Quat(1, 0, 0, 0)));
  }
  co_return;
}

void VeltoraCustomGameobjectSpawnerController::OnEnabled() {
  Base::OnEnabled();
  if (randomizeIndex) SetValue(RandomInt(0, mItemSet ? mItemSet->Count() : 0));
  if (!placed_) Refresh();
}

void VeltoraCustomGameobjectSpawnerController::OnDisabled() {
  Base::OnDisabled();
  if (placed_) placed_->Destroy();
  placed_ = nullptr;
}

void VeltoraCustomMaterialController::Describe(TypeBuilder<VeltoraCustomMaterialController>& type) {
  type.Base<Base>();
  type.Fields(FIELD(targetMaterial));
  type.Properties(PROPERTY(TargetMaterial));
}

void VeltoraCustomMaterialController::SetTargetMaterial(Ref<Material> material) {
  if (currentMaterial_ && savedMaterial_) currentMaterial_->CopyPropertiesFrom(*savedMaterial_);
  currentMaterial_ = std::move(material);
  if (!currentMaterial_) return;
  savedMaterial_ = currentMaterial_->Copy();
  Refresh();
}

Task<> VeltoraCustomMaterialController::RefreshAsync(CancellationToken token) {
  if (token.IsCancellationRequested()) co_return;
  const Ref<VeltoraCustomMaterialItem> item = ChosenItem();
  if (item && item->material && currentMaterial_) currentMaterial_->CopyPropertiesFrom(*item->material);
  co_return;
}

void VeltoraCustomMaterialController::OnEnabled() {
  if (!currentMaterial_) {
    if (const Ref<MeshRenderer> renderer = Owner().Get<MeshRenderer>(); !targetMaterial && renderer) {
      const std::vector<Ref<Material>> own = renderer->OwnMaterials();
      if (!own.empty()) targetMaterial = own.front();
    }
    SetTargetMaterial(targetMaterial);
  }
  Base::OnEnabled();
}

void VeltoraCustomMaterialController::OnDisabled() {
  Base::OnDisabled();
  SetTargetMaterial(nullptr);
}

void RandomCustomizerController::Describe(TypeBuilder<RandomCustomizerController>& type) {
  type.Fields(FIELD(processAtEnable));
  type.Properties(PROPERTY(Value));
  type.Operations(OPERATION(Process), OPERATION(Controller));
}

Ref<ABaseVeltoraCustomItemController> RandomCustomizerController::Controller() {
  if (!cachedController_) cachedController_ = Owner().Get<ABaseVeltoraCustomItemController>();
  return cachedController_;
}

void RandomCustomizerController::SetValue(int value) {
  if (const Ref<ABaseVeltoraCustomItemController> controller = Controller()) controller->SetValue(value);
}

Task<> RandomCustomizerController::Process() {
  const Ref<ABaseVeltoraCustomItemController> controller = Controller();
  if (!controller) co_return;
  const int count = co_await controller->Count();
  controller->SetValue(RandomInt(0, count));
}

std::string RandomCustomizerController::DataKey() const { return Owner().name; }

Json RandomCustomizerController::Serialize() const {
  const Ref<ABaseVeltoraCustomItemController> controller = const_cast<RandomCustomizerController*>(this)->Controller();
  return Json::Object({{"value", controller ? Json(controller->Value()) : Json(nullptr)}});
}

bool RandomCustomizerController::Deserialize(const Json& node) {
  const Json* value = node.Find("value");
  if (!value || !value->IsNumber()) return false;
  SetValue(value->AsInt());
  return true;
}

void RandomCustomizerController::OnEnabled() {
  if (processAtEnable) static_cast<void>(Process());
}

}  // namespace veltora
