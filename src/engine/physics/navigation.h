#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace veltora {

/// The walkable surface of the solid colliders below its object, on the layers of `layerMask`, for an agent of the
/// given size. It is built before its first frame, once everything loaded with it is enabled, and again by `Build`;
/// building is done at once, on the main thread.
class NavigationMesh final : public Component {
 public:
  float agentRadius = 0.3f;
  float agentHeight = 1.8f;
  float agentClimb = 0.3f;  ///< The highest step.
  float agentSlope = 45;    ///< Degrees.
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  std::int64_t layerMask = -1;

  NavigationMesh();
  ~NavigationMesh() override;

  /// Builds it anew from what is there now; false, with a log line, when nothing walkable was found.
  bool Build();
  bool IsBuilt() const { return data_ != nullptr; }
  /// The nearest point of the surface within `reach` across and twice as far up and down.
  std::optional<Vec3> NearestPoint(Vec3 point, float reach = 2) const;
  /// The corners of the way from `from` to `to`, both included; to the nearest reachable point when `to` cannot be
  /// reached. Nothing when either end is off the surface.
  std::optional<std::vector<Vec3>> FindPath(Vec3 from, Vec3 to) const;

  /// The first enabled one that has a surface near `point`.
  static Ref<NavigationMesh> Near(Vec3 point);

  static void Describe(TypeBuilder<NavigationMesh>& type);

 private:
  struct Data;

  void OnStarted() override { Build(); }

  std::unique_ptr<Data> data_;
};

/// Walks its object over a navigation mesh to a destination, turning towards where it goes. Its object stands
/// `baseOffset` above the surface. The agent goes on walking when `updatePosition` is off; its object then stays
/// where others put it, and `Warp` brings the agent back to it.
class NavigationAgent final : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120;  ///< Degrees a second.
  float stoppingDistance = 0;
  float baseOffset = 0;
  bool updatePosition = true;
  bool updateRotation = true;

  /// Finds the way at once. False when there is none; the agent then stands still.
  bool SetDestination(Vec3 destination);
  Vec3 Destination() const { return destination_; }
  /// Places the agent on the surface at `position`, forgetting its path; false when it is off the surface.
  bool Warp(Vec3 position);
  void ResetPath();

  bool HasPath() const { return !corners_.empty(); }
  /// Ways are found at once, so this is only true in the moment of asking.
  bool PathPending() const { return false; }
  /// Along the path; 0 without one.
  float RemainingDistance() const;
  /// Where the agent is, on the surface.
  Vec3 Position() const { return position_; }
  Vec3 Velocity() const { return velocity_; }

  bool UpdatePosition() const { return updatePosition; }
  void SetUpdatePosition(bool update) { updatePosition = update; }
  bool UpdateRotation() const { return updateRotation; }
  void SetUpdateRotation(bool update) { updateRotation = update; }

  static void Describe(TypeBuilder<NavigationAgent>& type);

 private:
  void OnEnabled() override;
  void OnFrame() override;
  /// Puts the agent on the surface under its object's place `position`; false when there is none there.
  bool Settle(Vec3 position);

  std::vector<Vec3> corners_;  ///< Still to reach.
  Vec3 position_, destination_, velocity_;
};

}  // namespace veltora
