#pragma once

#include <functional>
#include <map>
#include <utility>

#include "engine/system/browser_page.h"
#include "engine/system/java_bridge.h"

namespace veltora {

/// Stands in for Android's Java side and writes down each call: `Intent#1.setAction("VIEW")`. A class goes by its
/// short name, a new object by its class and a number, and an object that a member gave by that member's name.
class RecordingJava final : public JavaBridge {
 public:
  /// Installs a new one for the running application.
  static RecordingJava& Install();

  JavaHandle Class(const std::string& name) override;
  JavaHandle New(const std::string& className, const JavaArguments& arguments) override;

  std::vector<std::string> TakeCalls() { return std::exchange(calls_, {}); }

  /// What methods and fields give, by bare name. Any other member gives an object.
  std::map<std::string, JavaValue> answers;
  /// Runs when the method of that name is called; it may throw.
  std::map<std::string, std::function<void()>> effects;

 private:
  class Recorder;

  std::vector<std::string> calls_;
  int objectCount_ = 0;
};

/// Stands in for the page round a web build.
class RecordingPage final : public BrowserPage {
 public:
  /// Installs a new one for the running application.
  static RecordingPage& Install();

  void RunScript(const std::string& statement) override { statements.push_back(statement); }

  std::vector<std::string> statements;
};

}  // namespace veltora
