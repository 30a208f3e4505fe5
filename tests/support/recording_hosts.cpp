#include "support/recording_hosts.h"

namespace veltora {
namespace {

std::string ShortName(const std::string& className) { return className.substr(className.rfind('.') + 1); }

}  // namespace

class RecordingJava::Recorder final : public JavaObject {
 public:
  Recorder(RecordingJava& java, std::string name) : java_(java), name_(std::move(name)) {}

  JavaValue Call(const std::string& method, const JavaArguments& arguments) override {
    java_.calls_.push_back(fmt::format("{}.{}({})", name_, method, Spell(arguments)));
    if (java_.effects.contains(method)) java_.effects.at(method)();
    return Field(method);
  }

  JavaValue Field(const std::string& name) override {
    if (java_.answers.contains(name)) return java_.answers.at(name);
    return JavaHandle(std::make_shared<Recorder>(java_, name));
  }

  static std::string Spell(const JavaArguments& arguments) {
    std::vector<std::string> texts;
    for (const JavaValue& argument : arguments) {
      texts.push_back(std::visit([](const auto& value) { return SpellValue(value); }, argument));
    }
    return fmt::format("{}", fmt::join(texts, ", "));
  }

 private:
  static std::string SpellValue(std::monostate) { return "null"; }
  static std::string SpellValue(bool value) { return value ? "true" : "false"; }
  static std::string SpellValue(int value) { return std::to_string(value); }
  static std::string SpellValue(const std::string& text) { return '"' + text + '"'; }
  static std::string SpellValue(const JavaHandle& object) { return dynamic_cast<Recorder&>(*object).name_; }
  static std::string SpellValue(const std::vector<std::string>& texts) {
    return '[' + Spell(JavaArguments(texts.begin(), texts.end())) + ']';
  }

  RecordingJava& java_;
  std::string name_;
};

RecordingJava& RecordingJava::Install() {
  const auto java = std::make_shared<RecordingJava>();
  InstallJavaBridge(java);
  return *java;
}

JavaHandle RecordingJava::Class(const std::string& name) { return std::make_shared<Recorder>(*this, ShortName(name)); }

JavaHandle RecordingJava::New(const std::string& className, const JavaArguments& arguments) {
  const std::string name = fmt::format("{}#{}", ShortName(className), ++objectCount_);
  calls_.push_back(fmt::format("new {}({})", name, Recorder::Spell(arguments)));
  return std::make_shared<Recorder>(*this, name);
}

RecordingPage& RecordingPage::Install() {
  const auto page = std::make_shared<RecordingPage>();
  InstallBrowserPage(page);
  return *page;
}

}  // namespace veltora
