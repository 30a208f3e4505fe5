#pragma once

#include "engine/scene/component.h"

namespace veltora {

/// Turns every typed character into lower or upper case, in the input field on its object.
// NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
class ValidateInputField_LowerUpper final : public Component {
 public:
  enum class ValidateType { ToLower, ToUpper };

  ValidateType validateType = ValidateType::ToLower;

  static void Describe(TypeBuilder<ValidateInputField_LowerUpper>& type);

 private:
  void OnCreated() override;
};

/// Keeps only the typed characters that, each alone, match `MyRegEx`; the text as a whole is not tested. The word
/// class of a pattern is the Unicode one, so letters of every script pass the default pattern.
// NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
class ValidateInputField_Regex final : public Component {
 public:
  std::string MyRegEx = R"(^[\w.]+$)";

  static void Describe(TypeBuilder<ValidateInputField_Regex>& type);

 private:
  void OnCreated() override;
};

}  // namespace veltora
