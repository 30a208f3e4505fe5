#pragma once

/// The names under which the Android host and its plugins must offer their classes.
namespace veltora::JavaClasses {

inline constexpr const char* kHost = "com.veltora.host.VeltoraHost";
inline constexpr const char* kShare = "com.veltora.share.Tessory";
inline constexpr const char* kFileProvider = "com.veltora.share.TessoryFileProvider";
inline constexpr const char* kNativePlugin = "com.qeln.plugin.AndroidNativePlugin";
inline constexpr const char* kRequestDataActivity = "com.qeln.plugin.RequestDataActivity";
inline constexpr const char* kGridViewActivity = "com.qeln.plugin.imagegallery.GridViewActivity";
inline constexpr const char* kFullImageActivity = "com.qeln.plugin.imagegallery.FullImageActivity";
inline constexpr const char* kIntent = "android.content.Intent";

}  // namespace veltora::JavaClasses
