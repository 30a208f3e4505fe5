#pragma once

namespace veltora {

enum class Platform { Linux, Windows, MacOS, Android, IOS, Web };

/// What the current `Device` says it is.
Platform CurrentPlatform();

}  // namespace veltora
