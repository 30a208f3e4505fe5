/*
 * Turns live objects back into JSON content. The constructor collects the references by which
 * loaded content is known, and `WriteScene` adds names for the objects it is given before it
 * writes the first of them. Values pass down through `WriteFields`, `WriteRecord` and
 * `WriteValue`, which keep `owners_` and `route_` in step with the place being written.
 * `WriteReference` needs both: to find links into other scenes, and to keep an asset from being
 * written inside itself.
 */
#include "engine/content/writing/content_writer.h"

#include "engine/content/content_library.h"
#include "engine/core/boundary.h"
#include "engine/core/value_types.h"
#include "engine/scene/component.h"

namespace veltora {
namespace {

Json WriteReal(double value, bool isSingle) {
  // JSON has no numbers for these, so they go out as strings.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // A float that was widened on the way, 0.1 becoming 0.10000000149011612, is narrowed again
  // without loss.
  return isSingle ? Json(static_cast<float>(value)) : Json(value);
}

template <class Vector>
Json WriteNumbers(const Vector& vector) {
  Json numbers = Json::Array();
  for (int i = 0; i < vector.length(); ++i) numbers.Append(WriteReal(vector[i], true));
  return numbers;
}

Json WriteRotation(Quat rotation) { return WriteNumbers(Vec4(rotation.x, rotation.y, rotation.z, rotation.w)); }

Json WriteColor(Color color) {
  const std::string html = ToHtml(color);
  // The HTML form is used only if parsing it gives back exactly this colour; one that it would
  // round goes out as numbers.
  return ParseHtmlColor(html) == color ? Json(html) : WriteNumbers(color.ToVector());
}

Json WriteEnum(const ValueType& type, std::int64_t value) {
  const std::span<const Enumerator> known = type.enumerators();
  const auto found = std::ranges::find(known, value, &Enumerator::value);
  // A value without an enumerator of its own, such as a combination of flags, is written as a
  // number. Where several share a value, the first name is taken.
  return found == known.end() ? Json(value) : Json(found->name);
}

Json WritePlain(const ValueType& type, const AnyValue& value) {
  switch (type.kind) {
    case ValueKind::Bool:
      return std::get<bool>(value);
    case ValueKind::Integer:
      // `AnyValue` carries unsigned values as signed ones; the cast undoes that, so that -1 is
      // written as 18446744073709551615.
      if (*type.cppType == typeid(std::uint64_t)) return static_cast<std::uint64_t>(std::get<std::int64_t>(value));
      return std::get<std::int64_t>(value);
    case ValueKind::Real:
      return WriteReal(std::get<double>(value), *type.cppType == typeid(float));
    case ValueKind::Text:
      return std::get<std::string>(value);
    case ValueKind::Enum:
      return WriteEnum(type, std::get<std::int64_t>(value));
    case ValueKind::Vec2:
      return WriteNumbers(std::get<Vec2>(value));
    case ValueKind::Vec3:
      return WriteNumbers(std::get<Vec3>(value));
    case ValueKind::Vec4:
      return WriteNumbers(std::get<Vec4>(value));
    case ValueKind::Rotation:
      return WriteRotation(std::get<Quat>(value));
    default:
      return WriteColor(std::get<Color>(value));
  }
}

/// For a hook's argument, whose parameter says how to read it.
Json WriteByOwnKind(const AnyValue& value) {
  // An empty value gives null, and so would a reference, but `WriteAny` and `WriteCall` deal with
  // references before they come here.
  return std::visit(
      [&]<class T>(const T&) -> Json {
        if constexpr (std::is_same_v<T, std::monostate> || kIsRef<T>) {
          return {};
        } else {
          return WritePlain(ValueTypeOf<T>(), value);
        }
      },
      value);
}

// Counts the components of exactly this type up to this one. The first goes by the bare type name,
// the second gets "#2" after it, and so the keys within one object differ.
std::string KeyOf(const Component& component) {
  int ordinal = 1;
  for (const auto& other : component.Owner().Components()) {
    if (other.get() == &component) break;
    ordinal += &other->Type() == &component.Type();
  }
  return ordinal == 1 ? component.Type().Name() : fmt::format("{}#{}", component.Type().Name(), ordinal);
}

void CollectTree(SceneObject& root, std::vector<SceneObject*>& objects) {
  objects.push_back(&root);
  for (const Ref<SceneObject>& child : root.Children()) CollectTree(*child, objects);
}

// The root gives an empty string, its child "/Arm" and the child below that "/Arm/Hand"; the
// root's own name does not appear.
std::string PathBelowRoot(const SceneObject& object) {
  return object.Parent() ? fmt::format("{}/{}", PathBelowRoot(*object.Parent()), object.name) : "";
}

}  // namespace

ContentWriter::ContentWriter() : links_(Content().Links().All()) {
  for (const auto& [object, reference] : Content().LoadedReferences()) {
    // The first reference listed for an object stays; later ones do not replace it.
    references_.try_emplace(object.Id(), reference);
    const Ref<SceneObject> root = object.As<SceneObject>();
    std::vector<SceneObject*> inside;
    if (root) CollectTree(*root, inside);
    for (const SceneObject* inner : inside) {
      // `inside` begins with the root itself, which already has its plain reference and keeps it.
      references_.try_emplace(inner->Id(), fmt::format("{}#{}", reference, PathBelowRoot(*inner)));
    }
  }
}

Json ContentWriter::WriteScene(std::span<const Ref<SceneObject>> roots, const ObjectNames* ids) {
  // Must come before any writing, since an object may refer to one that is written later.
  NameObjects(roots, ids);
  Json scene = Json::Array();
  for (const Ref<SceneObject>& root : roots) scene.Append(WriteObject(*root));
  return scene;
}

void ContentWriter::NameObjects(std::span<const Ref<SceneObject>> roots, const ObjectNames* ids) {
  std::vector<SceneObject*> objects;
  for (const Ref<SceneObject>& root : roots) CollectTree(*root, objects);
  std::unordered_map<std::string, int> uses;
  // Names and ids are counted together, because both end up after the "#": a name that is also
  // some object's id would be ambiguous.
  for (const SceneObject* object : objects) ++uses[object->name];
  for (const auto& [id, object] : ids ? ids->Ids() : decltype(ids->Ids())()) {
    ids_[object.Id()] = id;
    ++uses[id];
  }

  int number = 0;
  for (const SceneObject* object : objects) {
    const std::string& name = object->name;
    // "/" and ":" separate the parts of a reference, so a name that contains one cannot serve as a
    // reference itself.
    const bool nameWillDo = uses[name] == 1 && !name.empty() && name.find_first_of("/:") == std::string::npos;
    // Tries numbers until one is free: if "object1" is already a name or an id, the object becomes
    // "object2". An object that was loaded with an id keeps it.
    while (!nameWillDo && !ids_.contains(object->Id())) {
      if (std::string id = fmt::format("object{}", ++number); !uses.contains(id)) ids_[object->Id()] = std::move(id);
    }
    // Replaces a reference from the constructor: within the written scene, an object is known by
    // its place there and not by the file it came from.
    references_[object->Id()] = "#" + (ids_.contains(object->Id()) ? ids_[object->Id()] : name);
  }
}

Json ContentWriter::WriteObject(SceneObject& object) {
  Json written = Json::Object({{"name", object.name}});
  if (ids_.contains(object.Id())) written.Set("id", ids_[object.Id()]);
  if (!object.IsActiveSelf()) written.Set("active", false);
  if (object.layer != 0) written.Set("layer", object.layer.Get());
  if (!object.tag.empty()) written.Set("tag", object.tag);
  if (object.LocalPosition() != Vec3(0)) written.Set("position", WriteNumbers(object.LocalPosition()));
  if (object.LocalRotation() != Quat(1, 0, 0, 0)) written.Set("rotation", WriteRotation(object.LocalRotation()));
  if (object.LocalScale() != Vec3(1)) written.Set("scale", WriteNumbers(object.LocalScale()));

  // Stays null when there are no components, and the member is then left out; `children` works the
  // same way.
  Json components;
  // The empty object goes in first and is filled in place, so a component with nothing but
  // defaults is still written, as {}.
  for (const auto& component : object.Components())
    WriteFields(*component, components.Set(KeyOf(*component), Json::Object()));
  if (!components.IsNull()) written.Set("components", std::move(components));
  Json children;
  for (const Ref<SceneObject>& child : object.Children()) children.Append(WriteObject(*child));
  if (!children.IsNull()) written.Set("children", std::move(children));
  return written;
}

Json ContentWriter::WriteAsset(Asset& asset) {
  // A field called "type" would overwrite the type's name, so the name moves to "$type" for such
  // assets.
  Json written = Json::Object({{asset.Type().FindField("type") ? "$type" : "type", asset.Type().Name()}});
  WriteFields(asset, written);
  return written;
}

void ContentWriter::WriteFields(Object& object, Json& fields) {
  // Comes before the fields are read, so that whatever the object changes in this call is still
  // written.
  object.OnAboutToBeWritten();
  const TypeInfo& type = object.Type();
  // Routes start at the object that owns the value, so an asset written in place begins an empty
  // one. `leave` puts the outer route back, also after an exception.
  const ValueRoute outerRoute = std::exchange(route_, {});
  owners_.push_back(&object);
  const OnExit leave([&] {
    owners_.pop_back();
    route_ = outerRoute;
  });

  // The defaults are worked out once for each type. The entry is made before the fresh object is
  // written, so a default value that contains an asset of the same type does not start this over
  // without end.
  if (defaults_.try_emplace(&type).second && type.CanCreate()) {
    const std::unique_ptr<Object> fresh = type.Create();
    // The fresh object has to stand as the owner here. Otherwise a link of `object` at the same
    // route would also appear among the defaults, and the comparison below would drop it as
    // unchanged.
    owners_.back() = fresh.get();
    defaults_[&type] = WriteRecord(Instance::Of(*fresh));
    owners_.back() = &object;
  }
  const Json all = WriteRecord(Instance::Of(object));
  for (const JsonMember& field : all.Members()) {
    const Json* usual = defaults_[&type].Find(field.name);
    // The written forms are compared, not the values, so this works for every kind of field.
    if (!usual || *usual != field.value) fields.Set(field.name, field.value);
  }
}

Json ContentWriter::WriteRecord(Instance record) {
  Json written = Json::Object();
  for (const FieldInfo& field : record.type->Fields()) {
    const ValueRoute::Descent descent(route_, &field);
    written.Set(field.name, WriteValue(*field.type, record.Address(field)));
  }
  return written;
}

Json ContentWriter::WriteValue(const ValueType& type, const void* value) {
  // The descriptions of records, maps and hooks have no read-only access; nothing is changed through this.
  void* const editable = const_cast<void*>(value);
  Json written = type.kind == ValueKind::Map ? Json::Object() : Json::Array();
  switch (type.kind) {
    case ValueKind::Reference:
      return WriteReference(std::get<Ref<Object>>(type.get(value)));
    case ValueKind::Any:
      return WriteAny(type.get(value));
    case ValueKind::Record:
      return WriteRecord({&type.described(), editable});
    case ValueKind::List:
    case ValueKind::Optional:
      for (std::size_t i = 0; i < type.size(value); ++i) {
        const ValueRoute::Descent descent(route_, i);
        type.readElement(value, i, [&](const void* item) { written.Append(WriteValue(type.element(), item)); });
      }
      // An optional is gone through like a list of at most one element, but written as that
      // element without the brackets.
      return type.kind == ValueKind::List ? written : written[0];
    case ValueKind::Map:
      for (const std::string& key : type.keys(value)) {
        const ValueRoute::Descent descent(route_, key);
        written.Set(key, WriteValue(type.element(), type.entry(editable, key)));
      }
      return written;
    case ValueKind::Hook:
      for (std::size_t index = 0; const HookCall& call : type.calls(editable).calls) {
        // `index` also counts the calls that are left out, because routes number the calls of the
        // hook and not the written ones. A call is left out when its target has no reference in
        // text form, as with an asset written in place.
        if (Json one = WriteCall(call, index++); one["target"].IsString()) written.Append(std::move(one));
      }
      return written;
    default:
      return WritePlain(type, type.get(value));
  }
}

// No declared type tells the reader what is meant here, so a kind that shares its form with
// another is wrapped: a colour could pass for text, a rotation for four plain numbers.
Json ContentWriter::WriteAny(const AnyValue& value) {
  if (const auto* target = std::get_if<Ref<Object>>(&value)) return Json::Object({{"ref", WriteReference(*target)}});
  const Json written = WriteByOwnKind(value);
  if (std::holds_alternative<Color>(value)) return Json::Object({{"color", written}});
  if (std::holds_alternative<Quat>(value)) return Json::Object({{"rotation", written}});
  // Text that looks like a reference would be read back as one, hence the wrapping.
  return ReferenceText::Resembles(written.Text()) ? Json::Object({{"text", written}}) : written;
}

Json ContentWriter::WriteCall(const HookCall& call, std::size_t index) {
  const auto writePart = [&](const Ref<Object>& target, bool isArgument) {
    // Target and argument of one call get different steps, so that a link of one is not taken for
    // the other's.
    const ValueRoute::Descent descent(route_, ValueRoute::HookPart{index, isArgument});
    return WriteReference(target);
  };
  Json written = Json::Object({{"target", writePart(call.target, false)}, {"call", call.operation}});
  if (!call.argument) return written;
  const auto* object = std::get_if<Ref<Object>>(&*call.argument);
  written.Set("with", object ? writePart(*object, true) : WriteByOwnKind(*call.argument));
  return written;
}

// Tries a known reference first, then a link into another scene, then writing the asset in place,
// and gives null if none applies. A component goes by its owner's reference and its own key, as in
// "#Lamp:Light#2".
Json ContentWriter::WriteReference(const Ref<Object>& target) {
  const Ref<Component> component = target.As<Component>();
  const auto known = references_.find(component ? component->Owner().Id() : target.Id());
  if (target && known != references_.end()) {
    return component ? fmt::format("{}:{}", known->second, KeyOf(*component)) : known->second;
  }
  // An empty target gets here too: while the other scene is not loaded the reference is empty, but
  // its link still holds what the content said.
  for (const SceneLink& link : links_) {
    if (!owners_.empty() && link.owner.GetObject() == owners_.back() && link.route == route_) return link.written;
  }
  const Ref<Asset> asset = target.As<Asset>();
  // An asset among `owners_` is being written right now; writing it again inside itself would
  // never end.
  const bool canBeWrittenInPlace = asset && asset->Type().CanCreate() && std::ranges::count(owners_, asset.Get()) == 0;
  return canBeWrittenInPlace ? WriteAsset(*asset) : Json();
}

}  // namespace veltora
