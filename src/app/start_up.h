#pragma once

namespace veltora {

/// Everything that happens before the first scene loads: registers every layer with the current application.
void StartUp();

}  // namespace veltora
