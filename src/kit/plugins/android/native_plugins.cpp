/*
 * Forwards gallery, share and preview calls to the Java side of the Android plugin. The
 * constructors fetch the Java handles, and each later call reuses them. Instance hands out the
 * object kept in a slot.
 */
#include "kit/plugins/android/native_plugins.h"

#include "engine/core/slots.h"
#include "kit/plugins/android/java_classes.h"

namespace veltora {

QelnAndroidGalleryPlugin::QelnAndroidGalleryPlugin()
    : gridViewActivity_(Java().Class(JavaClasses::kGridViewActivity)),
      fullImageActivity_(Java().Class(JavaClasses::kFullImageActivity)) {}

QelnAndroidGalleryPlugin& QelnAndroidGalleryPlugin::Instance() { return Slot<QelnAndroidGalleryPlugin>(); }

void QelnAndroidGalleryPlugin::ShowGalleryGrid(const std::string& path) {
  gridViewActivity_->Call("ShowGallery", {path});
}

void QelnAndroidGalleryPlugin::ShowGalleryFullImage(const std::string& path, int index) {
  fullImageActivity_->Call("ShowGallery", {path, index});
}

// The calls below go to the object that the Java class returns from `instance`, not to the class
// itself.
QelnAndroidNativePlugin::QelnAndroidNativePlugin()
    : javaPlugin_(RequireJavaObject(Java().Class(JavaClasses::kNativePlugin)->Call("instance"))) {}

QelnAndroidNativePlugin& QelnAndroidNativePlugin::Instance() { return Slot<QelnAndroidNativePlugin>(); }

void QelnAndroidNativePlugin::Share(const std::string& filePath, const std::string& chooser,
                                    const std::string& mimetype) {
  // Java takes the MIME type before the chooser title, the reverse of the parameters here. Both
  // are strings, so the compiler would not notice a swap.
  javaPlugin_->Call("shareFile", {filePath, mimetype, chooser});
}

void QelnAndroidNativePlugin::View(const std::string& filePath, const std::string& chooser,
                                   const std::string& mimetype) {
  javaPlugin_->Call("previewFile", {filePath, mimetype, chooser});
}

}  // namespace veltora
