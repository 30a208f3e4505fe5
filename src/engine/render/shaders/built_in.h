#pragma once

namespace veltora {

/// Registers the engine's own shaders; docs/rendering.md lists them.
void RegisterBuiltInShaders();

}  // namespace veltora
