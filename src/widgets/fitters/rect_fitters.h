#pragma once

#include "engine/ui/layout/layout.h"

namespace veltora {

class AspectFitter;
class Camera;
class Canvas;
class RoundedImage;

/// Makes its rectangle a straight line between two points, as thick as its height. `content` shows only while the line
/// is longer than `minDisplaySize`.
class UIRectLine final : public RectanglePart {
 public:
  Ref<SceneObject> content;
  float minDisplaySize = 50;
  Vec2 localStartPos{0, 0};  ///< In the parent rectangle's space.
  float localRotation = 0;   ///< Degrees, anticlockwise from the parent's x axis.
  float localDeltaX = 100;   ///< The length.

  /// Screen pixels, on an overlay canvas. The rectangle is updated before it returns.
  void SetLine(Vec2 screenStartPosition, Vec2 screenEndPostion);
  /// Applies the stored line again.
  void SetDirty();

  static void Describe(TypeBuilder<UIRectLine>& type);

 private:
  void OnEnabled() override { m_DelayedSetDirty = true; }
  void OnDisabled() override { MarkLayoutDirty(Owner()); }
  void OnFrame() override;
  void OnRectangleResized() override { SetDirty(); }

  bool m_DelayedSetDirty = false;
};

/// Lays its rectangle exactly over `target`, every frame.
class FitToTargetUi final : public RectanglePart {
 public:
  Ref<Rectangle> target;

  void FitTo();
  static void Describe(TypeBuilder<FitToTargetUi>& type);

 private:
  void OnEnabled() override { FitTo(); }
  void OnLateFrame() override { FitTo(); }
};

/// Asks the layout for what another rectangle's layout element asks.
class CopyLayoutProperty final : public RectanglePart, public LayoutSource {
 public:
  const Ref<Rectangle>& TargetLayout() const { return m_TargetLayout; }
  void SetTargetLayout(Ref<Rectangle> target);
  void SetLayoutDirty();

  LayoutSizes AskedSizes(int axis) override;
  int LayoutPriority() const override;

  static void Describe(TypeBuilder<CopyLayoutProperty>& type);

 private:
  void OnCreated() override;
  void OnFieldsChanged() override { SetTargetLayout(m_TargetLayout); }

  Ref<Rectangle> m_TargetLayout;
  Ref<LayoutSource> itargetLayout_;
};

/// Gives the aspect fitter on its object the screen's shape, each time it is enabled.
class AspectRatioFitterBasedOnScreenSize final : public Component {
 public:
  static void Describe(TypeBuilder<AspectRatioFitterBasedOnScreenSize>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;

  Ref<AspectFitter> aspectRatioFitter_;
};

/// Gives the canvas on its object the first enabled camera that draws its layer, and follows when that changes.
class SetCanvasWorldCam final : public Component {
 public:
  static void Describe(TypeBuilder<SetCanvasWorldCam>& type);

 private:
  void OnStarted() override;
  void OnFrame() override;

  Ref<Canvas> canvas_;
  Ref<Camera> cachedCamera_, previousCamera_;
};

/// Fits a camera's view to its rectangle on an overlay canvas; elsewhere the camera keeps the whole screen.
class UiRectCamSize final : public RectanglePart {
 public:
  Ref<Camera> targetCamera;

  void UpdateCamera();
  /// The rectangle in screen pixels.
  static Rect GetScreenCoordinates(const Rectangle& rectangle);

  static void Describe(TypeBuilder<UiRectCamSize>& type);

 private:
  void OnCreated() override;
  void OnEnabled() override;
  void OnRectangleResized() override;

  Ref<Canvas> rootCanvas_;
};

class VeltoraRoundCapSettingsParent;

/// Rounds the corners of rounded images by the place of its object among its siblings: first, in the middle, last or
/// alone, as in a row of joined buttons.
class VeltoraRoundCapSettings final : public Component {
 public:
  struct Settings {
    enum class Mode { Radius, Corners, OneEdge };
    enum class Edge { Left, Top, Right, Bottom };

    Mode m_Mode = Mode::Radius;  ///< One radius for all corners, one for each, or one for the corners of an edge.
    Edge m_OneEdgeMode = Edge::Left;
    float m_Radius = 10, m_RadiusUL = 10, m_RadiusUR = 10, m_RadiusLL = 10, m_RadiusLR = 10;

    void ApplyTo(RoundedImage& image) const;
    static void Describe(TypeBuilder<Settings>& type);
  };

  std::vector<Ref<RoundedImage>> targets;
  Settings startSettings, middleSettings, endSettings, singleSettings;

  void Process();
  static void Describe(TypeBuilder<VeltoraRoundCapSettings>& type);

 private:
  void OnEnabled() override;
  /// Moved to another row, it follows the changes of that row instead.
  void OnParentChanged() override;
};

/// Tells the rounded caps below it that the row has changed.
class VeltoraRoundCapSettingsParent final : public Component {
 public:
  Signal<> onChangeEvent;
  static void Describe(TypeBuilder<VeltoraRoundCapSettingsParent>& type);

 private:
  void OnChildrenChanged() override { onChangeEvent.Raise(); }
};

}  // namespace veltora
