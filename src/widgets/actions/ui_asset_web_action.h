#pragma once

#include <memory>

#include "data/variables/references.h"
#include "engine/core/event_hook.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"
#include "engine/ui/events/pointer_events.h"

namespace veltora {

class Circle;
class DownloadCacheFactory;
class DownloadCacheItem;
class Image;
class Slider;

/// Keeps a document from the web in the download cache under the tag "WEBASSET", downloading or revalidating it at the
/// chosen moments with a progress display. A click hands a copy of what the cache holds, in the temporary folder until
/// the next start, to `linkAction`; without a copy it hands `defaultLocalPath` to `linkDefaultAction`, or, without that
/// either, shows a dialog without buttons that the scene closes. A click never waits for a running download.
///
/// The copy is named after the last segment of the address, less query and fragment, when that is a plain file name;
/// an address whose last segment could name another folder or none takes the fallback instead.
class UiAssetWebAction final : public Component, public ClickHandler, public SubmitHandler {
 public:
  enum class DownloadEventAllowed { NONE = 1, ON_ENABLE = 2, APP_START = 3, SCRIPTING = 4, ON_APP_PAUSE_RESUME = 5 };
  static constexpr char DL_TAG[] = "WEBASSET";

  Ref<DownloadCacheFactory> cacheFactory;
  StringReference url;
  DownloadEventAllowed downloadEventAllowed = DownloadEventAllowed::NONE;
  std::string defaultLocalPath;  ///< In the read-only data folder.
  EventHook<std::string> linkDefaultAction;
  EventHook<std::string> linkAction;
  EventHook<bool> dowloadState;        ///< True when a download starts, false when it ends.
  LocalizedString title, description;  ///< Shown as they are stored, untranslated.
  Ref<SceneObject> loadingNode;
  Ref<Image> imageLoading;
  Ref<Circle> circleLoading;
  Ref<Slider> sliderLoading;
  // Content may set these; downloads are made without credentials.
  bool useCredentials = false;
  std::string user, password;
  bool useStreamingAssetAsDefault = false;

  /// Starts a download now, unless one is running.
  void Download();
  /// `Download`, for the `SCRIPTING` setting only.
  void NewDownload();
  bool IsDownloading() const { return static_cast<bool>(running_); }
  /// Shows a fraction on the progress controls that are set.
  void SetProgress(float progress);

  /// The file name that a copy of the document at `address` takes; nothing when it has no safe one.
  static std::optional<std::string> LocalFileNameOf(std::string_view address);

  void OnClick(const PointerEvent& event) override;
  void OnSubmit() override;

  static void Describe(TypeBuilder<UiAssetWebAction>& type);

 private:
  void OnEnabled() override;
  void OnStarted() override;
  void OnPause(bool paused) override;

  void Finished(bool success);
  Routine Open();

  std::shared_ptr<DownloadCacheItem> running_;
  bool starting_ = false;
};

/// Downloads every loaded `UiAssetWebAction`, active or not, when enabled and when the application resumes.
class UiAssetWebActionPreloader final : public Component {
 public:
  static void Describe(TypeBuilder<UiAssetWebActionPreloader>& type);

 private:
  void OnEnabled() override { PreloadAll(); }
  void OnPause(bool paused) override {
    if (!paused) PreloadAll();
  }
  void PreloadAll();
};

}  // namespace veltora
