#pragma once

#include "data/language/veltora_text.h"
#include "data/variables/references.h"
#include "engine/scene/component.h"
#include "engine/text/localization/localization.h"
#include "kit/authoring/resources_fields.h"

// Components without behaviour, on which an author can try out the kinds of field.
namespace veltora {

class TestLocalisation final : public Component {
 public:
  std::string test1;
  LocalizedString localizedString;
  StringReference stringReferrence;
  LocalizedString localized;
  LocalizedString localized2;
  LocalizedString localized3;

  static void Describe(TypeBuilder<TestLocalisation>& type);
};

class TestResources final : public Component {
 public:
  ResourcesFields myField;
  std::string testResource;
  std::string testResourceFolder;
  std::string testResourceImage;
  VeltoraText title;

  static void Describe(TypeBuilder<TestResources>& type);
};

class TestCustomArrayProperty final : public Component {
 public:
  std::vector<int> arrayInt;
  std::vector<std::string> arrayString;

  static void Describe(TypeBuilder<TestCustomArrayProperty>& type);
};

}  // namespace veltora
