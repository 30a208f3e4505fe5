#include "engine/ui/graphics/triangulation.h"

namespace veltora {
namespace {

/// Twice the area, positive when the corners run anticlockwise.
double SignedArea(glm::dvec2 a, glm::dvec2 b, glm::dvec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

class EarClipper {
 public:
  explicit EarClipper(std::span<const Vec2> outline) {
    for (int i = 0; i < std::ssize(outline); ++i) {
      if (IsFinite(Vec3(outline[i], 0))) corners_.push_back({outline[i], i});
    }
    left_ = corners_.size();
    double area = 0;
    for (int i = 2; i < left_; ++i) area += SignedArea(corners_[0].point, corners_[i - 1].point, corners_[i].point);
    if (area < 0) std::ranges::reverse(corners_);
    for (int i = 0; i < left_; ++i) {
      corners_[i].previous = (i + left_ - 1) % left_;
      corners_[i].next = (i + 1) % left_;
    }
  }

  std::vector<int> Clip() {
    std::vector<int> triangles;
    int at = 0, misses = 0;
    while (left_ >= 3) {
      const Corner corner = corners_[at];
      const double turn = TurnAt(corner);
      // A whole round without an ear means that the outline crosses itself: from then on any convex corner will do.
      crossed_ |= misses >= left_;
      if (misses >= 2 * left_) break;
      const bool isEar = turn > 0 && (crossed_ || IsEmpty(corner));
      if (isEar) {
        triangles.insert(triangles.end(), {corners_[corner.previous].index, corner.index, corners_[corner.next].index});
      }
      at = corner.next;
      if (isEar || turn == 0) {
        corners_[corner.previous].next = corner.next;
        corners_[corner.next].previous = corner.previous;
        --left_;
        misses = 0;
        // Stepping over a corner avoids a fan of slivers; stepping back finds the flat corners that a removal leaves.
        at = isEar ? corners_[at].next : corner.previous;
      } else {
        ++misses;
      }
    }
    return triangles;
  }

 private:
  struct Corner {
    glm::dvec2 point;
    int index = 0, previous = 0, next = 0;
  };

  double TurnAt(const Corner& corner) const {
    return SignedArea(corners_[corner.previous].point, corner.point, corners_[corner.next].point);
  }

  bool IsEmpty(const Corner& ear) const {
    const glm::dvec2 a = corners_[ear.previous].point, b = ear.point, c = corners_[ear.next].point;
    for (int i = corners_[ear.next].next; i != ear.previous; i = corners_[i].next) {
      const glm::dvec2 point = corners_[i].point;
      if (point == a || point == b || point == c) continue;
      if (SignedArea(c, a, point) >= 0 && SignedArea(a, b, point) >= 0 && SignedArea(b, c, point) >= 0) return false;
    }
    return true;
  }

  std::vector<Corner> corners_;
  int left_ = 0;
  bool crossed_ = false;
};

}  // namespace

std::vector<int> Triangulate(std::span<const Vec2> outline) { return EarClipper(outline).Clip(); }

}  // namespace veltora
