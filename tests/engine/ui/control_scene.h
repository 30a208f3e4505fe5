#pragma once

#include "engine/core/geometry.h"
#include "support/test_user.h"

namespace veltora {

/// Builds small interfaces in screen pixels.
class ControlScene : public testing::Test {
 protected:
  /// An object whose `box` counts from its parent's lower left corner.
  static std::string Box(const std::string& name, Rect box, const std::string& components = R"("Image": {})",
                         const std::string& children = "") {
    return fmt::format(R"({{"name": "{}", "children": [{}], "components": {{"Rectangle": {{"anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}}{}{}}}}})",
                       name, children, box.x, box.y, box.width, box.height, components.empty() ? "" : ",", components);
  }
  /// A list of JSON values without its brackets.
  static std::string List(const std::vector<std::string>& objects) {
    std::string list;
    for (const std::string& object : objects) list += (list.empty() ? "" : ",") + object;
    return list;
  }
  void Show(const std::vector<std::string>& elements, const std::string& otherObjects = "") {
    app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [{}]}}{}{}])",
                         List(elements), otherObjects.empty() ? "" : ",", otherObjects));
    app.Step();
  }
  /// Writes `word` in the journal whenever the signal is raised, followed by its value if it has one.
  template <class... Args>
  void Note(Signal<Args...>& signal, std::string word) {
    signal.Add(&listener_, [this, word](const Args&... args) {
      journal_ += ((word + fmt::format("={}", args)) + ... + std::string(sizeof...(Args) ? "" : word)) + " ";
    });
  }
  /// Since the last call.
  std::string Journal() { return std::exchange(journal_, ""); }

  TestApp app;
  TestUser user{app};

 private:
  Object listener_;
  std::string journal_;
};

}  // namespace veltora
