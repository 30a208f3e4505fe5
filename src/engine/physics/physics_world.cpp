/*
 * Mirrors the scene's colliders and bodies into Bullet, steps the simulation, writes body poses
 * back to the scene and reports contacts and overlaps. Most changes only mark an entry; Sync then
 * brings Bullet up to date, and it runs before each step, ray and sweep. Solid colliders under a
 * body are folded into that body's compound shape, while triggers, characters and loose colliders
 * keep Bullet objects of their own. A second world without dynamics holds the 2D colliders. After
 * a step, the pairs touching now are compared with those of the step before, and the difference
 * becomes enter and exit events.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <map>
#include <new>
#include <unordered_map>

#include "engine/core/boundary.h"
#include "engine/core/clock.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/application.h"

namespace veltora {
namespace {

// Bullet needs a finite end point, so a longer or endless ray is cut to this length.
constexpr float kLongestRay = 1e4f;
/// Contacts closer than this count as touching.
constexpr float kTouching = 1e-3f;
// Serves both as the distance allowed between origins and as the allowed departure of the
// rotations' dot product from 1.
constexpr float kSamePose = 1e-5f;

// Kept as a Bullet object's user index, it says which entry type the untyped user pointer leads
// to.
enum Tag : int { kNoTag, kColliderTag, kBodyTag, kCollider2dTag };
// Bit values, so that masks can combine them. Bullet pairs two objects in a step only when each
// one's mask contains the other's group.
enum Group : int { kBodyGroup = 1, kStaticGroup = 2, kTriggerGroup = 16, kCharacterGroup = 32, kEveryGroup = -1 };

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet orders a quaternion x, y, z, w, while Quat is built with w first.
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform Pose(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// A quaternion and its negation are the same rotation: their dot product is -1, so its absolute
// value is what gets compared with 1.
bool SamePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < kSamePose * kSamePose &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < kSamePose;
}

/// A number that no world has given out yet, so that a revision read from one world never matches another's.
std::uint64_t NextRevision() {
  static std::uint64_t last = 0;  // Worlds live on the main thread.
  // Counted up before it is returned, so 0 is never given out.
  return ++last;
}

bool IsCharacter(const Collider& collider) { return dynamic_cast<const CharacterController*>(&collider) != nullptr; }

/// Where a collider's shape lies: at its centre, turned like its object; a character always stands upright.
btTransform ShapePose(const Collider& collider) {
  const SceneObject& object = collider.Owner();
  return Pose(object.PointToWorld(collider.center), IsCharacter(collider) ? Quat() : object.Rotation());
}

// For colliders that stand alone. A trigger's mask of 0 keeps it out of the step's pairs; Overlaps
// tests it separately. Static colliders and characters pair with bodies only, never with each
// other.
std::pair<int, int> GroupAndMask(const Collider& collider) {
  if (collider.isTrigger) return {kTriggerGroup, 0};
  if (IsCharacter(collider)) return {kCharacterGroup, kBodyGroup};
  return {kStaticGroup, kBodyGroup};
}

/// Those components of an object that hear of its physics events.
std::vector<Ref<Component>> Handlers(const SceneObject& object) {
  std::vector<Ref<Component>> handlers;
  for (const auto& component : object.Components()) {
    if (dynamic_cast<PhysicsEventHandler*>(component.get()) && component->IsActiveAndEnabled())
      handlers.emplace_back(component.get());
  }
  return handlers;
}

// Tests each handler again right before its call, because one called earlier may have destroyed or
// disabled it since the list was made.
template <class Call>
void Tell(const std::vector<Ref<Component>>& handlers, Call call) {
  for (const Ref<Component>& handler : handlers) {
    if (!handler || !handler->IsActiveAndEnabled()) continue;
    Guarded(handler.Get(), [&] { call(*dynamic_cast<PhysicsEventHandler*>(handler.Get())); });
  }
}

}  // namespace

struct BodyEntry;

// The Bullet side of one collider. It either stands alone with an `object`, or its shape hangs in
// the compound of its `carrier`. The remaining fields remember what was last synced, so that
// changes are found by comparison.
struct ColliderEntry {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  ///< While it stands alone.
  // Null for triggers and characters, even when there is a body above them.
  BodyEntry* carrier = nullptr;
  // The place given to the compound at the last rebuild; a collider that moved is compared with
  // it.
  btTransform inCarrier = btTransform::getIdentity();
  ShapeKey key;
  Vec3 scale{1};
  std::uint32_t version = 0;
  // True until the first sync, which then builds the shape whatever the remembered values say.
  bool fresh = true;
  bool trigger = false;
  bool moves = false;  ///< Carried by a body or a character: only such colliders set off triggers.
};

// The Bullet side of one rigid body. Bullet keeps plain pointers to the compound and to the shapes
// in it, so those must live for as long as `rigid` uses them.
struct BodyEntry {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  /// Gives a body without colliders a place in space; it touches nothing.
  btSphereShape point{0.001f};
  // Declared after the shapes, so it is destroyed before them.
  std::unique_ptr<btRigidBody> rigid;
  // In the same order as the compound's child shapes: ColliderOf turns Bullet's child index into a
  // collider by position in this list.
  std::vector<ColliderEntry*> children;
  std::array<float, 6> key{};
  std::uint32_t version = 0;
  // Makes the next Sync build the Bullet body from scratch.
  bool stale = true;
};

// The 2D counterpart of ColliderEntry. Bodies do not carry 2D colliders, so it has no carrier and
// no relative pose.
struct Collider2dEntry {
  Collider2D* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::array<float, 2> key{};
  Vec3 scale{1};
  std::uint32_t version = 0;
  bool fresh = true;
};

// Two colliders that touch. Since the stored pairs are replaced after each step, an exit carries
// the point and normal of the last step in which the two still touched.
template <class T>
struct Pair {
  Ref<T> a, b;
  Vec3 point, normal;  ///< The normal points from b to a.
};

namespace {

/// The physics library writes into whatever its allocator returns, unchecked: a block refused for want of memory
/// throws instead, as the program's own allocations do, and the world is not made.
void* AllocateOrThrow(std::size_t size) {
  void* const block = std::malloc(size);  // NOLINT(cppcoreguidelines-no-malloc): the library frees it with free
  if (!block) throw std::bad_alloc();
  return block;
}

void Free(void* block) { std::free(block); }  // NOLINT(cppcoreguidelines-no-malloc)

bool AllocatesOrThrows() {
  // The comma expression runs the setter and yields true; as the initialiser of a static it runs
  // once, however many worlds are made.
  static const bool set = (btAlignedAllocSetCustom(&AllocateOrThrow, &Free), true);
  return set;
}

}  // namespace

// Both Bullet worlds and the entries that mirror the scene. The order of members counts: each
// world is built after the dispatcher, broadphase and solver that it points to, and destroyed
// before them.
struct PhysicsWorld::Impl {
  /// First, so that the library's own members allocate with it.
  const bool allocatesOrThrows = AllocatesOrThrows();
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  // A plain collision world finds pairs but moves nothing. Its own dispatcher keeps the 2D
  // manifolds apart from those that Contacts walks through.
  btDefaultCollisionConfiguration configuration2d;
  btCollisionDispatcher dispatcher2d{&configuration2d};
  btDbvtBroadphase broadphase2d;
  btCollisionWorld world2d{&dispatcher2d, &broadphase2d, &configuration2d};

  // Entries are held by pointer so that their addresses stay fixed while the list grows: the
  // index, the bodies' children and Bullet's user pointers all refer to them.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::unordered_map<const RigidBody*, BodyEntry*> bodyIndex;
  std::vector<std::unique_ptr<Collider2dEntry>> colliders2d;
  // The next Sync works out all carriers once, however many changes asked for it.
  bool carriersStale = false;
  Vec3 gravity{0, -9.81f, 0};
  /// Taken anew whenever something that queries meet may have changed.
  std::uint64_t revision = NextRevision();

  using Key = std::pair<const void*, const void*>;
  // The pairs as last reported. Keys are bare addresses, so a removed collider's pairs must be
  // erased, or a later collider at the same address would inherit them.
  std::map<Key, Pair<Collider>> triggers, contacts;
  std::map<Key, Pair<Collider2D>> triggers2d, contacts2d;

  // The entries are declared after the worlds and so die first. Taking their objects out here
  // keeps the worlds from pointing to freed objects while they are destroyed in turn.
  ~Impl() {
    for (const auto& body : bodies) {
      if (body->rigid) world.removeRigidBody(body->rigid.get());
    }
    for (const auto& entry : colliders) {
      if (entry->object) world.removeCollisionObject(entry->object.get());
    }
    for (const auto& entry : colliders2d) {
      if (entry->object) world2d.removeCollisionObject(entry->object.get());
    }
  }

  ColliderEntry* Entry(const Collider& collider) const {
    const auto found = colliderIndex.find(&collider);
    return found == colliderIndex.end() ? nullptr : found->second;
  }

  /// The collider behind an object that Bullet names, with the child index that it gives for a body.
  Collider* ColliderOf(const btCollisionObject* object, int child) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(object->getUserPointer())->collider;
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const auto& children = static_cast<BodyEntry*>(object->getUserPointer())->children;
    // Such a body holds only the `point` shape, which belongs to no collider.
    if (children.empty()) return nullptr;
    // An index out of range falls back to the first child: with 3 children, both -1 and 3 give
    // child 0.
    return children.at(child >= 0 && child < static_cast<int>(children.size()) ? child : 0)->collider;
  }

  // Climbs from the collider's own object through its parents to the nearest registered body. A
  // body that is not registered is passed over, so one further up can still be the carrier.
  BodyEntry* FindCarrier(const Collider& collider) const {
    for (const SceneObject* object = &collider.Owner(); object; object = object->ParentOrNull()) {
      if (const Ref<RigidBody> body = object->Get<RigidBody>()) {
        const auto found = bodyIndex.find(body.Get());
        if (found != bodyIndex.end()) return found->second;
      }
    }
    return nullptr;
  }

  // Gives the collider a Bullet object of its own in place of any former one, which leaves the
  // world before it is freed. Shape and pose are set before the new object is added, because
  // Bullet computes its bounding box on adding.
  void MakeStandalone(ColliderEntry& entry) {
    if (entry.object) world.removeCollisionObject(entry.object.get());
    entry.object.reset();
    // A collider without volume gets no object, so nothing can meet it.
    if (!entry.shape) return;
    const Collider& collider = *entry.collider;
    entry.object = std::make_unique<btCollisionObject>();
    entry.object->setCollisionShape(entry.shape.get());
    entry.object->setWorldTransform(ShapePose(collider));
    entry.object->setUserPointer(&entry);
    entry.object->setUserIndex(kColliderTag);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (IsCharacter(collider)) {
      // Assigned rather than added, so it replaces the static flag. The activation state keeps
      // Bullet from putting the object to sleep.
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      entry.object->setActivationState(DISABLE_DEACTIVATION);
    }
    entry.object->setCollisionFlags(flags);
    const auto [group, mask] = GroupAndMask(collider);
    world.addCollisionObject(entry.object.get(), group, mask);
  }

  // Only unhooks the entry and marks the body. The body's compound goes on pointing to the shape
  // until Rebuild has run, so the shape must live until then.
  void Detach(ColliderEntry& entry) {
    if (!entry.carrier) return;
    std::erase(entry.carrier->children, &entry);
    entry.carrier->stale = true;
    entry.carrier = nullptr;
  }

  // The settings that Rebuild builds into the Bullet body. A setting left out of this key could
  // change on the component without any effect until something else caused a rebuild.
  static std::array<float, 6> BodyKey(const RigidBody& body) {
    return {body.mass,
            body.drag,
            body.angularDrag,
            body.useGravity ? 1.0f : 0.0f,
            body.isKinematic ? 1.0f : 0.0f,
            body.freezeRotation ? 1.0f : 0.0f};
  }

  // Replaces the Bullet body with a new one made from the component's settings, its children and
  // the owner's present pose. Nothing is patched in place, so any change of shape, mass or flags
  // comes through here.
  void Rebuild(BodyEntry& entry) {
    RigidBody& body = *entry.body;
    SceneObject& owner = body.Owner();
    btVector3 linear = ToBt(body.Velocity()), angular = ToBt(body.AngularVelocity());
    if (entry.rigid) {
      // The running body's velocities win over the component's, so a rebuild in mid-flight does
      // not change its motion.
      linear = entry.rigid->getLinearVelocity();
      angular = entry.rigid->getAngularVelocity();
      world.removeRigidBody(entry.rigid.get());
      entry.rigid.reset();
    }
    const btTransform pose = Pose(owner.Position(), owner.Rotation());
    // The former compound may only go now that the body pointing to it has been removed and freed.
    entry.compound = std::make_unique<btCompoundShape>();
    for (ColliderEntry* child : entry.children) {
      // The collider's pose as seen from the body: with no rotation, a body at x = 5 and a
      // collider at x = 7 give x = 2.
      child->inCarrier = pose.inverse() * ShapePose(*child->collider);
      if (child->shape) entry.compound->addChildShape(child->inCarrier, child->shape.get());
    }
    if (entry.compound->getNumChildShapes() != static_cast<int>(entry.children.size())) {
      // Children without volume would shift the indexes that Bullet reports.
      std::erase_if(entry.children, [](const ColliderEntry* child) { return !child->shape; });
    }
    const bool empty = entry.compound->getNumChildShapes() == 0;
    if (empty) entry.compound->addChildShape(btTransform::getIdentity(), &entry.point);
    // Bullet treats mass 0 as immovable by forces, which suits a kinematic body. Any other body is
    // raised to at least 1e-6, so a mass of 0 or less does not turn it static.
    const float mass = body.isKinematic ? 0.0f : std::max(body.mass, 1e-6f);
    // Used as it is for a body without colliders: mass 6 gives 1 on each axis. With real shapes
    // the next line overwrites it.
    btVector3 inertia(mass / 6, mass / 6, mass / 6);
    if (mass > 0 && !empty) entry.compound->calculateLocalInertia(mass, inertia);
    // No motion state is passed, so the start pose is set by hand below, and Step reads the pose
    // from the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, entry.compound.get(), inertia);
    info.m_startWorldTransform = pose;
    // Bullet takes damping as a fraction from 0 to 1, so a drag of 3 acts like 1.
    info.m_linearDamping = Clamp01(body.drag);
    info.m_angularDamping = Clamp01(body.angularDrag);
    entry.rigid = std::make_unique<btRigidBody>(info);
    entry.rigid->setUserPointer(&entry);
    entry.rigid->setUserIndex(kBodyTag);
    if (body.isKinematic) {
      entry.rigid->setCollisionFlags(entry.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      entry.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    if (empty) {
      entry.rigid->setCollisionFlags(entry.rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (body.freezeRotation) entry.rigid->setAngularFactor(0);
    // Has to come before adding: both addRigidBody and a later change of the world's gravity pass
    // over bodies with this flag.
    if (!body.useGravity) entry.rigid->setFlags(entry.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // All bits except the trigger group's (-1 ^ 16 = -17), so bodies meet other bodies, static
    // colliders and characters, but not triggers.
    world.addRigidBody(entry.rigid.get(), kBodyGroup, kEveryGroup ^ kTriggerGroup);
    if (!body.useGravity) entry.rigid->setGravity(btVector3(0, 0, 0));
    if (!body.isKinematic) {
      entry.rigid->setLinearVelocity(linear);
      entry.rigid->setAngularVelocity(angular);
    }
    // Remembers what was just built, so that the next Sync finds no difference and leaves the body
    // alone.
    entry.key = BodyKey(body);
    entry.version = owner.WorldVersion();
    entry.stale = false;
    revision = NextRevision();
  }

  // Compares every entry with the scene and passes on what changed. The order matters: carriers
  // come first, because syncing a collider depends on whether it is carried, and colliders come
  // before bodies, because they mark the bodies to rebuild.
  void Sync() {
    const Vec3 wanted = Physics().gravity;
    if (wanted != gravity) world.setGravity(ToBt(gravity = wanted));
    if (std::exchange(carriersStale, false)) AssignCarriers();
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // Bodies may use them until they are rebuilt.
    for (const auto& entry : colliders) SyncCollider(*entry, retired);
    for (const auto& entry : bodies) {
      RigidBody& body = *entry->body;
      if (entry->stale || entry->key != BodyKey(body)) {
        Rebuild(*entry);
      } else if (const std::uint32_t version = body.Owner().WorldVersion(); version != entry->version) {
        entry->version = version;
        const btTransform pose = Pose(body.Owner().Position(), body.Owner().Rotation());
        // The object was moved from outside the simulation. Setting both transforms makes Bullet
        // take it as a jump and not as motion from the old place.
        entry->rigid->setWorldTransform(pose);
        entry->rigid->setInterpolationWorldTransform(pose);
        // A sleeping body would otherwise stay hanging where it was put.
        if (!body.isKinematic) entry->rigid->activate(true);
        // Rays and sweeps find objects by their boxes in the broadphase, which would otherwise
        // remain at the old place until the next step.
        world.updateSingleAabb(entry->rigid.get());
        revision = NextRevision();
      }
    }
    for (const auto& entry : colliders2d) Sync2d(*entry);
  }

  // Decides for each collider whether a body carries it, and moves it between standing alone and
  // being part of a compound. Bodies that gain or lose a child are only marked; Sync rebuilds them
  // afterwards.
  void AssignCarriers() {
    for (const auto& entry : colliders) {
      const Collider& collider = *entry->collider;
      // One compound has one set of flags for all its shapes, so a trigger inside it could not let
      // things pass while its neighbours stay solid.
      BodyEntry* carrier = collider.isTrigger || IsCharacter(collider) ? nullptr : FindCarrier(collider);
      // Asked separately from `carrier`: a trigger below a body has no carrier but still travels
      // with the body.
      entry->moves = IsCharacter(collider) || FindCarrier(collider);
      if (carrier == entry->carrier) continue;
      revision = NextRevision();
      Detach(*entry);
      entry->carrier = carrier;
      if (carrier) {
        if (entry->object) world.removeCollisionObject(entry->object.get());
        entry->object.reset();
        carrier->children.push_back(entry.get());
        carrier->stale = true;
      } else if (!entry->fresh) {
        // A fresh entry has no shape yet; SyncCollider gives it shape and object right after this.
        MakeStandalone(*entry);
      }
    }
  }

  // Does the least that brings Bullet in line: a new shape when the key or scale changed, a new
  // pose for a moved collider that stands alone, and for a carried one at most a mark on its body.
  void SyncCollider(ColliderEntry& entry, std::vector<std::unique_ptr<btCollisionShape>>& retired) {
    const Collider& collider = *entry.collider;
    const SceneObject& object = collider.Owner();
    const ShapeKey key = collider.Key();
    const std::uint32_t version = object.WorldVersion();
    bool reshape = entry.fresh || key != entry.key;
    const bool moved = entry.fresh || version != entry.version;
    if (moved) {
      entry.version = version;
      const Vec3 scale = object.WorldScale();
      // The scale is built into the shape, so a new scale needs a new shape and not just a new
      // pose.
      reshape = reshape || scale != entry.scale;
      entry.scale = scale;
    }
    entry.fresh = false;
    // Queries go by it at once, so what they met before may differ now.
    if (std::exchange(entry.trigger, collider.isTrigger) != collider.isTrigger) revision = NextRevision();
    if (reshape) {
      revision = NextRevision();
      entry.key = key;
      // Kept until the end of Sync, because a compound not yet rebuilt, or the object that
      // MakeStandalone is about to replace, still points to it.
      retired.push_back(std::move(entry.shape));
      entry.shape = collider.MakeShape(entry.scale);
      if (entry.carrier) {
        entry.carrier->stale = true;
      } else {
        MakeStandalone(entry);
      }
    } else if (moved && entry.carrier) {
      const SceneObject& owner = entry.carrier->body->Owner();
      // A collider that travelled with its body keeps its place in it: body from 5 to 8 and
      // collider from 7 to 10 leave the offset at 2. The comparison has a tolerance, since
      // rounding would otherwise rebuild a moving body again and again.
      const btTransform inCarrier = Pose(owner.Position(), owner.Rotation()).inverse() * ShapePose(collider);
      if (!SamePose(inCarrier, entry.inCarrier)) entry.carrier->stale = true;
    } else if (moved && entry.object) {
      entry.object->setWorldTransform(ShapePose(collider));
      world.updateSingleAabb(entry.object.get());
      revision = NextRevision();
    }
  }

  // The same comparison for a 2D collider. It takes no new revision, because the rays and sweeps
  // here run through the 3D world only.
  void Sync2d(Collider2dEntry& entry) {
    const Collider2D& collider = *entry.collider;
    const SceneObject& object = collider.Owner();
    const std::uint32_t version = object.WorldVersion();
    const bool moved = entry.fresh || version != entry.version;
    bool reshape = entry.fresh || collider.Key() != entry.key;
    if (moved) {
      entry.version = version;
      reshape = reshape || object.WorldScale() != entry.scale;
      entry.scale = object.WorldScale();
    }
    entry.fresh = false;
    const btTransform pose = Pose(object.PointToWorld(Vec3(collider.offset, 0)), object.Rotation());
    if (reshape) {
      if (entry.object) world2d.removeCollisionObject(entry.object.get());
      // The object points to the shape, so it goes before the shape is replaced.
      entry.object.reset();
      entry.key = collider.Key();
      entry.shape = collider.MakeShape(entry.scale);
      if (!entry.shape) return;
      entry.object = std::make_unique<btCollisionObject>();
      entry.object->setCollisionShape(entry.shape.get());
      entry.object->setUserPointer(&entry);
      entry.object->setUserIndex(kCollider2dTag);
      entry.object->setWorldTransform(pose);
      // Everything pairs with everything here; Pairs2d later sorts triggers from solid contacts.
      world2d.addCollisionObject(entry.object.get(), kEveryGroup, kEveryGroup);
    } else if (moved && entry.object) {
      entry.object->setWorldTransform(pose);
      world2d.updateSingleAabb(entry.object.get());
    }
  }

  // Drops the pairs in which `gone` is either side. Report then no longer finds them among the
  // earlier pairs, so no exit is told.
  template <class T>
  static void Forget(std::map<Key, Pair<T>>& pairs, const void* gone) {
    std::erase_if(pairs, [&](const auto& pair) { return pair.first.first == gone || pair.first.second == gone; });
  }

  // Advances the simulation and then tells its events. The first Sync starts bodies from where the
  // scene has them; the second brings along what follows the moved bodies, such as their triggers,
  // before overlaps are tested.
  void Step(float seconds) {
    Sync();
    // With 0 sub-steps Bullet advances once by the whole time given, so a frame of 0.02 s is one
    // step of 0.02 s and poses need no interpolation.
    world.stepSimulation(seconds, 0);
    for (const auto& entry : bodies) {
      // A kinematic body follows its object, so there is nothing to write back.
      if (!entry->rigid || entry->body->isKinematic) continue;
      SceneObject& owner = entry->body->Owner();
      const btTransform& pose = entry->rigid->getWorldTransform();
      owner.SetPosition(FromBt(pose.getOrigin()));
      owner.SetRotation(FromBt(pose.getRotation()));
      const std::uint32_t version = owner.WorldVersion();
      // Remembering the version after writing keeps the next Sync from taking the simulation's own
      // move for one made from outside, which would wake the body after every step.
      if (std::exchange(entry->version, version) != version) revision = NextRevision();
    }
    Sync();
    world2d.performDiscreteCollisionDetection();
    // Each set is gathered only when its turn comes, after the handlers of the set before it have
    // run, so colliders they removed no longer appear.
    Report(Overlaps(), triggers, true);
    Report(Contacts(), contacts, false);
    Report(Pairs2d(true), triggers2d, true);
    Report(Pairs2d(false), contacts2d, false);
  }

  // Puts the lower address first, so a pair has the same key whichever side it is found from.
  static Key Order(const void* a, const void* b) { return a < b ? Key{a, b} : Key{b, a}; }

  // Tests each trigger against what lies around it, since the step itself makes no contacts for
  // triggers. Two triggers can find each other twice; the ordered key makes that one pair.
  std::map<Key, Pair<Collider>> Overlaps() {
    struct Callback final : btCollisionWorld::ContactResultCallback {
      const Impl* impl;
      const btCollisionObject* self;
      ColliderEntry* trigger;
      std::map<Key, Pair<Collider>>* found;

      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) return false;
        // Nothing that stands still sets off a trigger that stands still, so the shapes of such a pair, a large
        // zone over a large mesh, say, are not compared at all.
        if (trigger->moves || object->getUserIndex() == kBodyTag) return true;
        return object->getUserIndex() == kColliderTag &&
               static_cast<const ColliderEntry*>(object->getUserPointer())->moves;
      }
      btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                               const btCollisionObjectWrapper* second, int, int secondIndex) override {
        // A positive distance is a gap between the shapes.
        if (point.getDistance() > 0) return 0;
        // Bullet may name the trigger as either side; the child index has to be taken from the
        // opposite one.
        const bool selfFirst = first->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? second->getCollisionObject() : first->getCollisionObject();
        Collider* collider = impl->ColliderOf(other, selfFirst ? secondIndex : firstIndex);
        const ColliderEntry* entry = collider ? impl->Entry(*collider) : nullptr;
        if (!entry || collider == trigger->collider || (!entry->moves && !trigger->moves)) return 0;
        // Keeps the first point found, since events are for the pair and not for each point.
        found->try_emplace(Order(trigger->collider, collider),
                           Pair<Collider>{trigger->collider, collider, FromBt(point.getPositionWorldOnB()), {}});
        return 0;
      }
    };
    std::map<Key, Pair<Collider>> found;
    for (const auto& entry : colliders) {
      if (!entry->collider->isTrigger || !entry->object) continue;
      Callback callback;
      callback.impl = this;
      callback.self = entry->object.get();
      callback.trigger = entry.get();
      callback.found = &found;
      world.contactTest(entry->object.get(), callback);
    }
    return found;
  }

  // Reads the manifolds that the step left behind, so nothing is tested again. A manifold belongs
  // to two Bullet objects, and a body may carry several colliders, so each point is assigned to
  // its own pair of colliders.
  std::map<Key, Pair<Collider>> Contacts() {
    std::map<Key, Pair<Collider>> found;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher.getInternalManifoldPointer()[i];
      for (int j = 0; j < manifold.getNumContacts(); ++j) {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        // Bullet also keeps points of shapes that are near but apart: a gap of 0.0005 still
        // counts, one of 0.002 does not.
        if (point.getDistance() > kTouching) continue;
        Collider* a = ColliderOf(manifold.getBody0(), point.m_index0);
        Collider* b = ColliderOf(manifold.getBody1(), point.m_index1);
        if (!a || !b || a == b || a->isTrigger || b->isTrigger) continue;
        const Key key = Order(a, b);
        // Bullet's normal points from b to a. When the key's order swaps the two, the normal must
        // turn as well: (0, 1, 0) is then stored as (0, -1, 0).
        const bool swapped = key.first != a;
        const Vec3 normal = FromBt(point.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
        found.try_emplace(
            key, Pair<Collider>{swapped ? b : a, swapped ? a : b, FromBt(point.getPositionWorldOnB()), normal});
      }
    }
    return found;
  }

  // Splits the touching 2D pairs by kind: true gives those in which at least one side is a
  // trigger, false those between two solid colliders.
  std::map<Key, Pair<Collider2D>> Pairs2d(bool wantTriggers) {
    std::map<Key, Pair<Collider2D>> found;
    for (int i = 0; i < dispatcher2d.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher2d.getInternalManifoldPointer()[i];
      // No tag is checked, because this world holds nothing but 2D entries.
      const auto* first = static_cast<Collider2dEntry*>(manifold.getBody0()->getUserPointer());
      const auto* second = static_cast<Collider2dEntry*>(manifold.getBody1()->getUserPointer());
      if ((first->collider->isTrigger || second->collider->isTrigger) != wantTriggers) continue;
      for (int j = 0; j < manifold.getNumContacts(); ++j) {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        if (point.getDistance() > kTouching) continue;
        Collider2D *a = first->collider, *b = second->collider;
        const Key key = Order(a, b);
        const bool swapped = key.first != a;
        const Vec3 normal = FromBt(point.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
        found.try_emplace(
            key, Pair<Collider2D>{swapped ? b : a, swapped ? a : b, FromBt(point.getPositionWorldOnB()), normal});
        // In this world a manifold joins exactly two colliders, so the first touching point
        // settles the pair.
        break;
      }
    }
    return found;
  }

  // Linear velocity only, so spin adds nothing; a collider without a body counts as standing
  // still.
  Vec3 VelocityOf(const Collider& collider) const {
    const Ref<RigidBody> body = collider.AttachedBody();
    return body ? body->Velocity() : Vec3();
  }

  // Turns the difference between two sets of pairs into events, exits first. With AB and BC
  // before, and BC and CD now, AB exits, CD enters and BC is not mentioned.
  template <class T>
  void Report(std::map<Key, Pair<T>> now, std::map<Key, Pair<T>>& before, bool trigger) {
    // Collected in full before anyone is told, because handlers may remove colliders and so change
    // the stored pairs.
    std::vector<std::pair<Pair<T>, bool>> events;  // (pair, entered)
    for (const auto& [key, pair] : before) {
      if (!now.contains(key)) events.emplace_back(pair, false);
    }
    for (const auto& [key, pair] : now) {
      if (!before.contains(key)) events.emplace_back(pair, true);
    }
    // Stored before the handlers run, so that a collider removed by one of them is erased from the
    // new set and does not come back with it.
    before = std::move(now);
    for (const auto& [pair, entered] : events) {
      // A handler of an earlier event may have destroyed either side.
      if (!pair.a || !pair.b) continue;
      if constexpr (std::is_same_v<T, Collider>) {
        Tell3d(pair, pair.a, pair.b, pair.normal, trigger, entered);
        // The other side gets the normal reversed, since it has to point towards whoever is told.
        Tell3d(pair, pair.b, pair.a, -pair.normal, trigger, entered);
      } else {
        Tell2d(pair, pair.a, pair.b, Vec2(pair.normal), trigger, entered);
        Tell2d(pair, pair.b, pair.a, -Vec2(pair.normal), trigger, entered);
      }
    }
  }

  /// Tells `self`'s object, and its body's object, about `other`.
  void Tell3d(const Pair<Collider>& pair, const Ref<Collider>& self, const Ref<Collider>& other, Vec3 normal,
              bool trigger, bool entered) const {
    // The handlers of the first side have already run when the second side's turn comes, and may
    // have destroyed one of the two.
    if (!self || !other) return;
    std::vector<Ref<Component>> handlers = Handlers(self->Owner());
    // A body on the collider's own object is skipped; its handlers are in the list already and
    // would hear the event twice.
    if (const Ref<RigidBody> body = self->AttachedBody(); body && &body->Owner() != &self->Owner()) {
      for (Ref<Component>& handler : Handlers(body->Owner())) handlers.push_back(std::move(handler));
    }
    if (trigger) {
      Tell(handlers, [&](PhysicsEventHandler& handler) {
        // An earlier handler in this same list may have destroyed it.
        if (!other) return;
        entered ? handler.OnTriggerEnter(*other) : handler.OnTriggerExit(*other);
      });
      return;
    }
    // Velocities are those after the step, the other's as seen from this side: 2 for the other and
    // -1 for this one give 3 along that axis.
    const Collision collision{.collider = other,
                              .body = other->AttachedBody(),
                              .point = pair.point,
                              .normal = normal,
                              .relativeVelocity = VelocityOf(*other) - VelocityOf(*self)};
    Tell(handlers, [&](PhysicsEventHandler& handler) {
      entered ? handler.OnCollisionEnter(collision) : handler.OnCollisionExit(collision);
    });
  }

  // Like Tell3d, but only the collider's own object hears of it; no body is looked up.
  static void Tell2d(const Pair<Collider2D>& pair, const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                     Vec2 normal, bool trigger, bool entered) {
    if (!self || !other) return;
    const std::vector<Ref<Component>> handlers = Handlers(self->Owner());
    if (trigger) {
      Tell(handlers, [&](PhysicsEventHandler& handler) {
        if (!other) return;
        entered ? handler.OnTriggerEnter2D(*other) : handler.OnTriggerExit2D(*other);
      });
      return;
    }
    const Collision2D collision{.collider = other, .point = Vec2(pair.point), .normal = normal};
    Tell(handlers, [&](PhysicsEventHandler& handler) {
      entered ? handler.OnCollisionEnter2D(collision) : handler.OnCollisionExit2D(collision);
    });
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Sync passes gravity on only when it differs from the remembered value, so Bullet must be given
  // that value once at the start.
  impl_->world.setGravity(ToBt(impl_->gravity));
  App().At(Phase::Physics).Add(this, &PhysicsWorld::Step);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step() {
  if (Physics().paused) return;
  const float seconds = Clock().Delta();
  // When no time has passed, nothing is simulated and no events are told.
  if (seconds > 0) impl_->Step(seconds);
}

void PhysicsWorld::Sync() { impl_->Sync(); }

// Syncs first, because moves and edits are only noticed there; the number would otherwise lag
// behind the scene.
std::uint64_t PhysicsWorld::Revision() {
  impl_->Sync();
  return impl_->revision;
}

void PhysicsWorld::Regroup() { impl_->carriersStale = true; }

// Only registers the collider; the next Sync makes its shape and places it. Adding it twice does
// nothing.
void PhysicsWorld::Add(Collider& collider) {
  if (impl_->Entry(collider)) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  impl_->colliderIndex[&collider] = entry.get();
  impl_->colliders.push_back(std::move(entry));
  impl_->carriersStale = true;
  impl_->revision = NextRevision();
}

// Takes a collider out in the order that Bullet's plain pointers demand: its object leaves the
// world and its body is rebuilt without the shape before the entry, which owns both, is freed.
void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* entry = impl_->Entry(collider);
  if (!entry) return;
  Impl::Forget(impl_->triggers, &collider);
  Impl::Forget(impl_->contacts, &collider);
  // Read now, because Detach clears it.
  BodyEntry* carrier = entry->carrier;
  impl_->Detach(*entry);
  if (entry->object) impl_->world.removeCollisionObject(entry->object.get());
  entry->object.reset();
  // The carrier's compound must let go of the shape before it goes.
  if (carrier) impl_->Rebuild(*carrier);
  impl_->colliderIndex.erase(&collider);
  std::erase_if(impl_->colliders, [&](const auto& one) { return one.get() == entry; });
  impl_->revision = NextRevision();
}

// Registered colliders may belong to this body from now on, so carriers are worked out anew. The
// entry starts stale, so the next Sync makes the Bullet body.
void PhysicsWorld::Add(RigidBody& body) {
  if (impl_->bodyIndex.contains(&body)) return;
  auto entry = std::make_unique<BodyEntry>();
  entry->body = &body;
  impl_->bodyIndex[&body] = entry.get();
  impl_->bodies.push_back(std::move(entry));
  impl_->carriersStale = true;
  impl_->revision = NextRevision();
}

void PhysicsWorld::Remove(RigidBody& body) {
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end()) return;
  BodyEntry* entry = found->second;
  // Saved while the Bullet body still exists; afterwards Velocity falls back to these values.
  body.velocity_ = Velocity(body, false);
  body.angularVelocity_ = Velocity(body, true);
  if (entry->rigid) impl_->world.removeRigidBody(entry->rigid.get());
  // The entry is about to be freed, so no child may go on pointing to it. Children stand alone
  // until the next Sync, which may find them another body further up.
  for (ColliderEntry* child : entry->children) child->carrier = nullptr;
  for (ColliderEntry* child : entry->children) impl_->MakeStandalone(*child);
  impl_->bodyIndex.erase(found);
  std::erase_if(impl_->bodies, [&](const auto& one) { return one.get() == entry; });
  impl_->carriersStale = true;
  impl_->revision = NextRevision();
}

void PhysicsWorld::Add(Collider2D& collider) {
  for (const auto& entry : impl_->colliders2d) {
    if (entry->collider == &collider) return;
  }
  auto entry = std::make_unique<Collider2dEntry>();
  entry->collider = &collider;
  impl_->colliders2d.push_back(std::move(entry));
}

void PhysicsWorld::Remove(Collider2D& collider) {
  Impl::Forget(impl_->triggers2d, &collider);
  Impl::Forget(impl_->contacts2d, &collider);
  // The object has to leave the world before its entry is freed with it.
  std::erase_if(impl_->colliders2d, [&](const auto& entry) {
    if (entry->collider != &collider) return false;
    if (entry->object) impl_->world2d.removeCollisionObject(entry->object.get());
    return true;
  });
}

// Bullet's body has the say while there is one; before the first sync and after removal, the
// component's own values do.
Vec3 PhysicsWorld::Velocity(const RigidBody& body, bool angular) const {
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end() || !found->second->rigid) return angular ? body.angularVelocity_ : body.velocity_;
  const btRigidBody& rigid = *found->second->rigid;
  return FromBt(angular ? rigid.getAngularVelocity() : rigid.getLinearVelocity());
}

void PhysicsWorld::SetVelocity(const RigidBody& body, Vec3 velocity, bool angular) {
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end() || !found->second->rigid) return;
  btRigidBody& rigid = *found->second->rigid;
  angular ? rigid.setAngularVelocity(ToBt(velocity)) : rigid.setLinearVelocity(ToBt(velocity));
  // Bullet does not move a sleeping body, whatever its velocity.
  rigid.activate(true);
}

// Syncs first, so that a body added in this frame already exists in Bullet. A push is not
// remembered anywhere else and would be lost.
void PhysicsWorld::AddForce(const RigidBody& body, Vec3 force, bool impulse) {
  Sync();
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end() || !found->second->rigid) return;
  btRigidBody& rigid = *found->second->rigid;
  // An impulse changes the velocity at once by impulse / mass, so 6 on a mass of 2 adds 3. A force
  // acts through the next step, after which Bullet clears it.
  impulse ? rigid.applyCentralImpulse(ToBt(force)) : rigid.applyCentralForce(ToBt(force));
  rigid.activate(true);
}

// Forces a rebuild at the next Sync even when BodyKey has not changed.
void PhysicsWorld::RefreshBody(const RigidBody& body) {
  const auto found = impl_->bodyIndex.find(&body);
  if (found != impl_->bodyIndex.end()) found->second->stale = true;
}

// Lets Bullet find the colliders along the ray and sorts them out in the callback, which either
// collects all hits or keeps the nearest.
std::vector<RaycastHit> PhysicsWorld::Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers, bool nearestOnly) {
  struct Callback final : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    Ray ray;
    float length = 0;
    std::uint32_t layerMask = 0;
    bool seeTriggers = false, nearestOnly = false;
    std::vector<RaycastHit> hits;

    // Replaces Bullet's test of groups and masks, which would drop every trigger because their
    // mask is 0.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return object->getUserIndex() == kColliderTag || object->getUserIndex() == kBodyTag;
    }
    // The value returned tells Bullet how far along the ray to go on looking. Returning the old
    // fraction passes over a collider, so one behind it can still be found; returning the hit's
    // own fraction cuts the ray there.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      Collider* collider = impl->ColliderOf(result.m_collisionObject, child);
      if (!collider || !(collider->Owner().LayerBit() & layerMask) || (collider->isTrigger && !seeTriggers) ||
          collider->Contains(ray.origin))
        return m_closestHitFraction;
      const Vec3 normal = FromBt(normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_collisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal);
      // The fraction is of the whole ray: 0.25 of a length of 40 is 10.
      const float distance = result.m_hitFraction * length;
      RaycastHit hit{collider, collider->AttachedBody(), ray.PointAt(distance), Normalized(normal), distance};
      if (!nearestOnly) {
        hits.push_back(std::move(hit));
        return m_closestHitFraction;
      }
      // Bullet reports only hits nearer than the current fraction, so the newest one replaces the
      // last.
      hits.assign(1, hit);
      m_collisionObject = result.m_collisionObject;
      m_closestHitFraction = result.m_hitFraction;
      return m_closestHitFraction;
    }
  };
  Sync();
  Callback callback;
  callback.impl = impl_.get();
  callback.ray = ray;
  callback.length = std::min(maxDistance, kLongestRay);
  callback.layerMask = layerMask;
  callback.seeTriggers = triggers == QueryTriggers::Collide;
  callback.nearestOnly = nearestOnly;
  // Lets rays pass through mesh triangles that they meet from behind.
  callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  // Written as a negation so that a NaN length is turned away too.
  if (!(callback.length > 0) || !IsFinite(ray.origin) || !IsFinite(ray.direction)) return {};
  impl_->world.rayTest(ToBt(ray.origin), ToBt(ray.PointAt(callback.length)), callback);
  return std::move(callback.hits);
}

// Moves the character's upright shape along `motion` and gives the first solid collider in its
// way, or nothing when the way is free. The character itself is not moved.
std::optional<PhysicsWorld::SweepHit> PhysicsWorld::Sweep(const CharacterController& character, Vec3 from,
                                                          Vec3 motion) {
  struct Callback final : btCollisionWorld::ClosestConvexResultCallback {
    const Impl* impl = nullptr;
    const btCollisionObject* self = nullptr;
    Vec3 direction;
    Collider* collider = nullptr;
    Vec3 normal;

    Callback() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == self) return false;
      if (object->getUserIndex() == kBodyTag) return true;
      return object->getUserIndex() == kColliderTag &&
             !static_cast<const ColliderEntry*>(object->getUserPointer())->collider->isTrigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
      const Vec3 hitNormal = Normalized(FromBt(
          normalInWorldSpace ? result.m_hitNormalLocal
                             : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal));
      // Only surfaces that face the motion stop it. Walking along (1, 0, 0), a floor with normal
      // (0, 1, 0) gives 0 and is passed over, while a wall with normal (-1, 0, 0) gives -1 and
      // counts.
      if (glm::dot(hitNormal, direction) >= 0) return m_closestHitFraction;
      const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      Collider* hit = impl->ColliderOf(result.m_hitCollisionObject, child);
      if (!hit || hit->isTrigger) return m_closestHitFraction;
      collider = hit;
      normal = hitNormal;
      // The base class records the fraction and the hit point. The normal it stores is not used;
      // the one in `normal` is.
      return ClosestConvexResultCallback::addSingleResult(result, true);
    }
  };
  Sync();
  const ColliderEntry* entry = impl_->Entry(character);
  const float length = glm::length(motion);
  // Without motion there is no direction, and the division below would be by zero.
  if (!entry || !entry->shape || !entry->object || !(length > 0)) return std::nullopt;
  Callback callback;
  callback.impl = impl_.get();
  callback.self = entry->object.get();
  callback.direction = motion / length;
  // The centre is scaled but not turned, as the character stays upright: a centre of (0, 1, 0) at
  // scale 2 lies 2 above `from`.
  const Vec3 start = from + character.center * entry->scale;
  // The cast requires the character's MakeShape to return a convex shape.
  impl_->world.convexSweepTest(static_cast<const btConvexShape*>(entry->shape.get()), Pose(start, Quat()),
                               Pose(start + motion, Quat()), callback, 0);
  if (!callback.hasHit() || !callback.collider) return std::nullopt;
  // Turns the fraction back into a distance: half of a motion of 0.4 is 0.2.
  return SweepHit{callback.m_closestHitFraction * length, FromBt(callback.m_hitPointWorld), callback.normal,
                  callback.collider, callback.collider->AttachedBody()};
}

// Finds how far a character placed at `at` has to move to come out of the solid colliders it is
// sunk into. Its Bullet object is left at `at`, while its scene object is not touched.
Vec3 PhysicsWorld::Depenetration(const CharacterController& character, Vec3 at) {
  struct Callback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    Vec3 push;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == self) return false;
      return object->getUserIndex() == kBodyTag ||
             (object->getUserIndex() == kColliderTag &&
              !static_cast<const ColliderEntry*>(object->getUserPointer())->collider->isTrigger);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (point.getDistance() >= 0) return 0;
      // Bullet's normal points towards the first object, so it is turned round when the character
      // is the second.
      const float sign = first->getCollisionObject() == self ? 1.0f : -1.0f;
      // The distance is negative when sunk in: -0.02 with a normal of (0, 1, 0) gives a push of
      // 0.02 upwards.
      const Vec3 out = FromBt(point.m_normalWorldOnB) * sign * -point.getDistance();
      for (int axis = 0; axis < 3; ++axis) {
        // Keeps the strongest push on each axis instead of the sum: floor points 0.02 and 0.03
        // deep need 0.03, and 0.05 would lift the character too far.
        if (std::abs(out[axis]) > std::abs(push[axis])) push[axis] = out[axis];
      }
      return 0;
    }
  };
  Sync();
  const ColliderEntry* entry = impl_->Entry(character);
  if (!entry || !entry->object) return {};
  entry->object->setWorldTransform(Pose(at + character.center * entry->scale, Quat()));
  impl_->world.updateSingleAabb(entry->object.get());
  Callback callback;
  callback.self = entry->object.get();
  impl_->world.contactTest(entry->object.get(), callback);
  return callback.push;
}

}  // namespace veltora
