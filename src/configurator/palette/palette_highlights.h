#pragma once

#include <map>

#include "data/variables/references.h"
#include "engine/render/assets/material.h"
#include "engine/scene/component.h"
#include "engine/text/localization/term_source.h"

// A palette colour-codes the parts of a model: each palette id has a colour for the legend, a colour for the model and
// a legend term. A binding paints copies of the model's materials in those colours and builds a legend whose toggles
// show or hide each marking; the legend shows only what the current scene layer shows.
namespace veltora {

class Image;
class LabelBase;
class LayerModel;
class Renderer;
class Toggle;
class PaletteHighlightItemUi;

class PaletteHighlightSO final : public DataAsset {
 public:
  struct PaletteData {
    std::string id;
    ColorReference colorUI{kWhite};
    ColorReference colorMaterial{kWhite};
    std::string keyLocation;  ///< The legend's term.

    static void Describe(TypeBuilder<PaletteData>& type);
  };

  Ref<TermSource> sourceLocation;
  std::vector<PaletteData> palette;

  /// Magenta for an id that the palette lacks.
  Color ColorUi(std::string_view id) const;
  /// White for an id that the palette lacks.
  Color ColorMaterial(std::string_view id) const;
  /// "UNKNOWN" for an id that the palette lacks.
  std::string Legend(std::string_view id) const;
  /// A negative alpha keeps the source colour's own.
  void CopyColorUiToMaterial(int index, float alpha);
  void CopyColorMaterialToUi(int index, float alpha);
  bool Has(std::string_view id) const { return Find(id) != nullptr; }

  static void Describe(TypeBuilder<PaletteHighlightSO>& type);

 private:
  const PaletteData* Find(std::string_view id) const;
};

class PaletteHighlightBinding final : public Component {
 public:
  enum class HighlightState { ON, OFF, IGNORE };
  struct PaletteHighlightBindingData {
    std::string id;
    int group = -1;  ///< -1 for none.
    Ref<Material> material;
    Ref<PaletteHighlightItemUi> highlightOverridePrefab;

    static void Describe(TypeBuilder<PaletteHighlightBindingData>& type);
  };
  static constexpr std::string_view prefixMaterial = "COPY_";

  Ref<PaletteHighlightSO> paletteHighlightSO;
  Ref<LayerModel> layerModel;
  Ref<SceneObject> highlightUiParent;
  std::vector<Ref<SceneObject>> targets;
  Ref<PaletteHighlightItemUi> highlightBasePrefab;
  bool highlightDefaultState = true;
  HighlightState highlightStateAfterLayerChange = HighlightState::IGNORE;
  std::vector<PaletteHighlightBindingData> paletteHighlights;

  void UpdateMeshMaterialState(std::string id, bool state);
  void UpdateMeshMaterialStateForGroup(int group, bool state);
  void UpdateMeshMaterialStateForGroupON(int group) { UpdateMeshMaterialStateForGroup(group, true); }
  void UpdateMeshMaterialStateForGroupOFF(int group) { UpdateMeshMaterialStateForGroup(group, false); }
  /// Shows the legend entries whose materials an active renderer uses.
  void UpdateHighlights();
  void RefreshHighlight();
  bool ValidID(int index) const;
  bool ValidID(std::string_view id) const;
  std::vector<Ref<Material>> GetUnusedMaterials();
  void ApplyColorsOnMaterials();
  void ApplyColorsOnPalette();
  /// Drops the entries whose id the palette lacks and adds one for each palette id that has none.
  void CreatePaletteID();
  /// Each renderer once, inactive ones too, target after target.
  std::vector<Ref<Renderer>> TargetRenderers() const;
  const std::vector<Ref<PaletteHighlightItemUi>>& Legend() const { return highlightItemInstancied_; }

  static void Describe(TypeBuilder<PaletteHighlightBinding>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void Init();
  void CreateUi(const PaletteHighlightBindingData& entry);
  const PaletteHighlightBindingData* EntryOf(std::string_view id) const;
  /// What the copy shows: the palette colour while marked, else the authored material's own.
  Color MarkingColor(const PaletteHighlightBindingData& entry, bool state) const;

  std::vector<Ref<PaletteHighlightItemUi>> highlightItemInstancied_;
  bool isInit_ = false;
  std::vector<std::pair<Ref<Material>, std::vector<std::pair<Ref<Renderer>, int>>>> distributionOfMaterials_;
  std::vector<std::pair<Ref<Renderer>, std::vector<Ref<Material>>>> materialsInRenderer_;
  std::map<Ref<Material>, Ref<Material>> materialMatching_;
  std::map<int, std::vector<std::string>> groupsDict_;
};

/// One entry of the legend: the palette colour, the translated legend and a toggle for its marking.
class PaletteHighlightItemUi final : public Component {
 public:
  Ref<Image> icon;
  Ref<LabelBase> label;

  const std::string& ID() const { return id_; }
  int Group() const { return group_; }
  void Init(Ref<PaletteHighlightBinding> binding, int group, std::string id, Ref<PaletteHighlightSO> paletteSO,
            bool state);
  void Refresh();
  void ForceState(bool state);
  void OnValueChanged(bool state);
  const Ref<Toggle>& GetToggle() const { return toggle_; }

  static void Describe(TypeBuilder<PaletteHighlightItemUi>& type);

 private:
  std::string id_;
  int group_ = -1;
  Ref<PaletteHighlightSO> paletteSO_;
  Ref<PaletteHighlightBinding> binding_;
  Ref<Toggle> toggle_;
};

}  // namespace veltora
