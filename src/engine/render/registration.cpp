#include "engine/render/registration.h"

#include "engine/core/type_registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/effects/post_process_profile.h"
#include "engine/render/models/model_clip.h"
#include "engine/render/shaders/built_in.h"

namespace veltora {

void RegisterRender(TypeRegistry& types) {
  RegisterBuiltInShaders();
  types.Add<Texture, RenderTexture, Mesh, Material, ModelClip, PostProcessProfile>();
}

}  // namespace veltora
