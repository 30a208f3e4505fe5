#pragma once

#include <map>
#include <optional>

#include "engine/core/event_hook.h"
#include "engine/physics/physics_events.h"
#include "engine/scene/component.h"

namespace veltora {

class TriggerDetection;
/// Zones that hold an object, the one it entered last first.
using ZoneList = std::vector<Ref<TriggerDetection>>;

/// Which zones hold each object, for as long as the application runs. The event gives a copy of the object's list,
/// or nothing when it has left its last zone.
struct ObjectDetections {
  std::map<Ref<SceneObject>, ZoneList> sDetectionMap;
  Signal<Ref<SceneObject>, std::optional<ZoneList>> onObjectDetectionChange;
};

/// A trigger volume that counts the entries of each object (one for each of its colliders) and is on while any
/// object is inside. An object that is deactivated or destroyed inside leaves by one entry a frame.
class TriggerDetection final : public Component, public PhysicsEventHandler {
 public:
  bool checkTags = false;  ///< Only objects with a tag of `tagList` count.
  std::vector<std::string> tagList;
  EventHook<bool> onStateChange;

  bool State() const { return mState; }
  /// How many entries the object has here.
  int Count(const Ref<SceneObject>& object) const;
  static ObjectDetections& Detections() { return Slot<ObjectDetections>(); }

  static void Describe(TypeBuilder<TriggerDetection>& type);

 private:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnFrame() override;
  void OnDisabled() override;
  bool Accepts(const Collider& other) const;
  void SetState(bool state);
  void Enter(const Ref<SceneObject>& object);
  void Leave(const Ref<SceneObject>& object);

  bool mState = false;
  std::map<Ref<SceneObject>, int> insideMap;
};

/// The twins of `TriggerDetection` for 2D triggers and for contacts: a list of the objects inside, each once, and
/// a state. A single exit takes an object off the list, even if another of its colliders is still inside.
class ContactZone : public Component, public PhysicsEventHandler {
 public:
  bool checkTags = false;
  std::vector<std::string> tagList;
  EventHook<bool> onStateChange;

  bool State() const { return mState; }
  const std::vector<Ref<SceneObject>>& Inside() const { return insideList; }

  static void Describe(TypeBuilder<ContactZone>& type);

 protected:
  void Enter(const Ref<SceneObject>& object);
  void Leave(const Ref<SceneObject>& object);

 private:
  void OnFrame() override;
  void OnDisabled() override;
  bool Accepts(const SceneObject& object) const;
  void SetState(bool state);

  bool mState = false;
  std::vector<Ref<SceneObject>> insideList;
};

class Trigger2dDetection final : public ContactZone {
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
};

class CollisionDetection final : public ContactZone {
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;
};

class Collision2dDetection final : public ContactZone {
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
};

enum class CheckTypeEnum { OnlyCheckFirst, CheckAll, NeedAll };

/// Switches `targets` on while an object's zones match `triggerNames` (zones go by their objects' names).
struct ObjectDetectionTestItem {
  std::string itemName;
  std::vector<std::string> triggerNames;
  CheckTypeEnum checkType = CheckTypeEnum::OnlyCheckFirst;
  bool invert = false;
  std::vector<Ref<SceneObject>> targets;

  void ProcessTrigger(const ZoneList& zones);
  static void Describe(TypeBuilder<ObjectDetectionTestItem>& type);
};

/// Shows and hides objects by the zones that the last object to move between zones is in.
class ObjectDetectionTest final : public Component {
 public:
  std::string lastTriggerName;
  std::vector<ObjectDetectionTestItem> items;

  static void Describe(TypeBuilder<ObjectDetectionTest>& type);

 private:
  void OnEnabled() override;
  void OnDetection(Ref<SceneObject> object, std::optional<ZoneList> zones);
};

}  // namespace veltora
