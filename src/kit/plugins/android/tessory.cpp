/*
 * Shares files and text, opens a file in another application and looks for target applications,
 * through Java calls. A share is built up in `request_` by chained calls and sent by Share, which
 * leaves the request as it was, so Reset must come before an unrelated one. Show does not use
 * `request_`; it builds and starts its own intent.
 */
#include "kit/plugins/android/tessory.h"

#include "engine/core/log.h"
#include "engine/core/slots.h"
#include "engine/system/files.h"
#include "engine/system/invocation.h"
#include "engine/system/java_bridge.h"
#include "kit/plugins/android/java_classes.h"

namespace veltora {
namespace {

/// From this level on, Android refuses to hand a file URI to another application.
constexpr int kFirstLevelWithContentUris = 24;

struct ShareClass {
  JavaHandle handle = Java().Class(JavaClasses::kShare);
};

struct FileProviderClass {
  JavaHandle handle = Java().Class(JavaClasses::kFileProvider);
};

struct CurrentActivity {
  JavaHandle handle = RequireJavaObject(Java().Class(JavaClasses::kHost)->Field("currentActivity"));
};

// Level 23 still gets a file URI, while level 24 gets a content URI from the provider. As with
// Android's FileProvider, the second argument is the authority, so the provider must be declared
// under the application identifier.
JavaValue UriOf(const std::string& path, int apiLevel) {
  const JavaHandle file = Java().New("java.io.File", {path});
  if (apiLevel < kFirstLevelWithContentUris) return Java().Class("android.net.Uri")->Call("fromFile", {file});
  const JavaValue context = Slot<CurrentActivity>().handle->Call("getApplicationContext");
  return Slot<FileProviderClass>().handle->Call("getUriForFile",
                                                {context, Slot<Invocation>().applicationIdentifier, file});
}

}  // namespace

// The level cannot change while the process runs, so it is read just once.
Tessory::Tessory() : apiLevel_(JavaAs<int>(Java().Class("android.os.Build$VERSION")->Field("SDK_INT"))) {}

Tessory& Tessory::Instance() { return Slot<Tessory>(); }

void Tessory::Reset() { request_ = {}; }

Tessory& Tessory::SetSubject(std::string subject) {
  request_.subject = std::move(subject);
  return *this;
}

Tessory& Tessory::SetText(std::string text) {
  request_.text = std::move(text);
  return *this;
}

Tessory& Tessory::SetTitle(std::string title) {
  request_.title = std::move(title);
  return *this;
}

Tessory& Tessory::SetTarget(const std::string& androidPackageName, const std::optional<std::string>& androidClassName) {
  // An empty package name leaves the whole target as it was, even when a class name is given.
  if (androidPackageName.empty()) return *this;
  request_.targetPackage = androidPackageName;
  if (androidClassName) request_.targetClass = *androidClassName;
  return *this;
}

Tessory& Tessory::AddFile(const std::string& filePath, std::string mime) {
  // A file that cannot be found is logged and left out, and the chain goes on with the others.
  if (!FileExists(filePath)) {
    LogError("File does not exist at path or permission denied: {}", filePath);
    return *this;
  }
  // The two lists are parallel: a type belongs to the file at the same index. Both must grow
  // together.
  request_.files.push_back(filePath);
  request_.mimes.push_back(std::move(mime));
  return *this;
}

void Tessory::Share() {
  // A title or a target alone is nothing to share.
  if (request_.files.empty() && request_.subject.empty() && request_.text.empty()) {
    LogWarning("Share Error: attempting to share nothing!");
    return;
  }
  LogInfo("Shared!");
  // The arguments are matched by position, so their order must stay that of the Java method.
  Slot<ShareClass>().handle->Call(
      "Share", {Slot<CurrentActivity>().handle, request_.targetPackage, request_.targetClass, request_.files,
                request_.mimes, request_.subject, request_.text, request_.title});
}

void Tessory::Show(const std::string& url, const std::string& mimetype) {
  const JavaHandle intent = Java().New(JavaClasses::kIntent);
  const JavaHandle intentClass = Java().Class(JavaClasses::kIntent);
  // A content URI belongs to this application; without the flag the receiver may not read it.
  intent->Call("addFlags", {intentClass->Field("FLAG_GRANT_READ_URI_PERMISSION")});
  intent->Call("setAction", {intentClass->Field("ACTION_VIEW")});
  // Set in one call, because Android's setData and setType each clear what the other has set.
  intent->Call("setDataAndType", {UriOf(url, apiLevel_), mimetype});
  Slot<CurrentActivity>().handle->Call("startActivity", {intent});
}

bool Tessory::TargetExists(const std::string& androidPackageName, const std::string& androidClassName) {
  // Without a package there is nothing to look for, and Java is not called.
  if (androidPackageName.empty()) return false;
  const JavaArguments arguments{Slot<CurrentActivity>().handle, androidPackageName, androidClassName};
  return JavaAs<bool>(Slot<ShareClass>().handle->Call("TargetExists", arguments));
}

bool Tessory::FindTarget(std::string& androidPackageName, std::string& androidClassName,
                         const std::string& packageNameRegex, const std::string& classNameRegex) {
  // Cleared first, so that both are empty whenever the result is false.
  androidPackageName.clear();
  androidClassName.clear();
  if (packageNameRegex.empty()) return false;

  const JavaArguments arguments{Slot<CurrentActivity>().handle, packageNameRegex, classNameRegex};
  const auto answer = JavaAs<std::string>(Slot<ShareClass>().handle->Call("FindMatchingTarget", arguments));
  // The answer has the form package>class: "a.b>C" splits at 3 into "a.b" and "C". An answer
  // without the separator, or with nothing on one side of it, as ">C" or "a.b>", counts as no
  // match.
  const std::size_t separator = answer.find('>');
  if (separator == std::string::npos || separator == 0 || separator + 1 == answer.size()) return false;
  androidPackageName = answer.substr(0, separator);
  androidClassName = answer.substr(separator + 1);
  return true;
}

}  // namespace veltora
