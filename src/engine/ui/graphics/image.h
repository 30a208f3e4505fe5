#pragma once

#include "engine/ui/graphics/graphic.h"
#include "engine/ui/layout/layout.h"

namespace veltora {

/// A picture for an image. Content may give a texture wherever a sprite is wanted. Images that share it follow its
/// picture to another size in the next layout.
class Sprite final : public Asset {
 public:
  Drawn<Ref<Texture>, MarkPictureResized> texture;
  Drawn<Vec4, MarkPictureResized> border;  ///< Left, bottom, right, top, in texels: the frame that is not stretched.

  Sprite() = default;
  explicit Sprite(Ref<Texture> picture);
  Vec2 Size() const { return texture.Get() ? Vec2(texture->Size()) : Vec2(); }

  static void Describe(TypeBuilder<Sprite>& type);

 private:
  void OnEnabled() override;
  void OnFieldsChanged() override { MarkPictureResized(); }
};

/// A sprite, or a plain colour without one. It may be filled in part.
class Image : public Graphic, public LayoutSource {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial };

  const Ref<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite);
  bool KeepAspect() const { return keepAspect_; }
  void SetKeepAspect(bool keep) { Change(keepAspect_, keep); }
  /// Where the picture goes in the rectangle's own space: all of it, or the middle part of the picture's shape when
  /// it keeps its proportions.
  Rect PictureRect() const;
  bool IsFilled() const { return fill_ != Fill::None; }
  Fill GetFill() const { return fill_; }
  void SetFill(Fill fill) { Change(fill_, fill); }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { Change(fillAmount_, Clamp01(amount)); }

  void BuildMesh(GraphicMesh& mesh) override;
  Ref<Texture> MainTexture() const override { return sprite_ ? sprite_->texture.Get() : nullptr; }
  LayoutSizes AskedSizes(int axis) override;

  /// Has the images whose sprite's picture now asks for another size than their layout last read laid out again.
  /// The layout calls it before it runs; it does nothing unless a picture may have been resized since.
  static void FollowPictures();

  static void Describe(TypeBuilder<Image>& type);

 protected:
  virtual void BuildShape(GraphicMesh& mesh, Rect rect);
  std::uint64_t MeshSource() const override;

 private:
  void OnEnabled() override { MarkSizesDirty(Owner()); }
  void OnDisabled() override;
  void OnFieldsChanged() override;
  /// The picture's size, which layouts read, or none for a framed sprite or none at all.
  std::optional<Vec2> PictureSize() const;
  void CutToFill(GraphicMesh& mesh, Rect rect) const;

  Ref<Sprite> sprite_;
  bool keepAspect_ = false;
  float borderScale_ = 1;  ///< Units per texel of a sliced sprite's frame.
  Fill fill_ = Fill::None;
  float fillAmount_ = 1;
  bool fillReversed_ = false;  ///< From the right, from the top, or anticlockwise.
};

/// An image with smooth round corners: a panel, its outline or its soft shadow.
class RoundedImage final : public Image {
 public:
  /// Upper left, upper right, lower right, lower left.
  Vec4 Radii() const { return radii_; }
  void SetRadii(Vec4 radii) { Change(radii_, radii); }
  void SetRadius(float radius) { SetRadii(Vec4(radius)); }
  float Thickness() const { return thickness_; }
  void SetThickness(float thickness) { Change(thickness_, thickness); }

  static void Describe(TypeBuilder<RoundedImage>& type);

 private:
  void BuildShape(GraphicMesh& mesh, Rect rect) override;

  Vec4 radii_{8};
  float thickness_ = 0;
  float softness_ = 0;
  bool cover_ = false;  ///< Crops the picture to the rectangle's shape in place of stretching it.
};

/// Any texture, or a part of it.
class RawImage final : public Graphic {
 public:
  Ref<Texture> MainTexture() const override { return texture_; }
  void SetTexture(Ref<Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    MarkObjectChanged();
  }
  Rect UvRect() const { return uvRect_; }
  void SetUvRect(Rect uv) { Change(uvRect_, uv); }

  void BuildMesh(GraphicMesh& mesh) override { mesh.AddRect(GetRectangle().LocalRect(), color_, uvRect_); }
  static void Describe(TypeBuilder<RawImage>& type);

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace veltora
