#pragma once

#include "engine/core/asset.h"
#include "engine/scene/component.h"
#include "engine/ui/text/label.h"

namespace veltora {

/// Says which build this is.
class AppInfoSO final : public DataAsset {
 public:
  int major = 0;
  int minor = 0;
  int patch = 0;
  int build = 0;
  std::string buildDate;
  std::string bundleId;

  /// The resource "AppInfo", or none.
  static Ref<AppInfoSO> Info();
  static void Load();

  std::string Version() const { return fmt::format("{}.{}.{}", major, minor, patch); }
  /// At least four digits: 0042. A negative build keeps its sign ahead of them.
  std::string BuildString() const;

  static void Describe(TypeBuilder<AppInfoSO>& type);
};

/// Writes the version on its labels. Without an `AppInfoSO` they keep their text.
class UiAppInfoText final : public Component {
 public:
  Ref<Label> text;
  Ref<RichLabel> tmText;
  bool displayBuildNumber = true;
  bool displayBuildDate = false;

  static void Describe(TypeBuilder<UiAppInfoText>& type);

 private:
  void OnStarted() override;
};

}  // namespace veltora
