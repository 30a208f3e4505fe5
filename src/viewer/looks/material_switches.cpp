/*
 * Changes how renderers look at run time: by putting other materials in their slots, by writing
 * properties of the materials they have, or by moving those materials in the drawing order. Slot
 * changes follow one path: take the renderer's material list into a local vector, edit it, then
 * assign it back. The two list choosers keep an index, step it through a shared helper and report
 * each choice through events. The components that undo their work on disable rely on a value
 * recorded before their first write, except the name-based swap, which finds its way back by
 * material name. The last part translates shader property names through two fixed tables.
 */
#include "viewer/looks/material_switches.h"

#include <set>

#include "engine/core/type_builder.h"
#include "engine/system/platform.h"

namespace veltora {
namespace {

/// The index that stepping from `current` among `count` choices gives, if any.
std::optional<int> Stepped(int current, int count, int step, bool loop) {
  // With 3 choices, a step of 1 from 2 gives 3, which is outside, so looping returns 0. A step of
  // -1 from the unset index -1 gives -2, and looping returns 2.
  const int next = current + step;
  if (next >= 0 && next < count) return next;
  // An empty list has to be refused even when looping, or the line below would hand out 0 or -1 as
  // an index.
  if (!loop || count == 0) return std::nullopt;
  return step > 0 ? 0 : count - 1;
}

// The authored renderer wins, and the component's own object is searched only when there is none.
// The result can still be null, after an error in the log, so callers have to test it.
Ref<Renderer> RendererOrOwn(const Component& component, const Ref<Renderer>& authored) {
  if (authored) return authored;
  const Ref<Renderer> own = component.Get<Renderer>();
  if (!own) LogError("[{}] Renderer component not found", component.Name());
  return own;
}

}  // namespace

void ChangeMaterial::ChangeMaterialItem::Describe(TypeBuilder<ChangeMaterialItem>& type) {
  type.Fields(FIELD(materialName), FIELD(mat));
}

void ChangeMaterial::Describe(TypeBuilder<ChangeMaterial>& type) {
  type.Fields(FIELD(targetRenderer), FIELD(rendererMaterialId), FIELD(updateDynamicGiMaterial),
              FIELD(reflectionProbeList), FIELD(setDefaultMaterial), FIELD(onMaterialChange), FIELD(onMaterialChangeID),
              FIELD(mList), FIELD(materialList));
  type.Properties(PROPERTY(materialValue));
  type.Operations(OPERATION(SetMaterialValue), OPERATION(Next), OPERATION(Previous), OPERATION(NextLoop),
                  OPERATION(PreviousLoop), OPERATION(SetFromList));
}

void ChangeMaterial::OnEnabled() { Init(); }

// The flag is set before the work, so the body runs once even if a listener of the default choice
// leads back here. Later enables therefore leave the last choice alone. Without a renderer the
// default isn't applied, and no event is raised for it.
void ChangeMaterial::Init() {
  if (std::exchange(isInit_, true)) return;
  targetRenderer = RendererOrOwn(*this, targetRenderer);
  if (targetRenderer && setDefaultMaterial >= 0) SetmaterialValue(setDefaultMaterial);
}

// The index is stored before anything else, so listeners that read `materialValue` already see the
// new choice. Without a renderer, or with a slot out of range, the choice still counts: the probes
// are rendered and the events are raised. Choosing the current index again repeats all of it.
void ChangeMaterial::SetmaterialValue(int index) {
  if (index < 0 || index >= static_cast<int>(materialList.size())) return;
  mId_ = index;
  const ChangeMaterialItem& item = materialList[index];
  if (targetRenderer) {
    // This vector is a local copy. The renderer gets the new material only when the whole list is
    // assigned back to `sharedMaterials`.
    std::vector<Ref<Material>> materials = targetRenderer->OwnMaterials();
    if (rendererMaterialId >= 0 && rendererMaterialId < static_cast<int>(materials.size())) {
      materials[rendererMaterialId] = item.mat;
      targetRenderer->sharedMaterials = materials;
    } else {
      LogWarning("[{}] Material slot {} out of range", Name(), rendererMaterialId);
    }
    if (updateDynamicGiMaterial && item.mat) targetRenderer->dynamicEmission = item.mat->GetColor("_EmissionColor");
  }
  // The probes come after the slot has changed, so that they are rendered with the new material in
  // place.
  for (const Ref<ReflectionProbe>& probe : reflectionProbeList) {
    if (probe) probe->RenderProbe();
  }
  // The name is passed as a copy because `item` refers into `materialList`, which a listener may
  // rebuild, for example through `SetFromList`. Nothing below may read `item` any more.
  onMaterialChange.Raise(std::string(item.materialName));
  // A listener that chose another material has reported that one in full: this index would contradict it.
  if (mId_ != index) return;
  onMaterialChangeID.Raise(index);
}

// Before any choice the index is -1, so the first step lands on entry 0. At the last entry it
// either wraps to 0 or, without `loop`, does nothing and raises no event.
void ChangeMaterial::Next(bool loop) {
  if (const auto next = Stepped(mId_, static_cast<int>(materialList.size()), 1, loop)) SetmaterialValue(*next);
}

// From entry 0, and also from the unset index -1, looping goes to the last entry; without `loop`
// nothing happens.
void ChangeMaterial::Previous(bool loop) {
  if (const auto next = Stepped(mId_, static_cast<int>(materialList.size()), -1, loop)) SetmaterialValue(*next);
}

// Null materials keep their place under an empty name, so an index means the same entry in both
// lists. The current index and the renderer are left as they are, even if the new list is shorter.
void ChangeMaterial::SetFromList() {
  materialList.clear();
  for (const Ref<Material>& material : mList) materialList.push_back({material ? material->name : "", material});
}

// ---------------------------------------------------------------------------------------------------------------------

void ChangeEmissive::ChangeEmissiveItem::Describe(TypeBuilder<ChangeEmissiveItem>& type) {
  type.Fields(FIELD(name), FIELD(color));
}

void ChangeEmissive::Describe(TypeBuilder<ChangeEmissive>& type) {
  type.Fields(FIELD(targetRenderer), FIELD(rendererMaterialId), FIELD(emissiveMaterialPropertyName),
              FIELD(updateDynamicGiEmissive), FIELD(onEmissiveChange), FIELD(emissiveList));
  type.Properties(PROPERTY(CurrentValue));
  type.Operations(OPERATION(Next), OPERATION(Previous), OPERATION(NextLoop), OPERATION(PreviousLoop));
}

// Stores the renderer it finds, so later enables don't search again. Enabling applies no colour;
// that waits for `SetCurrentValue`.
void ChangeEmissive::OnEnabled() { targetRenderer = RendererOrOwn(*this, targetRenderer); }

// The colour goes to one of two places: the renderer's `dynamicEmission`, with the materials
// untouched, or the named property of the material in the chosen slot. Without a renderer the
// index is still stored and the event still raised.
void ChangeEmissive::SetCurrentValue(int index) {
  if (index < 0 || index >= static_cast<int>(emissiveList.size())) return;
  changeId_ = index;
  const ChangeEmissiveItem& item = emissiveList[index];
  if (targetRenderer && updateDynamicGiEmissive) {
    targetRenderer->dynamicEmission = item.color;
  } else if (targetRenderer) {
    std::vector<Ref<Material>> materials = targetRenderer->OwnMaterials();
    // The slot may exist and yet hold no material. That case has to be caught before `SetColor`
    // and ends in the same warning as a slot out of range.
    if (rendererMaterialId >= 0 && rendererMaterialId < static_cast<int>(materials.size()) &&
        materials[rendererMaterialId]) {
      materials[rendererMaterialId]->SetColor(emissiveMaterialPropertyName, item.color);
      targetRenderer->sharedMaterials = materials;
    } else {
      LogWarning("[{}] Material slot {} out of range", Name(), rendererMaterialId);
    }
  }
  onEmissiveChange.Raise(item.name);
}

void ChangeEmissive::Next(bool loop) {
  if (const auto next = Stepped(changeId_, static_cast<int>(emissiveList.size()), 1, loop)) SetCurrentValue(*next);
}

void ChangeEmissive::Previous(bool loop) {
  if (const auto next = Stepped(changeId_, static_cast<int>(emissiveList.size()), -1, loop)) SetCurrentValue(*next);
}

// ---------------------------------------------------------------------------------------------------------------------

void MaterialSetSwitcher::Describe(TypeBuilder<MaterialSetSwitcher>& type) {
  type.Fields(FIELD(autoSetFromRenderer), FIELD(materialId), FIELD(useSharedMaterial), FIELD(mTargetMaterial),
              FIELD(mValue), FIELD(materialSet));
  type.Properties(PROPERTY(Value));
  type.Operations(OPERATION(Next), OPERATION(Previous));
}

// Runs once, from the first enable or from an earlier `SetValue` that reaches `Refresh`. If the
// renderer or the slot can't be found, an authored `mTargetMaterial` stays in use.
void MaterialSetSwitcher::Init() {
  if (std::exchange(isInit_, true)) return;
  if (autoSetFromRenderer) {
    const Ref<Renderer> renderer = Get<Renderer>();
    if (!renderer) {
      LogError("[MaterialSetSwitcher] : not renderer set for : {}", Name());
    } else if (materialId < 0 || materialId >= static_cast<int>(renderer->sharedMaterials.size())) {
      LogError("[MaterialSetSwitcher] : wrong material ID for : {}", Name());
    } else {
      // The choice decides how far a change reaches: an entry of `sharedMaterials` may be used by
      // other renderers as well, while `OwnMaterials` gives this renderer's own.
      mTargetMaterial =
          useSharedMaterial ? renderer->sharedMaterials[materialId] : renderer->OwnMaterials()[materialId];
    }
  }
  // The copy has to be taken before `Refresh` first overwrites the properties, because it is what
  // `OnDisabled` writes back.
  if (mTargetMaterial) mDefaultMaterial_ = mTargetMaterial->Copy();
}

// Calls `Init` itself, so the original properties are saved whichever caller comes first. A
// missing or empty set, or a null entry, leaves the material as it is.
void MaterialSetSwitcher::Refresh() {
  Init();
  if (!mTargetMaterial || !materialSet || materialSet->Count() == 0) return;
  // The value is clamped again here because a variable behind `mValue` can be changed without
  // passing through `SetValue`. In a set of 3, a value of 7 shows entry 2 and -1 shows entry 0.
  // The count was tested above, so the upper bound is at least 0.
  const Ref<Material>& look = materialSet->Items[Clamp(Value(), 0, materialSet->Count() - 1)];
  if (look) mTargetMaterial->CopyPropertiesFrom(*look);
}

// A missing or empty set turns every value into 0. In a set of 4, `Next` at 3 asks for 4, gets 3
// and writes nothing.
void MaterialSetSwitcher::SetValue(int value) {
  const int count = materialSet ? materialSet->Count() : 0;
  value = count == 0 ? 0 : Clamp(value, 0, count - 1);
  if (value != Value()) mValue.SetValue(value);
  // With a variable behind `mValue`, the refresh is left to the listener registered in
  // `OnEnabled`. A plain value has no such variable, so the look is applied directly.
  if (!mValue.HasValidVariable()) Refresh();
}

// `Init` goes first, so that the original properties are saved before a change can arrive. The
// closing `Refresh` applies the value held now, which may have changed while this was disabled.
void MaterialSetSwitcher::OnEnabled() {
  Init();
  Listen(mValue, &MaterialSetSwitcher::Refresh);
  Refresh();
}

// Only properties are copied back; the material object stays the same, so the next enable can go
// on with it and with the same saved copy.
void MaterialSetSwitcher::OnDisabled() {
  if (mTargetMaterial && mDefaultMaterial_) mTargetMaterial->CopyPropertiesFrom(*mDefaultMaterial_);
}

void MaterialSetSwitcher::OnDestroyed() { mDefaultMaterial_ = nullptr; }

// ---------------------------------------------------------------------------------------------------------------------

void SwapMaterial::SwapMaterialItem::Describe(TypeBuilder<SwapMaterialItem>& type) {
  type.Fields(FIELD(startName), FIELD(normalMaterial), FIELD(swappedMaterial));
}

void SwapMaterial::Describe(TypeBuilder<SwapMaterial>& type) {
  type.Fields(FIELD(target), FIELD(swapList), FIELD(setOnEnableOrDisable));
  type.Operations(OPERATION(SetShaders));
}

void SwapMaterial::OnEnabled() {
  if (setOnEnableOrDisable) SetShaders(true);
}

void SwapMaterial::OnDisabled() {
  if (setOnEnableOrDisable) SetShaders(false);
}

// Keeps no record of what it replaced: both directions look at the names of the materials now in
// the slots. For the way back to work, the name of a `swappedMaterial` must therefore begin with
// its entry's `startName` too.
void SwapMaterial::SetShaders(bool swapped) {
  if (!target) return;
  for (const Ref<Renderer>& renderer : target->GetAllInChildren<Renderer>()) {
    std::vector<Ref<Material>> materials = renderer->OwnMaterials();
    bool matched = false;
    for (Ref<Material>& slot : materials) {
      if (!slot) continue;
      // The first matching entry wins, so a longer prefix has to stand before a shorter one. With
      // "Glass" listed ahead of "GlassDark", a material called "GlassDark 2" takes the "Glass"
      // entry. An empty `startName` matches every material.
      const auto entry = std::ranges::find_if(
          swapList, [&](const SwapMaterialItem& item) { return slot->name.starts_with(item.startName); });
      if (entry == swapList.end()) continue;
      // `slot` is a reference into the local list, so this edits the list and not yet the
      // renderer. An entry without a material for this direction empties the slot, and later calls
      // pass over it.
      slot = swapped ? entry->swappedMaterial : entry->normalMaterial;
      matched = true;
    }
    // Renderers without a match don't have their list assigned again.
    if (matched) renderer->sharedMaterials = materials;
  }
}

// ---------------------------------------------------------------------------------------------------------------------

void OffsetRenderQueue::Describe(TypeBuilder<OffsetRenderQueue>& type) { type.Fields(FIELD(offset)); }

// Records each material's queue before moving it: with an offset of 10, a material at 2000 goes to
// 2010 and returns to 2000 on disable. The records of the previous enable are dropped first.
void OffsetRenderQueue::OnEnabled() {
  defaultQueue_.clear();
  const Ref<Renderer> renderer = Get<Renderer>();
  if (!renderer) return;
  for (const Ref<Material>& material : renderer->OwnMaterials()) {
    if (!material) continue;
    defaultQueue_[material] = material->RenderQueue();
    // An offset near the ends of the integers stops at them.
    material->SetRenderQueue(ToInt(static_cast<double>(material->RenderQueue()) + offset));
  }
}

void OffsetRenderQueue::OnDisabled() {
  const Ref<Renderer> renderer = Get<Renderer>();
  if (!renderer) return;
  for (const Ref<Material>& material : renderer->OwnMaterials()) {
    // Restores only materials recorded at the enable, so one that was put in the renderer since
    // then keeps its queue. Null slots were never recorded and fail the lookup as well.
    if (const auto recorded = defaultQueue_.find(material); recorded != defaultQueue_.end()) {
      material->SetRenderQueue(recorded->second);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------------

void AndroidAdjustShader::Describe(TypeBuilder<AndroidAdjustShader>& type) {
  type.Fields(FIELD(target), FIELD_AS("_limit", limit_), FIELD_AS("_multiplyFactor", multiplyFactor_),
              FIELD_AS("_addFactor", addFactor_), FIELD(adjustCurve));
  type.Properties(PROPERTY(Limit), PROPERTY(MultiplyFactor), PROPERTY(AddFactor));
  type.Operations(OPERATION(ApplyValues), OPERATION(ResetValues));
}

// Collects the materials once. On other platforms the list stays empty, which turns `ApplyValues`
// and `ResetValues` into loops over nothing.
void AndroidAdjustShader::Init() {
  if (std::exchange(isInit_, true)) return;
  if (CurrentPlatform() != Platform::Android) return LogInfo("[AndroidAdjustShader] Not a runtime android platform");
  std::set<Ref<Material>> seen;
  if (target) {
    for (const Ref<Renderer>& renderer : target->GetAllInChildren<Renderer>()) {
      for (const Ref<Material>& material : renderer->sharedMaterials) {
        // Several renderers can share a material; the set makes sure it is recorded only once.
        if (!material || !seen.insert(material).second) continue;
        AndroidAdjustShaderItem& item = materialList_.emplace_back();
        item.material = material;
        item.canBeModify = material->ShaderName() == "Standard";
        // Materials with another shader stay in the list, and so in the logged count, but their
        // properties are neither read nor written.
        if (!item.canBeModify) continue;
        item.propertyName1 = "_Metallic";
        item.defaultValue1 = material->GetFloat("_Metallic");
        item.propertyName2 = "_Glossiness";
        item.defaultValue2 = material->GetFloat("_Glossiness");
      }
    }
  }
  LogInfo("[AndroidAdjustShader] done, find materials : {}", materialList_.size());
}

// Starts from the recorded values, not the current ones, so repeated calls don't add up. With a
// recorded metallic of 0.8, a glossiness of 0.6 and a curve that gives 0.5 at 0.8, the result is
// 0.3 each time.
void AndroidAdjustShader::ApplyValues() {
  for (const AndroidAdjustShaderItem& item : materialList_) {
    if (item.canBeModify && item.material) {
      item.material->SetFloat("_Glossiness", adjustCurve.Evaluate(item.defaultValue1) * item.defaultValue2);
    }
  }
}

void AndroidAdjustShader::ResetValues() {
  for (const AndroidAdjustShaderItem& item : materialList_) {
    if (item.canBeModify && item.material) item.material->SetFloat("_Glossiness", item.defaultValue2);
  }
}

// The defaults have to be read before the first write to the glossiness, or `ResetValues` would
// restore an adjusted value.
void AndroidAdjustShader::OnEnabled() {
  Init();
  ApplyValues();
}

void AndroidAdjustShader::OnDisabled() { ResetValues(); }

void AndroidAdjustShader::Restep(float& stored, float value) {
  if (stored == value) return;
  stored = value;
  ApplyValues();
}

void AndroidAdjustShader::SetLimit(float value) { Restep(limit_, value); }
void AndroidAdjustShader::SetMultiplyFactor(float value) { Restep(multiplyFactor_, value); }
void AndroidAdjustShader::SetAddFactor(float value) { Restep(addFactor_, value); }

// ---------------------------------------------------------------------------------------------------------------------

namespace {

using RemapTable = std::map<std::string, std::string, std::less<>>;

// Built at the first call and then shared by every later one. Both pipelines read this table, so a
// changed row changes both.
const RemapTable& LitTable() {
  static const RemapTable table{{"_MainTex", "_BaseColorMap"},
                                {"_Color", "_BaseColor"},
                                {"_BumpMap", "_NormalMap"},
                                {"_EmissionMap", "_EmissiveColorMap"},
                                {"_EmissionColor", "_EmissiveColor"}};
  return table;
}

// Differs from the lit table only in the targets of `_MainTex` and `_Color`.
const RemapTable& UnlitTable() {
  static const RemapTable table{{"_MainTex", "_UnlitColorMap"},
                                {"_Color", "_UnlitColor"},
                                {"_BumpMap", "_NormalMap"},
                                {"_EmissionMap", "_EmissiveColorMap"},
                                {"_EmissionColor", "_EmissiveColor"}};
  return table;
}

// Only a whole key matches: `_MainTex` is translated, while `_MainTex_ST` comes back unchanged.
std::string Remapped(const RemapTable& table, const std::string& key) {
  const auto found = table.find(key);
  return found == table.end() ? key : found->second;
}

// The shader name has to match exactly, such as "HighEnd/Lit" for the pipeline "HighEnd". With a
// longer name, or that of another pipeline, the key comes back as it was.
std::string RemappedFor(const std::string& key, const std::string& shaderName, std::string_view pipeline) {
  if (shaderName == fmt::format("{}/Lit", pipeline)) return Remapped(LitTable(), key);
  if (shaderName == fmt::format("{}/Unlit", pipeline)) return Remapped(UnlitTable(), key);
  return key;
}

}  // namespace

std::string HighEndShaderKeyRemap::RemapStd2HighEndLit(const std::string& key) { return Remapped(LitTable(), key); }
std::string HighEndShaderKeyRemap::RemapStd2HighEndUnlit(const std::string& key) { return Remapped(UnlitTable(), key); }
std::string HighEndShaderKeyRemap::RemapStd2HighEnd(const std::string& key, const std::string& shaderName) {
  return RemappedFor(key, shaderName, "HighEnd");
}
std::string PortableShaderKeyRemap::RemapStd2PortableLit(const std::string& key) { return Remapped(LitTable(), key); }
std::string PortableShaderKeyRemap::RemapStd2PortableUnlit(const std::string& key) {
  return Remapped(UnlitTable(), key);
}
std::string PortableShaderKeyRemap::RemapStd2Portable(const std::string& key, const std::string& shaderName) {
  return RemappedFor(key, shaderName, "Portable");
}

}  // namespace veltora
