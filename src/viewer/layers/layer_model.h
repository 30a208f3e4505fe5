#pragma once

#include "data/variables/variables.h"
#include "engine/scene/component.h"

namespace veltora {

class LayerController;

/// An ordered list of named layers of a scene (floors, levels, build-up stages) and the current one, which switches
/// its targets.
///
/// Two index spaces meet here. A raw index addresses `layerNames` and the bits of the masks (bit r mod 64). The kept
/// layers are those whose bit is set in `layerActiveStateMask`; `Value`, `Count`, `defaultLayer` and the shared
/// variable count only those, and -1 stands for the last of them. A model without kept layers switches nothing.
class LayerModel final : public Component {
 public:
  /// One object switched by the layers.
  struct LayerModelItem {
    Ref<SceneObject> target;
    std::string group = "default";  ///< For authors only.
    /// Switches the interactability of the object's control, when it has one, in place of its active state.
    bool setUiInteractable = false;
    std::uint64_t visibilityMask = 0;  ///< Bit r mod 64 set: shown on raw layer r.

    void Process(int rawIndex) const;
    static void Describe(TypeBuilder<LayerModelItem>& type);
  };

  /// When enabled, binds itself to the first layer picker of the loaded scenes, which then shows and drives it.
  bool autoSearchControllerOnEnable = false;
  int defaultLayer = -1;  ///< Shown at start and restored when disabled.
  bool useVariableValueAtStart = false;
  bool restoreDefaultOnDisable = true;
  std::vector<std::string> layerNames;
  std::uint64_t layerActiveStateMask = ~std::uint64_t{0};
  bool useTranslation = false;  ///< The names are localization terms, for those who show them.
  bool isLooping = false;
  std::vector<LayerModelItem> layers;
  Ref<IntVariable> layerVariable;  ///< When set, holds the current kept index for everyone who shares it.

  /// Raised after a layer has been applied, with `Value` and the targets already up to date.
  Signal<> onLayerChanged;

  /// The current kept index, or -1 for the last one.
  int Value();
  /// Clamps into [-1, Count - 1], then applies and announces the layer before it returns, unless nothing changed.
  void SetValue(int value);
  int Count();
  /// The name of the kept layer at `Value`; empty without kept layers.
  std::string LayerName();
  std::vector<std::string> FilteredLayerName();
  void Next();
  void Previous();
  bool HasNext();
  bool HasPrevious();
  void Init();
  /// Shows the raw layer on every target, leaving the current index alone: an authoring aid.
  void ShowDebug(int rawIndex);
  /// Unless a search is under way already. A picker found earlier is bound at once, a new one a frame later.
  void StartSearchController();

  static void Describe(TypeBuilder<LayerModel>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLayerVariableChanged();
  /// `index` with -1 read as the last kept index, clamped to the kept range; -1 when there is none.
  int Resolved(int index);
  void ProcessLayerChange();
  void RawProcessLayerChange(int rawIndex);
  Routine SearchController();

  std::vector<int> layerNamesRemap_;
  int currentLayer_ = -1;
  int savedLayer_ = -1;
  bool isInit_ = false;
  Ref<LayerController> layerController_;
  RoutineHandle search_;
};

}  // namespace veltora
