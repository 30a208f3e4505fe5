/*
 * Turns boxes, polygons and lines into triangles that reach slightly past the true outline, which
 * leaves room for a smooth edge. Hard boxes and strokes store distances in `edges`, while soft
 * boxes and polygons fade through vertex alpha. RingBuilder and StrokeBuilder each remember where
 * their last ring or section began and join the next one to it, so the order of calls decides what
 * gets connected.
 */
#include "engine/ui/graphics/shape_meshes.h"

#include "engine/ui/graphics/triangulation.h"

namespace veltora {
namespace {

constexpr int kSoftSteps = 8;
/// A bend sharper than 90 degrees is drawn as two round ends, because a mitre would spike.
constexpr float kSharpestMitre = -0.01f;

/// Enough for a quarter circle to stay within a twentieth of a pixel.
int QuarterSegments(float radius, float pixel) {
  // The gap between arc and chord shrinks with the square of the segment count, hence the root: a
  // radius of 16 pixels gives 9.6, so 10 segments. Zero segments mean a sharp corner.
  return radius > 0 ? Clamp(CeilToInt(2.4f * std::sqrt(radius / pixel)), 1, 64) : 0;
}

Vec2 Direction(float radians) { return {std::cos(radians), std::sin(radians)}; }
Vec2 LeftOf(Vec2 direction) { return {-direction.y, direction.x}; }

/// Builds a box from the outside in, as rings of vertices that follow its outline.
class RingBuilder {
 public:
  RingBuilder(GraphicMesh& mesh, const RoundedBox& box, float pixel)
      : mesh_(mesh), box_(box), deepest_(std::min(box.rect.width, box.rect.height) / 2) {
    for (int corner = 0; corner < 4; ++corner) {
      // The fading makes a corner rounder; without this its inner rings would show a crease.
      radii_[corner] = std::min(std::max({0.0f, box.radii[corner], box.softness}), deepest_);
      // Four times the pixel size roughly halves the segments.
      segments_[corner] = QuarterSegments(radii_[corner], box.softness > 0 ? pixel * 4 : pixel);
      count_ += segments_[corner] + 1;
    }
  }

  void AddRing(float depth, float opacity = 1) {
    depth = std::min(depth, deepest_);
    GraphicVertex vertex{.color = box_.color.WithAlpha(box_.color.a * opacity)};
    if (box_.softness <= 0) vertex.edges.x = depth;
    // Zero on the band's inner side and negative beyond it, as -1 at depth 11 in a band of 10.
    if (box_.thickness > 0 && box_.thickness < deepest_) vertex.edges.y = box_.thickness - depth;
    const int first = mesh_.vertices.size();
    const std::array<Vec2, 4> sides{Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1), Vec2(-1, -1)};
    for (int corner = 0; corner < 4; ++corner) {
      const int segments = segments_[corner];
      // While the radius shrinks with depth, the corner's centre stays put; once it reaches 0, the
      // centre moves inwards instead. Every ring has `count_` vertices either way, which lets
      // rings join index by index.
      const float radius = segments > 0 ? std::max(0.0f, radii_[corner] - depth) : 0;
      const Vec2 center = box_.rect.Center() + sides[corner] * (box_.rect.Size() / 2.0f - depth - radius);
      for (int step = 0; step <= segments; ++step) {
        // The upper left corner turns from 2 quarters (left) to 1 (up), and the others follow
        // clockwise. The lower bound on the divisor avoids 0 / 0 at a sharp corner.
        const float quarters = 2 - corner - static_cast<float>(step) / std::max(segments, 1);
        vertex.position = Vec3(center + Direction(quarters * kPi / 2) * radius, 0);
        mesh_.AddVertex(vertex);
      }
    }
    for (int i = 0; previous_ >= 0 && i < count_; ++i) {
      const int next = (i + 1) % count_;
      mesh_.AddQuad(previous_ + i, previous_ + next, first + next, first + i);
    }
    previous_ = first;
  }

  /// Zigzags across the last ring, which makes fewer long slivers than a fan.
  void FillInside() {
    // With 8 vertices, stride 1 cuts off the odd ones in four triangles, stride 2 adds (0, 2, 4)
    // and (4, 6, 0), and stride 4 finds nothing left.
    for (int stride = 1; stride < count_; stride *= 2) {
      for (int i = 0; i + stride < count_; i += 2 * stride) {
        const int last = i + 2 * stride < count_ ? i + 2 * stride : 0;
        if (last != i) mesh_.AddTriangle(previous_ + i, previous_ + i + stride, previous_ + last);
      }
    }
  }

  float Deepest() const { return deepest_; }

 private:
  GraphicMesh& mesh_;
  const RoundedBox& box_;
  float deepest_;
  Vec4 radii_;
  std::array<int, 4> segments_{};
  int count_ = 0;
  int previous_ = -1;
};

// Draws a line as a strip whose two sides lie a pixel outside it. With thickness 4 and pixel 1,
// the left vertex holds distances -1 and 5 and the right one 5 and -1, so both are 2 on the line
// itself.
class StrokeBuilder {
 public:
  StrokeBuilder(GraphicMesh& mesh, float thickness, Color color, float pixel)
      : mesh_(mesh), color_(color), half_(thickness / 2), pixel_(pixel) {}

  /// `across` reaches one unit away from the line on its left.
  void AddSection(Vec2 point, Vec2 across) {
    const float reach = half_ + pixel_;
    const int left = Add(point + across * reach, -pixel_, half_ + reach);
    Add(point - across * reach, half_ + reach, -pixel_);
    if (previous_ >= 0) mesh_.AddQuad(previous_, left, left + 1, previous_ + 1);
    previous_ = left;
  }

  /// A half disc that points along `outward`. It ends the strip.
  void AddCap(Vec2 point, Vec2 outward) {
    const int segments = 2 * QuarterSegments(half_, pixel_);
    const int center = Add(point, half_, half_);
    for (int step = 0; segments > 0 && step <= segments; ++step) {
      const Vec2 turn = Direction(kPi * step / segments);
      const float reach = half_ + pixel_;
      const int rim = Add(point + (LeftOf(outward) * turn.x + outward * turn.y) * reach, -pixel_, half_ + reach);
      if (step > 0) mesh_.AddTriangle(center, rim - 1, rim);
    }
    // Otherwise the next section would be joined to the strip that ended here.
    previous_ = -1;
  }

 private:
  int Add(Vec2 point, float fromLeft, float fromRight) {
    return mesh_.AddVertex({Vec3(point, 0), color_, {}, {fromLeft, fromRight, GraphicVertex::kInside}});
  }

  GraphicMesh& mesh_;
  Color color_;
  float half_, pixel_;
  int previous_ = -1;
};

}  // namespace

void AddRoundedBox(GraphicMesh& mesh, const RoundedBox& box, float pixel) {
  if (!(box.rect.width > 0 && box.rect.height > 0)) return;
  RingBuilder rings(mesh, box, pixel);
  const bool isBand = box.thickness > 0 && box.thickness < rings.Deepest();
  if (box.softness > 0) {
    for (int step = 0; step <= kSoftSteps; ++step) {
      // A softness of 8 puts rings at -8, -6 and so on up to 8. In a small box the depth stops at
      // the middle, and the opacity follows that depth, so it may never become full.
      const float depth = std::min(box.softness * (2.0f * step / kSoftSteps - 1), rings.Deepest());
      rings.AddRing(depth, SmoothStep(0, 1, InverseLerp(-box.softness, box.softness, depth)));
    }
  } else {
    rings.AddRing(-pixel);
    // With pixel 1, a band of 10 gets rings at -1, 1, 9 and 11, while one of 1.5 has no room
    // between its edges and gets -1 and 2.5. A band returns before FillInside, which keeps its
    // hole open.
    if (!isBand || box.thickness > 2 * pixel) rings.AddRing(pixel);
    if (isBand && box.thickness > 2 * pixel) rings.AddRing(box.thickness - pixel);
    if (isBand) return rings.AddRing(box.thickness + pixel);
  }
  rings.FillInside();
}

void AddPolygon(GraphicMesh& mesh, std::span<const Vec2> points, Color color, float pixel) {
  std::vector<Vec2> outline;
  // Triangulate returns indices into the list it receives, so bad points must go before the call
  // for them to match the vertices added below.
  std::ranges::copy_if(points, std::back_inserter(outline), [](Vec2 point) { return IsFinite(Vec3(point, 0)); });
  const std::vector<int> triangles = Triangulate(outline);
  if (triangles.empty()) return;
  const int first = mesh.vertices.size(), count = outline.size();
  float area = 0;
  for (int i = 0; i < count; ++i) {
    mesh.AddVertex({Vec3(outline[i], 0), color});
    area += glm::dot(LeftOf(outline[i]), outline[(i + 1) % count]);
  }
  for (const int index : triangles) mesh.indices.push_back(first + index);
  for (int from = 0; from < count; ++from) {
    const int to = (from + 1) % count;
    // Left of an anticlockwise edge is inside, and `area` is positive for that winding, so the
    // sign turns the offset outwards for both windings.
    const Vec2 outward = LeftOf(Normalized(outline[to] - outline[from])) * -Sign(area) * pixel;
    const int rim = mesh.AddVertex({Vec3(outline[to] + outward, 0), color.WithAlpha(0)});
    mesh.AddVertex({Vec3(outline[from] + outward, 0), color.WithAlpha(0)});
    mesh.AddQuad(first + from, first + to, rim, rim + 1);
  }
}

void AddStroke(GraphicMesh& mesh, std::span<const Vec2> points, float thickness, Color color, float pixel) {
  std::vector<Vec2> path;
  for (const Vec2& point : points) {
    // Dropping repeated points keeps Normalized from getting a segment of no length.
    if (IsFinite(Vec3(point, 0)) && (path.empty() || glm::distance(path.back(), point) > pixel / 4)) {
      path.push_back(point);
    }
  }
  if (path.size() < 2 || !(thickness > 0)) return;

  StrokeBuilder stroke(mesh, thickness, color, pixel);
  Vec2 before;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool isFirst = i == 0, isLast = i + 1 == path.size();
    const Vec2 after = isLast ? Vec2() : Normalized(path[i + 1] - path[i]);
    const float bend = glm::dot(before, after);
    if (!isFirst && !isLast && bend > kSharpestMitre) {
      // The sum is lengthened so that the section's ends stay one unit from both lines: (1, 0)
      // then (0, 1) gives (-1, 1). The mitre limit keeps the divisor at 0.99 or more.
      stroke.AddSection(path[i], LeftOf(before + after) / (1 + bend));
    } else {
      if (!isFirst) {
        stroke.AddSection(path[i], LeftOf(before));
        stroke.AddCap(path[i], before);
      }
      if (!isLast) {
        // The cap goes before the section, because AddCap ends the strip that the section has to
        // start.
        stroke.AddCap(path[i], -after);
        stroke.AddSection(path[i], LeftOf(after));
      }
    }
    before = after;
  }
}

}  // namespace veltora
