#pragma once

#include <fmt/format.h>

#include <string_view>

#include "support/test_app.h"

namespace veltora {

/// Loads a canvas holding one square button of `edge` pixels, named `name`, in the middle of the screen, with the
/// further components `components` (JSON members), and steps once.
inline void LoadMiddleButton(TestApp& app, std::string_view name, int edge, std::string_view components) {
  app.Load(fmt::format(R"([{{"name": "Screen", "components": {{"Canvas": {{}}}}, "children": [
    {{"name": "{}", "components": {{"Rectangle": {{"pin": "MiddleCenter", "size": [{}, {}]}}, "Image": {{}},
     "Button": {{}}, {}}}}}]}}])",
                       name, edge, edge, components));
  app.Step();
}

}  // namespace veltora
