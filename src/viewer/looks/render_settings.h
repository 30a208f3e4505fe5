#pragma once

#include "data/variables/references.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/light.h"
#include "kit/values/ranges.h"

namespace veltora {

/// What the camera-mask and shadow-type switches share: one value of a setting while a boolean is true, another
/// while it is false, either taken from the setting at first use. The last value stays when it is disabled.
template <class T>
class BooleanSettingSwitch : public Component {
 protected:
  struct Parts {
    bool& copyOn;
    T& on;
    bool& copyOff;
    T& off;
    BooleanReference& state;
  };
  virtual Parts Fields() = 0;
  /// None without the camera or light on its object.
  virtual T* Setting() = 0;

  void Write(bool value) {
    Parts parts = Fields();
    if (value == parts.state.Value()) return;
    parts.state.SetValue(value);
    if (!parts.state.HasValidVariable()) Refresh();
  }

 private:
  void OnEnabled() override {
    Listen(Fields().state, &BooleanSettingSwitch::Refresh);
    Refresh();
  }
  void Refresh() {
    Parts parts = Fields();
    T* setting = Setting();
    if (!std::exchange(isInit_, true) && setting) {
      if (parts.copyOn) parts.on = *setting;
      if (parts.copyOff) parts.off = *setting;
    }
    if (setting) *setting = parts.state.Value() ? parts.on : parts.off;
  }

  bool isInit_ = false;
};

/// Gives the camera on its object one culling mask while its boolean is true and another while it is false.
class ChangeCameraCullingMask final : public BooleanSettingSwitch<int> {
 public:
  bool copyCurrentCameraLayerForOnState = true;
  int onCameraLayer = 0;
  bool copyCurrentCameraLayerForOffState = false;
  int offCameraLayer = 0;
  BooleanReference mVisibility{false};

  bool Visibility() const { return mVisibility; }
  void SetVisibility(bool visible) { Write(visible); }

  static void Describe(TypeBuilder<ChangeCameraCullingMask>& type);

 private:
  Parts Fields() override {
    return {copyCurrentCameraLayerForOnState, onCameraLayer, copyCurrentCameraLayerForOffState, offCameraLayer,
            mVisibility};
  }
  int* Setting() override;
};

/// The same for the shadows of the light on its object.
class ChangeLightShadowType final : public BooleanSettingSwitch<LightShadows> {
 public:
  bool copyCurrentShadowTypeForOnState = true;
  LightShadows onShadowType = LightShadows::None;
  bool copyCurrentShadowTypeForOffState = false;
  LightShadows offShadowType = LightShadows::None;
  BooleanReference mState{false};

  bool State() const { return mState; }
  void SetState(bool on) { Write(on); }

  static void Describe(TypeBuilder<ChangeLightShadowType>& type);

 private:
  Parts Fields() override {
    return {copyCurrentShadowTypeForOnState, onShadowType, copyCurrentShadowTypeForOffState, offShadowType, mState};
  }
  LightShadows* Setting() override;
};

/// Switches fog on or off while it is enabled.
class ChangeFogSettings final : public Component {
 public:
  bool fogState = false;

  static void Describe(TypeBuilder<ChangeFogSettings>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;

  bool previousState_ = false;
};

/// Sets the shadow distance while it is enabled: a constant, or by the height of its object.
class SetShadowDistance final : public Component {
 public:
  enum class ProcessingType { Constant, StepHeight };
  struct ShadowDistanceStep {
    float stepDistance = 0;  ///< From this height on.
    float shadowDistance = 0;
    static void Describe(TypeBuilder<ShadowDistanceStep>& type);
  };

  ProcessingType processType = ProcessingType::Constant;
  float defaultDistance = 0;
  std::vector<ShadowDistanceStep> stepList;
  float updatePeriod = 0.25f;  ///< Seconds between looks at the height.

  float CurrentDistance() const { return Owner().Position().y; }

  static void Describe(TypeBuilder<SetShadowDistance>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void SetShadow();

  bool isInit_ = false;
  float oldDistance_ = 0;
};

/// Sets the shadow distance for the camera that sees its object and the quality level in use, a few times a second.
class ShadowCamDistance final : public Component {
 public:
  struct ShadowCamDistanceItemQuality {
    int quality = 0;
    float distance = 0;
    void Apply() const;
    static void Describe(TypeBuilder<ShadowCamDistanceItemQuality>& type);
  };
  struct ShadowCamDistanceItem {
    Ref<Camera> m_Camera;
    std::vector<ShadowCamDistanceItemQuality> quality;
    static void Describe(TypeBuilder<ShadowCamDistanceItem>& type);
  };

  std::vector<ShadowCamDistanceItem> cameraSettings;
  std::vector<ShadowCamDistanceItemQuality> defaultSettings;  ///< For a camera that has no entry.
  float updateFrequency = 10;                                 ///< Times a second.

  void Process();
  /// The entry for the quality level nearest the current one; the earlier of two as near.
  static const ShadowCamDistanceItemQuality* GetClosestDistanceItemQuality(
      const std::vector<ShadowCamDistanceItemQuality>& list);

  static void Describe(TypeBuilder<ShadowCamDistance>& type);

 private:
  void OnEnabled() override;
  Routine Update();

  Ref<Camera> cachedCamera_;
};

/// Sets the shadow distance every frame from the camera's distance to a rectangle round `targetTransform`.
class TargetShadowDistance final : public Component {
 public:
  Ref<SceneObject> targetTransform;
  Vec2 planeSize{0, 0};  ///< Half extents along the target's x and z.
  RangeFloat distanceRange{5, 100};
  RangeFloat shadowRange{20, 150};

  Vec3 GetClosestPoint(Vec3 point) const;

  static void Describe(TypeBuilder<TargetShadowDistance>& type);

 private:
  void OnLateFrame() override;

  Ref<Camera> cachedCamera_;
};

/// Has reflection probes taken again: when enabled, on a timer and when disabled.
class UpdateReflectionProbes final : public Component {
 public:
  bool repeatUpdate = true;
  bool updateOnEnable = true;
  bool updateOnDisable = true;
  float startTime = 0.5f;
  float repeatTime = 0.5f;
  std::vector<Ref<ReflectionProbe>> probes;
  bool useCoroutine = false;  ///< One probe at a time.
  float delayBetweenProbeUpdating = 0.1f;

  void UpdateProbes();

  static void Describe(TypeBuilder<UpdateReflectionProbes>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  Routine OneAtATime();

  RoutineHandle updating_;
};

/// Sets the frame rate that the application aims at.
class TargetFPS final : public Component {
 public:
  int targetFps = 60;

  static void Describe(TypeBuilder<TargetFPS>& type);

 private:
  void OnEnabled() override;
};

}  // namespace veltora
