#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltora {

/// Android's share sheet and outside viewers. Callers `Reset` the shared instance before each use. A failure of a
/// Java call reaches the caller.
class Tessory {
 public:
  Tessory();
  static Tessory& Instance();

  void Reset();
  Tessory& SetSubject(std::string subject);
  Tessory& SetText(std::string text);
  Tessory& SetTitle(std::string title);
  /// Shares straight to one application, and to one of its activities when that is named. An empty package name
  /// changes nothing.
  Tessory& SetTarget(const std::string& androidPackageName, const std::optional<std::string>& androidClassName = {});
  /// A missing file is logged and left out.
  Tessory& AddFile(const std::string& filePath, std::string mime = {});
  void Share();

  /// Opens the file at the local path `url` in an outside viewer.
  void Show(const std::string& url, const std::string& mimetype);

  static bool TargetExists(const std::string& androidPackageName, const std::string& androidClassName = {});
  /// Finds the first installed share target whose names match. Without one, both names are left empty.
  static bool FindTarget(std::string& androidPackageName, std::string& androidClassName,
                         const std::string& packageNameRegex, const std::string& classNameRegex = {});

 private:
  struct Request {
    std::string subject;
    std::string text;
    std::string title;
    std::string targetPackage;
    std::string targetClass;
    std::vector<std::string> files;
    std::vector<std::string> mimes;
  };

  int apiLevel_;
  Request request_;
};

}  // namespace veltora
