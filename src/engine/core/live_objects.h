#pragma once

namespace veltora {

/// How many objects exist, of every kind: scene objects, components, assets, services. For tests that show that
/// nothing is left behind.
int LiveObjectCount();

}  // namespace veltora
