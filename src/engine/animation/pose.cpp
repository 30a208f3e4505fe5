/*
 * Mixes samples of animation clips per target and property, then writes the results in one go.
 * `Blend` binds the tracks of a clip to channels on first use and moves each channel's mixed value
 * towards the sample; `Write` converts it back to the property's type, sets it and clears it for
 * the next round. Everything is mixed as four floats, whatever the type. Clips that animate the
 * same property share one channel, so the order of the `Blend` calls decides which one prevails.
 */
#include "engine/animation/pose.h"

#include "engine/core/calls.h"
#include "engine/scene/component.h"
#include "engine/text/numbers.h"

namespace veltora {
namespace {

// Turns a held value into four floats, with unused ones at 0 and a bool as 0 or 1. Types that have
// no such form give nothing, by which the binding code knows they cannot be animated.
struct AsNumbers {
  std::optional<Vec4> operator()(bool value) const { return Vec4(value, 0, 0, 0); }
  std::optional<Vec4> operator()(std::int64_t value) const { return Vec4(value, 0, 0, 0); }
  std::optional<Vec4> operator()(double value) const { return Vec4(value, 0, 0, 0); }
  std::optional<Vec4> operator()(Vec2 value) const { return Vec4(value, 0, 0); }
  std::optional<Vec4> operator()(Vec3 value) const { return Vec4(value, 0); }
  std::optional<Vec4> operator()(Vec4 value) const { return value; }
  std::optional<Vec4> operator()(Quat value) const { return Vec4(value.x, value.y, value.z, value.w); }
  std::optional<Vec4> operator()(Color value) const { return value.ToVector(); }
  std::optional<Vec4> operator()(const auto&) const { return {}; }
};

AnyValue FromNumbers(Vec4 numbers, ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      // A bool switches halfway: a blend from false to true turns true at a weight of 0.5.
      return numbers.x >= 0.5f;
    case ValueKind::Real:
      return double{numbers.x};
    case ValueKind::Vec2:
      return Vec2(numbers);
    case ValueKind::Vec3:
      return Vec3(numbers);
    case ValueKind::Vec4:
      return numbers;
    case ValueKind::Rotation:
      // Blending componentwise shortens a quaternion, so it is normalized. The constructor takes w
      // first, though the vector stores it last.
      return Normalized(Quat(numbers.w, Vec3(numbers)));
    case ValueKind::Color:
      return Color(numbers);
    default:
      // The remaining kinds are held as integers, so a blended 2.6 is written as 3 and not cut off
      // to 2.
      return std::int64_t{RoundToInt(numbers.x)};
  }
}

// An empty path means the root, and an empty component means the scene object itself. Of several
// components of the same type, the first one is taken.
Ref<Object> TargetOf(SceneObject& root, const AnimationTrack& track) {
  const Ref<SceneObject> object = track.path.empty() ? Ref<SceneObject>(root) : root.FindChild(track.path);
  if (!object || track.component.empty()) return object;
  for (const auto& component : object->Components()) {
    if (component->Type().Name() == track.component) return component.get();
  }
  return {};
}

}  // namespace

Pose::Channel* Pose::BindElement(const Ref<Object>& target, const AnimationTrack& track) {
  const std::string_view written = track.property;
  const std::size_t open = written.find('[');
  // For "name[3]" `open` is 4 and the size 7, so one character is taken from position 5. `Bind`
  // calls this only for a property with a bracket.
  const std::optional<std::int64_t> element = ParseInt64(written.substr(open + 1, written.size() - open - 2));
  const FieldInfo* field = target->Type().FindField(written.substr(0, open));
  const bool isList = field && field->type->kind == ValueKind::List && field->type->element().IsPlain();
  void* list = isList ? Instance::Of(*target).Address(*field) : nullptr;
  // The closing bracket is checked here, after the number was cut out on the assumption that it is
  // there.
  if (!list || !written.ends_with(']') || !element || *element < 0 ||
      static_cast<std::size_t>(*element) >= field->type->size(list)) {
    LogError("{}: \"{}\" cannot be animated", target->ObjectPath(), track.property);
    return nullptr;
  }
  const auto index = static_cast<std::size_t>(*element);
  const ValueType& type = field->type->element();
  std::optional<Vec4> rest;
  field->type->readElement(list, index, [&](const void* value) { rest = std::visit(AsNumbers(), type.get(value)); });
  if (!rest) return nullptr;
  Channel channel{target, track.property, type.kind, *rest, {}, field, index};
  // `try_emplace` keeps a channel that another clip has already made, along with its `rest`; a new
  // one would take an animated value for the original. Map entries do not move, so the pointers in
  // `bindings_` stay valid as more are added.
  return &channels_.try_emplace({target.Id(), track.property}, std::move(channel)).first->second;
}

Pose::Channel* Pose::Bind(SceneObject& root, const AnimationTrack& track) {
  const Ref<Object> target = TargetOf(root, track);
  if (!target) return nullptr;
  if (track.property.find('[') != std::string::npos) return BindElement(target, track);
  const Instance instance = Instance::Of(*target);
  const PropertyInfo* property = target->Type().FindProperty(track.property);
  const FieldInfo* field = target->Type().FindField(track.property);
  // A property goes before a field of the same name, and a field counts only if its type is plain.
  const ValueType* type = property ? property->type : field && field->type->IsPlain() ? field->type : nullptr;
  const AnyValue held = !type ? AnyValue() : property ? instance.Get(*property) : type->get(instance.Address(*field));
  const std::optional<Vec4> rest = std::visit(AsNumbers(), held);
  if (!rest) {
    LogError("{}: \"{}\" cannot be animated", target->ObjectPath(), track.property);
    return nullptr;
  }
  return &channels_.try_emplace({target.Id(), track.property}, Channel{target, track.property, type->kind, *rest})
              .first->second;
}

void Pose::Blend(SceneObject& root, const AnimationClip& clip, float time, float weight) {
  std::vector<Channel*>& bound = bindings_[clip.Id()];
  while (bound.size() < clip.tracks.size()) bound.push_back(Bind(root, clip.tracks[bound.size()]));
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    Channel* channel = bound[i];
    // Null marks a track that could not be bound. It is kept in the list, so the error is not
    // logged again every frame.
    if (!channel) continue;
    const bool isRotation = channel->kind == ValueKind::Rotation;
    const std::optional<Vec4> sample = clip.tracks[i].Sample(time, isRotation);
    if (!sample) continue;
    // The first clip of a round starts from `rest`. With a rest of 0, a sample of 10 at weight 1
    // gives 10, and a second clip's 20 at weight 0.25 then gives 12.5.
    const Vec4 before = channel->mixed.value_or(channel->rest);
    // A quaternion and its negative are the same rotation; flipping the sign when the dot product
    // is negative blends along the shorter way.
    channel->mixed = Lerp(isRotation && glm::dot(before, *sample) < 0 ? -before : before, *sample, weight);
  }
}

void Pose::Write() {
  for (auto& [key, channel] : channels_) {
    // Clearing the value makes the next round start from `rest` again. A channel that nothing
    // blended is not written, so its target keeps the last value.
    const std::optional<Vec4> mixed = std::exchange(channel.mixed, std::nullopt);
    if (!mixed || !channel.target) continue;
    const AnyValue value = FromNumbers(*mixed, channel.kind);
    if (!channel.list) {
      Call(*channel.target, channel.property, {&value, 1}, SpareArguments::Refuse);
      continue;
    }
    const ValueType& list = *channel.list->type;
    void* address = Instance::Of(*channel.target).Address(*channel.list);
    // The list may have become shorter since the track was bound.
    if (channel.element >= list.size(address)) continue;
    list.editElement(address, channel.element, [&](void* element) { list.element().set(element, value); });
  }
}

}  // namespace veltora
