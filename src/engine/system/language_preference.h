#pragma once

namespace veltora {

/// Makes current the language that the user chose last time, else the device's, when a loaded term source has it, and
/// remembers every later change. To be called once, after the installation's sources are loaded.
void RestoreLanguage();

}  // namespace veltora
