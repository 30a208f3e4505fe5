/*
 * Recolours or bends the vertices of a UI mesh in place, and decides from an image's pixels
 * whether a pointer hits its object. The two mesh modifiers keep no state between calls: the
 * result depends on their fields, the mesh and, for the gradient, the object's rectangle. The
 * raycast mask looks up its image once at start, then keeps the texture's pixels between pointer
 * tests and reads them again only when the texture or its pixel revision changes.
 */
#include "widgets/effects/mesh_effects.h"

#include "engine/core/type_builder.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/graphics/image.h"

namespace veltora {
namespace {

/// A texel coordinate along one axis of a sliced picture: the borders keep their texels, the middle stretches.
float SlicedTexel(float x, float width, float before, float after, float texels) {
  if (x < before) return x;
  if (x > width - after) return texels - (width - x);
  const float middle = width - before - after;
  // With width 100, borders of 10 and 40 texels, x = 50 gives 10 + 20 * 40 / 80 = 20, while x = 95
  // lies in the far border and gives 40 - 5 = 35. When the borders meet exactly, x can arrive here
  // with a middle of 0, and the check avoids 0 / 0.
  return middle > 0 ? before + (texels - before - after) * (x - before) / middle : before;
}

}  // namespace

void uiGradientCircle::Describe(TypeBuilder<uiGradientCircle>& type) {
  type.Fields(FIELD(useVerticesEnvelop), FIELD(scale), FIELD(colorGradient));
}

void uiGradientCircle::ModifyMesh(GraphicMesh& mesh) {
  const Rectangle* own = Rectangle::Of(Owner());
  const Rect box = useVerticesEnvelop || !own ? mesh.Extent() : own->LocalRect();
  float d = 0;
  for (const Vec2& corner : {Vec2(box.x, box.y), Vec2(box.x, box.y + box.height),
                             Vec2(box.x + box.width, box.y + box.height), Vec2(box.x + box.width, box.y)}) {
    // Distances run from the local origin, not from the middle of the box. A box from (0, 0) to
    // (30, 40) gives d = 50, so at scale 1 a vertex at (15, 20) gets t = 0.5.
    d = std::max(d, glm::length(corner));
  }
  for (GraphicVertex& vertex : mesh.vertices) {
    // The scale applies to the vertex but not to d, so a scale of 2 reaches the gradient's end at
    // half the distance.
    const float t = d > 0 ? Clamp01(glm::length(Vec2(vertex.position) * scale) / d) : 0;
    // Stored as 8 bits a channel, as vertex colours are.
    const Color c = colorGradient.Evaluate(t);
    vertex.color = {std::round(c.r * 255) / 255, std::round(c.g * 255) / 255, std::round(c.b * 255) / 255,
                    std::round(c.a * 255) / 255};
  }
}

void VertBend::Describe(TypeBuilder<VertBend>& type) { type.Fields(FIELD(scale), FIELD(amplitude), FIELD(phase)); }

void VertBend::ModifyMesh(GraphicMesh& mesh) {
  for (GraphicVertex& vertex : mesh.vertices) {
    vertex.position.y += amplitude * std::sin(vertex.position.x * scale + phase);
  }
}

void ImageRaycastMask::Describe(TypeBuilder<ImageRaycastMask>&) {}

void ImageRaycastMask::OnStarted() {
  image_ = Get<Image>();
  if (image_ && image_->GetSprite()) return;
  LogError("Image sprite not set");
  Destroy();
}

bool ImageRaycastMask::LetsPointerThrough(Vec2 screenPoint, const Ref<Camera>& camera) {
  if (!image_ || IsDestructionPending()) return true;
  sprite_ = image_->GetSprite();
  const Rectangle* own = Rectangle::Of(Owner());
  const std::optional<Vec2> local = own ? ScreenPointToLocal(Owner(), screenPoint, camera) : std::nullopt;
  // A sprite lost after the start refuses the pointer but keeps the component, unlike one missing
  // at the start.
  if (!local || !sprite_ || !sprite_->texture.Get()) return false;
  const Rect rect = own->LocalRect();
  if (local->x < rect.x || local->y < rect.y || local->x > rect.x + rect.width || local->y > rect.y + rect.height) {
    return false;
  }
  const Vec2 point = *local - Vec2(rect.x, rect.y);
  const Ref<Texture> texture = sprite_->texture.Get();
  if (!pixels_ || pixelsTexture_ != texture.Id() || pixelsRevision_ != texture->PixelRevision()) {
    pixelsTexture_ = texture.Id();
    pixelsRevision_ = texture->PixelRevision();
    try {
      pixels_ = texture->ReadPixels();
    } catch (const std::exception&) {
      pixels_ = Bitmap();
    }
  }
  const Bitmap& pixels = *pixels_;
  if (pixels.IsEmpty()) {
    LogError("Image texture not readable");
    Destroy();  // From the next test on, the whole rectangle takes pointers.
    return false;
  }
  const Vec2 texels(pixels.Size());
  const Vec4 border = sprite_->border;
  const bool sliced = border != Vec4(0);
  const float tx = sliced ? SlicedTexel(point.x, rect.width, border.x, border.z, texels.x)
                          : (rect.width > 0 ? point.x * texels.x / rect.width : 0);
  const float ty = sliced ? SlicedTexel(point.y, rect.height, border.y, border.w, texels.y)
                          : (rect.height > 0 ? point.y * texels.y / rect.height : 0);
  // A point exactly on the far edge maps to the texel count itself, one past the last index, so it
  // is clamped back.
  const int x = Clamp(static_cast<int>(std::floor(tx)), 0, pixels.Width() - 1);
  const int y = Clamp(static_cast<int>(std::floor(ty)), 0, pixels.Height() - 1);
  return pixels.At(x, y).a > 0;
}

}  // namespace veltora
