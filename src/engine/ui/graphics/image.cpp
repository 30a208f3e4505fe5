/*
 * Fits pictures into a graphic's rectangle and tells the layout what size they ask for.
 * Image::BuildMesh picks the rectangle, lets the virtual BuildShape fill the mesh, then cuts it to
 * the fill amount. For layout, AskedSizes records in a shared ReadImages slot the size it gave;
 * FollowPictures later compares those records with the present sizes and marks the owners whose
 * picture differs.
 */
#include "engine/ui/graphics/image.h"

#include <map>

#include "engine/core/type_builder.h"
#include "engine/ui/graphics/shape_meshes.h"

namespace veltora {
namespace {

/// A box of the shape of `size` round the centre of `room`: the largest inside it, or the smallest that covers it.
Rect Proportioned(Vec2 size, Rect room, bool covers) {
  if (size.x <= 0 || size.y <= 0) return room;
  const Vec2 ratio = room.Size() / size;
  // A 200 x 100 picture in a 100 x 100 room has ratios 0.5 and 1: the smaller gives 100 x 50
  // inside it, the larger 200 x 100 over it.
  const Vec2 half = size * (covers ? std::max(ratio.x, ratio.y) : std::min(ratio.x, ratio.y)) * 0.5f;
  return Rect::FromCorners(room.Center() - half, room.Center() + half);
}

void AddSlices(GraphicMesh& mesh, Rect rect, const Sprite& sprite, float borderScale, Color color) {
  const Vec4 border = sprite.border;
  const Vec2 low(border.x, border.y);
  const Vec2 high(border.z, border.w);
  // Shrinks the frame on an axis where both borders would not fit: 10 + 10 texels in a width of 10
  // get a scale of 0.5 at most. The floor avoids dividing by zero where there is no border.
  const Vec2 scale = glm::min(Vec2(borderScale), rect.Size() / glm::max(low + high, 1e-3f));
  const Vec2 texels = glm::max(sprite.Size(), 1.0f);
  const std::array<Vec2, 4> at{rect.Min(), rect.Min() + low * scale, rect.Max() - high * scale, rect.Max()};
  const std::array<Vec2, 4> uv{Vec2(0), low / texels, 1.0f - high / texels, Vec2(1)};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const auto cell = [&](const std::array<Vec2, 4>& lines) {
        return Rect::FromCorners({lines[column].x, lines[row].y}, {lines[column + 1].x, lines[row + 1].y});
      };
      mesh.AddRect(cell(at), color, cell(uv));
    }
  }
}

/// The images whose sizes a layout has read, with the picture's size that they gave.
struct ReadImages {
  std::map<Ref<Image>, std::optional<Vec2>> sizes;
  // The resize count at the last FollowPictures, which lets it return early when nothing has
  // changed.
  std::uint64_t resizesSeen = 0;
};

}  // namespace

Sprite::Sprite(Ref<Texture> picture) : texture(std::move(picture)) {}

void Sprite::OnEnabled() {
  // Repeating would bleed the opposite edge into the picture.
  if (!texture.Get()) return;
  // A picture that nothing has drawn yet, as a thumbnail just made, shows nowhere: its wrapping changes no picture.
  if (texture->HasBeenDrawn()) {
    texture->wrapMode = WrapMode::Clamp;
  } else {
    texture->wrapMode.SetUnseen(WrapMode::Clamp);
  }
}

void Sprite::Describe(TypeBuilder<Sprite>& type) { type.Fields(FIELD(texture), FIELD(border)); }

void Image::Describe(TypeBuilder<Image>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(sprite_), FIELD(keepAspect_), FIELD(borderScale_), FIELD(fill_), FIELD(fillAmount_),
              FIELD(fillReversed_));
  type.Properties(PROPERTY_AS("Sprite", GetSprite, SetSprite), PROPERTY(FillAmount));
  type.Shorthand("sprite");
}

void Image::OnFieldsChanged() {
  MarkMeshDirty();
  if (IsActiveAndEnabled()) MarkSizesDirty(Owner());
}

void Image::SetSprite(Ref<Sprite> sprite) {
  if (Change(sprite_, sprite)) MarkSizesDirty(Owner());
}

void Image::OnDisabled() {
  // FollowPictures then has no disabled image to check; AskedSizes records it again once it is
  // active.
  if (auto* read = FindSlot<ReadImages>()) read->sizes.erase(this);
  MarkSizesDirty(Owner());
}

std::optional<Vec2> Image::PictureSize() const {
  if (!sprite_ || sprite_->border != Vec4()) return std::nullopt;
  return sprite_->Size();
}

LayoutSizes Image::AskedSizes(int axis) {
  const std::optional<Vec2> size = PictureSize();
  // An empty size is recorded too, so that a sprite that loses its frame later shows up as a
  // change.
  if (IsActiveAndEnabled()) Slot<ReadImages>().sizes.insert_or_assign(this, size);
  return {kNoOpinion, size ? (*size)[axis] : kNoOpinion, kNoOpinion};
}

void Image::FollowPictures() {
  auto* read = FindSlot<ReadImages>();
  const std::uint64_t resizes = PictureResizeCount();
  if (!read || std::exchange(read->resizesSeen, resizes) == resizes) return;
  // A changed image leaves the list as well, because the layout it is marked for calls AskedSizes,
  // which records the new size.
  std::erase_if(read->sizes, [](const auto& entry) {
    const auto& [image, size] = entry;
    if (!image) return true;
    if (image->PictureSize() == size) return false;
    MarkSizesDirty(image->Owner());
    return true;
  });
}

Rect Image::PictureRect() const {
  const Rect rect = GetRectangle().LocalRect();
  return keepAspect_ && sprite_ ? Proportioned(sprite_->Size(), rect, false) : rect;
}

void Image::BuildMesh(GraphicMesh& mesh) {
  const Rect whole = GetRectangle().LocalRect();
  if (whole.width <= 0 || whole.height <= 0 || (IsFilled() && fillAmount_ <= 0)) return;
  const Rect rect = PictureRect();
  // The whole shape comes first and the cut after, so a half-filled image shows half of the
  // picture and not a squeezed one. The cut works on the entire mesh, not just on this shape.
  BuildShape(mesh, rect);
  if (IsFilled() && fillAmount_ < 1) CutToFill(mesh, rect);
}

std::uint64_t Image::MeshSource() const {
  // A sprite is shared, and anything may give it another picture, frame or size of picture.
  if (!sprite_) return 0;
  // Whatever BuildShape reads from the sprite belongs in this fingerprint.
  return PictureFingerprint().Add(sprite_->texture.Get().Id(), sprite_->Size(), sprite_->border.Get()).Value();
}

void Image::BuildShape(GraphicMesh& mesh, Rect rect) {
  if (sprite_ && sprite_->border != Vec4()) return AddSlices(mesh, rect, *sprite_, borderScale_, color_);
  mesh.AddRect(rect, color_);
}

void Image::CutToFill(GraphicMesh& mesh, Rect rect) const {
  const float direction = fillReversed_ ? -1 : 1;
  if (fill_ == Fill::Radial) return mesh.KeepSector(rect.Center(), 90, -direction * 360 * fillAmount_, Pixel());
  const int axis = fill_ == Fill::Vertical ? kVertical : kHorizontal;
  // With a rectangle from 0 to 200 and an amount of 0.25, this keeps x <= 100 - 50 = 50, or x >=
  // 150 when reversed. Unlike the radial cut, it adds no fading edge.
  Vec4 plane(0, 0, 0, direction * rect.Center()[axis] + (fillAmount_ - 0.5f) * rect.Size()[axis]);
  plane[axis] = -direction;
  mesh.Clip(plane);
}

void RoundedImage::Describe(TypeBuilder<RoundedImage>& type) {
  type.Base<Image>();
  type.Fields(FIELD(radii_), FIELD(thickness_), FIELD(softness_), FIELD(cover_));
  type.Properties(SETTER("radius", SetRadius));
}

void RoundedImage::BuildShape(GraphicMesh& mesh, Rect rect) {
  AddRoundedBox(mesh, {rect, radii_, color_, thickness_, softness_}, Pixel());
  const Rect picture = cover_ && GetSprite() ? Proportioned(GetSprite()->Size(), rect, true) : rect;
  // With `cover_`, a 200 x 100 picture on a 100 x 100 box spans -50 to 150, so u runs from 0.25 to
  // 0.75. Vertices in the margin outside the box can pass 0 or 1, where the sprite's clamped
  // texture repeats its border texels.
  for (GraphicVertex& vertex : mesh.vertices) vertex.uv = (Vec2(vertex.position) - picture.Min()) / picture.Size();
}

void RawImage::Describe(TypeBuilder<RawImage>& type) {
  type.Base<Graphic>();
  type.Fields(FIELD(texture_), FIELD(uvRect_));
  type.Properties(PROPERTY_AS("Texture", MainTexture, SetTexture));
  type.Shorthand("texture");
}

}  // namespace veltora
