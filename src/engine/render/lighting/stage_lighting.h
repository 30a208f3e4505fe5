#pragma once

#include "engine/render/drawing/stage.h"
#include "engine/render/lighting/environment.h"

namespace veltora {

/// Works out which light reaches each item of a stage, as shader defines and values.
class StageLighting {
 public:
  struct ForItem {
    std::string defines;
    ShaderValues values;  ///< Only where they differ from the shared ones.

    bool operator==(const ForItem&) const = default;
  };

  /// Brings the environment and the shadow map up to date, so no painter may be at work.
  StageLighting(const Stage& stage, const View& view, bool anyItemIsSeen);

  const ShaderValues& Shared() const { return shared_; }
  ForItem Of(const DrawItem& item) const;
  int ShadowCastersDrawn() const { return shadowCastersDrawn_; }

 private:
  void ChooseLights();
  void AddShadow(const View& view);
  void AddFog();
  bool AddLightmap(const DrawItem& item, ForItem& result) const;
  void AddExtraLights(const DrawItem& item, bool lightmapped, ForItem& result) const;
  void AddReflection(const DrawItem& item, ForItem& result) const;

  const Stage& stage_;
  const View view_;
  const Lighting& lighting_;
  std::vector<LightSource> lights_;
  const LightSource* key_ = nullptr;       ///< The brightest directional light.
  const LightSource* shadowed_ = nullptr;  ///< The one light that casts shadows.
  std::string defines_, shadowDefines_, fogDefines_;
  /// Linear fog leaves everything nearer than this as it is; otherwise 0.
  float clearWithin_ = 0;
  ShaderValues shared_;
  int shadowCastersDrawn_ = 0;
};

}  // namespace veltora
