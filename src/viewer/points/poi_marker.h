#pragma once

#include "data/variables/variables.h"
#include "kit/values/ranges.h"
#include "viewer/points/poi_overlay.h"

namespace veltora {

/// Keeps an authored interface object on the screen position of a scene point, after all per-frame updates, and
/// fades it in while the point is on screen and in reach.
class PointOfInterestOverlay final : public Component {
 public:
  Ref<SceneObject> targetTransform;
  bool useWorldOffset = false;
  Vec3 offset{0};
  RectOffset screenPixelVisibilityOffset;
  float fadeTime = 0.1f;
  bool raycastTargetVisibility = false;  ///< Hidden while a collider stands between the camera and the point.
  std::uint32_t raycastMask = ~std::uint32_t{0};
  bool checkDistance = false;
  RangeFloat checkRange{0, 10};
  Ref<CanvasGroup> targetCanvasOverlay;
  bool checkIfInParentCanvas = true;  ///< The point must also lie inside the object's parent.
  bool moveTargetCanvasRectTransform = true;
  bool disableTargetGameobject = true;
  EventHook<bool> onChange;  ///< True when showing starts, false once the fade-out has ended.

  bool Visibility() const { return mVisibility; }

  static void Describe(TypeBuilder<PointOfInterestOverlay>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void Show();
  void Hide();

  Ref<Camera> cachedCamera;
  bool mVisibility = false;
  bool isInit = false;
};

/// Labels the parts of models: creates an overlay on every part whose rewritten name is a term that passes the
/// filters, shows or hides them all by a shared boolean, and writes the term of the selected one to a shared text.
class InfoPoiHelperBehaviour final : public Component {
 public:
  /// Rewrites a part's name.
  // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
  struct stringModifier {
    // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
    struct stringModifierReplaceItem {
      std::string mOld;  ///< An empty one replaces nothing.
      std::string mNew;

      std::string Process(const std::string& text) const;
      static void Describe(TypeBuilder<stringModifierReplaceItem>& type);
    };

    std::string prefix;
    std::string suffix;
    std::vector<stringModifierReplaceItem> replaceBy;

    /// The replacements in order, then the prefix and the suffix.
    std::string Process(const std::string& text) const;
    static void Describe(TypeBuilder<stringModifier>& type);
  };

  struct InfoPoiHelperBehaviourItem {
    Ref<SceneObject> target;  ///< Root of the parts.
    bool useRecursive = false;
    Ref<PointOfInterestOverlay2> prefabModel;
    Ref<BooleanVariable> mState;
    Ref<StringVariable> mValue;
    bool filterByLocalization = true;
    std::string regexFilter;  ///< Matched anywhere in the term, unless it anchors itself.
    bool inverseRegFilter = false;
    stringModifier valueModifier;  ///< Part name to term.
    stringModifier nameModifier;   ///< Part name to overlay name.
    stringModifier textModifier;   ///< Part name to overlay text.
    /// The overlays made, in creation order, with their terms.
    std::vector<std::pair<Ref<PointOfInterestOverlay2>, std::string>> mDict;

    /// Creates the overlays; each reports its toggle to `listener`.
    void Init(const std::function<void(bool)>& listener);
    /// Shows or hides every overlay made, as `mState` says.
    void ApplyState() const;
    /// Writes the term of the first overlay, in creation order, whose toggle is on.
    void OnPoiToogleChange(bool on) const;
    static void Describe(TypeBuilder<InfoPoiHelperBehaviourItem>& type);
  };

  std::vector<InfoPoiHelperBehaviourItem> mItems;

  static void Describe(TypeBuilder<InfoPoiHelperBehaviour>& type);

 private:
  void OnEnabled() override;
  void Register();

  /// Items without target, left out of everything.
  std::vector<bool> skipped_;
  bool isInit = false;
};

}  // namespace veltora
