/*
 * Answers document requests on Android. Showing and sharing go through the one Tessory instance,
 * which is reset first so that nothing from an earlier request carries over. RequestDocument
 * instead clears a folder, starts a Java activity to fill it, waits a few frames and lists what
 * the folder then holds. Results go back through the callbacks.
 */
#include "kit/plugins/android/document_android_plugin.h"

#include "engine/system/folders.h"
#include "engine/system/java_bridge.h"
#include "engine/system/platform.h"
#include "kit/plugins/android/java_classes.h"
#include "kit/plugins/android/tessory.h"

namespace veltora {
namespace {

/// Frames stand still while the picker is up; these few let it come up.
constexpr int kFramesForPicker = 3;

// Kept in a slot, so that asking for the folder name and starting the picker use the same class
// handle.
struct RequestDataActivityClass {
  JavaHandle handle = Java().Class(JavaClasses::kRequestDataActivity);
};

// The wildcard matches any MIME type.
std::string TypeOrAny(const std::string& uti) { return uti.empty() ? "*/*" : uti; }

// The arguments are taken by value, because references could dangle once the coroutine is
// suspended.
Routine PickFilesInto(Path folder, std::string mimeType) {
  LogInfo("RequestDocument current folder is : {}", folder.string());
  // Must come before the picker starts: later it would delete the new files, and without it
  // earlier picks would be listed again.
  RemoveFolder(folder);
  const JavaValue action = Java().Class(JavaClasses::kIntent)->Field("ACTION_PICK");
  Slot<RequestDataActivityClass>().handle->Call("RequestSharedFile", {action, mimeType});
  for (int frame = 0; frame < kFramesForPicker; ++frame) co_await NextFrame();
  LogInfo("RequestDocument CallStatic done");
}

}  // namespace

// Does nothing on other platforms, which have no such Java classes to call.
void QelnDocumentAndroidPlugin::AutoRegister() {
  if (CurrentPlatform() != Platform::Android) return;
  QelnDocumentPlugin::RegisterAtStart<QelnDocumentAndroidPlugin>(kPlatformPluginPriority);
}

Routine QelnDocumentAndroidPlugin::CanShowDocument(std::string, std::string, ResultCallback asyncResult) {
  // The answer does not depend on the path or the type. The routine is handed on as it is, so this
  // method is no coroutine itself.
  return BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentAndroidPlugin::ShowDocument(std::string filePath, std::string, std::string uti,
                                                ResultCallback asyncResult) {
  Tessory::Instance().Reset();
  Tessory::Instance().Show(filePath, TypeOrAny(uti));
  // True here means that the call to show the file has returned, not that the user has seen it.
  co_await BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentAndroidPlugin::CanShareDocument(std::string, std::string, ResultCallback asyncResult) {
  return BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentAndroidPlugin::ShareDocument(std::string filePath, std::string title, std::string uti,
                                                 ResultCallback asyncResult) {
  Tessory::Instance().Reset();
  Tessory::Instance().AddFile(filePath, TypeOrAny(uti)).SetTitle(title).Share();
  co_await BaseResponse(true, std::move(asyncResult));
}

Routine QelnDocumentAndroidPlugin::RequestDocument(std::string mimeType, FilesCallback asyncResult) {
  const auto folderName = JavaAs<std::string>(Slot<RequestDataActivityClass>().handle->Call("RequestFolderName"));
  std::vector<std::string> files;
  // The folder is deleted with all it holds, so it must never be the persistent folder itself.
  if (const std::optional<Path> folder = TryJoinInside(PersistentFolder(), folderName)) {
    co_await PickFilesInto(*folder, mimeType);
    for (const Path& file : ListFiles(*folder)) files.push_back(file.string());
  } else {
    LogError("RequestDocument refuses the folder name \"{}\"", folderName);
    // Like the branch above, this lets at least one frame pass before the callback.
    co_await NextFrame();
  }
  // A refused request still gets its callback, with an empty list.
  if (asyncResult) asyncResult(std::move(files));
}

bool QelnDocumentAndroidPlugin::SetPopupOver(int, int) { return true; }

}  // namespace veltora
