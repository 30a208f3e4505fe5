#pragma once

#include <string>

/// The device's language as an upper-case code.
namespace veltora::LanguageHelper {

/// "FR". It is "EN" for an unknown language, and for Chinese in a named script.
std::string Get2LetterISOCodeFromSystemLanguage();
/// "FR-FR". It is "EN-US" for an unknown language.
std::string GetNLS_ISOCodeFromSystemLanguage();

}  // namespace veltora::LanguageHelper
