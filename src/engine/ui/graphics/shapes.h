#pragma once

#include "engine/ui/graphics/graphic.h"

namespace veltora {

/// The largest disc or ring in its rectangle, drawn clockwise from the top as far as its fill goes.
class Circle final : public Graphic {
 public:
  float FillPercent() const { return fillPercent_; }
  void SetFillPercent(float percent) { Change(fillPercent_, Clamp(percent, 0, 100)); }
  /// 0 for a disc.
  float Thickness() const { return thickness_; }
  void SetThickness(float thickness) { Change(thickness_, thickness); }

  void BuildMesh(GraphicMesh& mesh) override;
  bool Covers(Vec2 localPoint) const override;
  static void Describe(TypeBuilder<Circle>& type);

 private:
  float Radius() const;

  float fillPercent_ = 100;
  float thickness_ = 0;
};

/// A graphic given by points in its rectangle's space.
class PointShape : public Graphic {
 public:
  const std::vector<Vec2>& Points() const { return points_; }
  void SetPoints(const std::vector<Vec2>& points) { Change(points_, points); }

  static void Describe(TypeBuilder<PointShape>& type);

 protected:
  PointShape() { raycastTarget_ = false; }

 private:
  std::vector<Vec2> points_;
};

class Polyline final : public PointShape {
 public:
  float Thickness() const { return thickness_; }
  void SetThickness(float thickness) { Change(thickness_, thickness); }

  void BuildMesh(GraphicMesh& mesh) override;
  static void Describe(TypeBuilder<Polyline>& type);

 private:
  float thickness_ = 2;
};

class Polygon final : public PointShape {
 public:
  void BuildMesh(GraphicMesh& mesh) override;
};

}  // namespace veltora
