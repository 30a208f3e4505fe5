#pragma once

#include "engine/text/localization/term_source.h"
#include "viewer/layers/layer_model.h"

namespace veltora {

class Button;
class CanvasGroup;
class Label;
class LayoutElement;
class RichLabel;
class ScrollSnap;
class Toggle;

/// A panel with the current layer's name and next and previous buttons, bound to one layer model at a time. The
/// model is enabled only while the panel is shown, so hiding the panel brings back the model's default layer.
class LayerController final : public Component {
 public:
  Ref<LayerModel> defaultModel;
  Ref<CanvasGroup> controllerCanvas;  ///< Faded in and out.
  Ref<Label> layerText;
  std::vector<Ref<RichLabel>> layerLabels;
  Ref<Button> btnNext;  ///< Usable while the model has a next layer; its click is authored to call `ControllerNext`.
  Ref<Button> btnPrevious;

  const Ref<veltora::LayerModel>& LayerModel() const { return currentLayerModel_; }
  /// Releases the bound model on its default layer, enabled, and follows the new one.
  void SetLayerModel(const Ref<veltora::LayerModel>& model);
  bool Visibility() const { return visibility_; }
  void SetVisibility(bool visible);
  void ToggleVisibility() { SetVisibility(!visibility_); }
  void ControllerNext();
  void ControllerPrevious();

  static void Describe(TypeBuilder<LayerController>& type);

 private:
  void OnEnabled() override;
  void Init();
  void OnLayerChanged();
  void RefreshTexts();
  void ShowPanel(bool shown);

  Ref<veltora::LayerModel> currentLayerModel_;
  bool visibility_ = false;
  bool isInit_ = false;
};

class LayerInfoUiItem;

/// Lists, for the current layer, the categories of information that have values on it.
class LayerInfo final : public Component {
 public:
  struct Category {
    struct CategoryKey {
      struct CategoryKeyLayerValue {
        std::string layerName;
        std::string value;

        /// For that layer, with a value that is not blank.
        bool IsLayerValid(std::string_view layer) const;
        static void Describe(TypeBuilder<CategoryKeyLayerValue>& type);
      };

      std::string name;  ///< The parameter that it fills.
      std::vector<CategoryKeyLayerValue> layerValues;

      void SetValue(const std::string& layer, const std::string& value);
      std::optional<std::string> GetValue(std::string_view layer) const;
      bool IsLayerValid(std::string_view layer) const;
      static void Describe(TypeBuilder<CategoryKey>& type);
    };

    std::string name;
    std::string term;  ///< A text with parameters, one for each key.
    Ref<LayerInfoUiItem> prefabOverride;
    std::vector<CategoryKey> categoryKeys;

    std::vector<const CategoryKey*> GetKeysForLayer(std::string_view layer) const;
    CategoryKey* FindKey(std::string_view keyName);
    /// Writes the value of the key of that name on the layer; false, writing nothing, when there is no such key.
    bool SetValue(std::string_view keyName, const std::string& layer, const std::string& value);
    std::optional<std::string> GetValue(std::string_view keyName, std::string_view layer) const;
    static void Describe(TypeBuilder<Category>& type);
  };

  Ref<veltora::LayerModel> targetLayerModel;
  std::vector<Category> categories;
  Ref<LayerInfoUiItem> prefabItem;
  Ref<SceneObject> parent;
  bool disableParentIfEmpty = true;

  /// The shown items are not refreshed. Failures are logged and change nothing.
  void SetValue(const std::string& categoryName, const std::string& keyName, const std::string& layerName,
                const std::string& value);
  std::optional<std::string> GetValue(const std::string& categoryName, const std::string& keyName,
                                      const std::string& layerName);
  void Refresh();

  static void Describe(TypeBuilder<LayerInfo>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  /// The category, after the checks that both table operations make; none after logging the failure.
  Category* Checked(const std::string& categoryName, const std::string& keyName, const std::string& layerName);
  void Clear();

  std::vector<Ref<SceneObject>> instanciatedGO;
};

/// One line of the information panel.
class LayerInfoUiItem final : public Component {
 public:
  Ref<RichLabel> text;
  Ref<Label> scenixText;

  /// Shows the category's term, translated from `languageSource` or else by the localization service, with each
  /// parameter taken from the key of that name on the layer.
  void Bind(const std::string& layerName, const LayerInfo::Category& category, const Ref<TermSource>& languageSource);

  static void Describe(TypeBuilder<LayerInfoUiItem>& type);
};

class LayerLevelsUi;

/// One page per kept layer in a horizontal strip: swiping changes the layer, and the strip opens taller while it is
/// dragged.
class LayerLevels final : public Component {
 public:
  Ref<veltora::LayerModel> layerModel;
  Ref<LayerLevelsUi> itemPrefab;
  Ref<SceneObject> parent;
  std::vector<Ref<LayerLevelsUi>> items;
  Ref<LayoutElement> layoutElement;
  Ref<ScrollSnap> scrollSnap;
  float speed = 1;  ///< Openings and closings a second.

  bool IsOpen() const { return state_; }
  void BeginDrag();
  void EndDrag();

  static void Describe(TypeBuilder<LayerLevels>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLayerChanged();
  void OnPageChanged(int page);
  int Page();
  void SetHeight(float height);
  Routine Animate(float from, float to);
  Routine CloseLater();

  RoutineHandle animation_;
  RoutineHandle pendingClose_;
  bool state_ = false;
};

/// A page of the level strip, on while its layer is the current one.
class LayerLevelsUi final : public Component {
 public:
  Ref<RichLabel> label;
  Ref<Toggle> toggle;

  void Init(const std::string& term, int index, const Ref<veltora::LayerModel>& model);
  int Index() const { return index_; }

  static void Describe(TypeBuilder<LayerLevelsUi>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void Translate();
  void RefreshToggle();

  std::string term_;
  int index_ = 0;
  Ref<veltora::LayerModel> layerModel_;
};

}  // namespace veltora
