/*
 * Gives each binding test an application of its own, whose content is written as JSON text and
 * then loaded, so that a test and the components it builds reach the same variables through
 * "@v#name". The constructor writes the terms and the variables before it loads any of them, and
 * keeps the loaded references as members. A test then builds one object from a fragment of
 * component JSON, either dormant or already active.
 */
#pragma once

#include <gtest/gtest.h>

#include "data/collections/enum_variable.h"
#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/text/localization/localization.h"
#include "support/test_app.h"

namespace veltora {

/// An application in English and French, with variables that content finds as "@v#name".
class BindingFixture : public testing::Test {
 protected:
  static constexpr Color kRed{1, 0, 0};

  BindingFixture() {
    app.Write("resources/terms.asset.json", R"({"type": "TermSource", "languages": ["en", "fr"],
      "terms": {"A": ["Ash", "Frêne"], "B": ["Beech", "Hêtre"], "C": ["Cedar", "Cèdre"],
                "B/Wood": ["Beech wood", "Bois de hêtre"]}})");
    app.Write("v.asset.json", R"({"assets": {
      "flag": {"type": "BooleanVariable"}, "count": {"type": "IntVariable"},
      "number": {"type": "FloatVariable"}, "limit": {"type": "FloatVariable", "defaultValue": 10},
      "key": {"type": "StringVariable", "defaultValue": "B"}, "keys": {"type": "EnumVariable", "values": ["A", "B", "C"]},
      "tint": {"type": "ColorVariable", "defaultValue": "#f00"}, "other": {"type": "ColorVariable"}}})");
    flag = LoadContent<BooleanVariable>("@v#flag");
    count = LoadContent<IntVariable>("@v#count");
    number = LoadContent<FloatVariable>("@v#number");
    limit = LoadContent<FloatVariable>("@v#limit");
    key = LoadContent<StringVariable>("@v#key");
    keys = LoadContent<EnumVariable>("@v#keys");
    tint = LoadContent<ColorVariable>("@v#tint");
    other = LoadContent<ColorVariable>("@v#other");
  }

  /// An inactive object named "Subject" with these components.
  Ref<SceneObject> Dormant(std::string_view components) {
    // Doubled braces are fmt escapes and only the innermost pair takes the argument: "Label": {}
    // comes out as "components": {"Label": {}}.
    return app.Load(fmt::format(R"([{{"name": "Subject", "active": false, "components": {{{}}}}}])", components))
        ->Find("Subject");
  }
  Ref<SceneObject> Active(std::string_view components) {
    const Ref<SceneObject> object = Dormant(components);
    // Activation comes after the load, so all the components are in place when the object first
    // becomes active.
    object->SetActive(true);
    return object;
  }

  TestApp app;
  Ref<BooleanVariable> flag;
  Ref<IntVariable> count;
  Ref<FloatVariable> number, limit;
  Ref<StringVariable> key;
  Ref<EnumVariable> keys;
  Ref<ColorVariable> tint, other;
};

}  // namespace veltora
