#include "engine/render/registration.h"

#include "engine/core/type_registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/render_texture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/highlighter.h"
#include "engine/render/components/light.h"
#include "engine/render/components/material_variants.h"
#include "engine/render/components/particle_system.h"
#include "engine/render/components/terrain.h"
#include "engine/render/effects/post_process_profile.h"
#include "engine/render/models/importing.h"
#include "engine/render/models/model_clip.h"
#include "engine/render/shaders/built_in.h"

namespace veltora {

void RegisterRender(TypeRegistry& types) {
  RegisterBuiltInShaders();
  RegisterRenderImporters();
  types.Add<Texture, RenderTexture, Mesh, Material, ModelClip, PostProcessProfile>();
  types.Add<Camera, PostProcessing, MeshFilter, MeshRenderer, DeformedMeshRenderer, ParticleSystem, Highlighter>();
  types.Add<Camera, PostProcessing, MeshFilter, MeshRenderer, ParticleSystem, Highlighter, Terrain>();
  types.Add<Camera, PostProcessing, MeshFilter, MeshRenderer, ParticleSystem, Highlighter, MaterialVariants>();
  types.Add<Light, ReflectionProbe, SceneLighting>();
}

}  // namespace veltora
