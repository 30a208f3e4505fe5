/*
 * Turns the parsed text of a scene or template into dormant objects. Build walks the written
 * objects depth first, makes or places each one and applies its members, but only notes in a list
 * which written fields belong to which component. FillComponents reads those fields afterwards,
 * when objects can be found by name or path, and destroys removed components last. A mistake is
 * caught by Reporting, which logs it and lets the rest go on. The noted fills refer to the
 * documents and names they came from, so both have to outlive that second pass.
 */
#include "engine/content/reading/object_builder.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/importers.h"
#include "engine/content/reading/plain_values.h"
#include "engine/content/reading/site.h"
#include "engine/core/boundary.h"
#include "engine/core/value_types.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scenes.h"
#include "engine/text/strings.h"

namespace veltora {
namespace {

constexpr int kLayerCount = 32;
// Serves only to suggest a key for an unknown one; ApplyMember decides what is accepted, so a new
// key has to be added in both.
constexpr std::string_view kObjectKeys[] = {"name",     "id",    "active",   "layer",      "tag",       "position",
                                            "rotation", "scale", "template", "components", "overrides", "children"};

void Expect(bool isRight, std::string_view what, const Json& written) {
  if (!isRight) throw Error("expected {}, found {}", what, written.KindName());
}

}  // namespace

// Resolves references inside the scene while fields are read. It holds the names of the file the
// values were written in, which for an override is the placing file and not the template.
class ObjectBuilder::ComponentSite final : public Site {
 public:
  ComponentSite(ObjectBuilder& builder, Source source, Object& owner, SceneObject& holder)
      : Site(builder.loading_, source.document, owner), builder_(builder), names_(source.names), holder_(holder) {}

 private:
  Object& ResolveInScene(const ReferenceText& reference, const Wanted& wanted) override {
    SceneObject* start = reference.start == ReferenceText::Start::SceneTop ? nullptr : &holder_;
    if (reference.start == ReferenceText::Start::Name) start = &names_.Find(reference.name);
    SceneObject& object = FollowSteps(start, reference.steps, [&](auto name) { return builder_.FindRoot(name); });
    const auto isLeaving = [&](const Component& component) {
      return !builder_.leaving_.empty() && builder_.leaving_.contains(const_cast<Component&>(component));
    };
    return ChooseOn(object, reference.component, wanted, isLeaving);
  }

  ObjectBuilder& builder_;
  const ObjectNames& names_;
  SceneObject& holder_;
};

void ObjectBuilder::BuildScene(const Document& document, ObjectNames& names) {
  const Source source{document, names};
  const Json& root = document.root;
  for (const JsonMember& member : root.Members()) {
    if (member.name == "objects" || member.name == "assets") continue;
    loading_.Report(document, member.position,
                    fmt::format(R"(a scene has "objects" and "assets", but no "{}")", member.name));
  }
  // A scene may be the bare list itself. A root object without "objects" is taken for that list
  // too, and the check below then reports it.
  const Json& objects = root.Has("objects") ? root["objects"] : root;
  Reporting(source, objects.Position(), [&] { Expect(objects.IsArray(), "a list of objects", objects); });
  names.Reserve(objects.Size());
  roots_.reserve(objects.Size());
  fills_.reserve(objects.Size());  // Most objects have a component.
  for (const Json& written : objects.Items()) {
    if (SceneObject* object = Build(source, written, nullptr)) roots_.emplace_back(object);
  }
}

Ref<SceneObject> ObjectBuilder::BuildTemplate(const Document& document, ObjectNames& names) {
  // Never popped, since this template encloses all that is built from here on; one placed further
  // in that leads back to it is refused.
  placing_.push_back(&document);
  SceneObject* root = Build({document, names}, document.root, nullptr);
  if (!root) return {};
  if (!document.root.Has("name")) root->name = std::string(NameOfContent(document.path));
  return roots_.emplace_back(root);
}

SceneObject* ObjectBuilder::Build(Source source, const Json& written, SceneObject* parent) {
  // What CountWork throws ends only one step, as Reporting catches it. This check is what stops
  // the siblings and children still to come.
  if (loading_.IsExhausted()) return nullptr;
  // Place comes back here for a template's root, so placing counts as well: an object on level 3
  // has its template's root on level 4.
  ++depth_;
  const OnExit leave([this] { --depth_; });
  SceneObject* object = nullptr;
  const Json* reference = written.Find("template");
  Reporting(source, (reference ? *reference : written).Position(), [&] {
    Expect(written.IsObject(), "an object", written);
    if (depth_ > kDeepestObjects) throw Error("objects are nested too deeply, more than {} levels", kDeepestObjects);
    loading_.CountWork(1);
    ObjectNames* placed = reference ? &source.names.AddPlaced() : nullptr;
    // Set before the members are applied, so a bad member does not cost the object. Place has by
    // then applied the template and noted its fills; those of the placing file come after and win.
    object =
        placed ? &Place(source.document, *reference, *placed, parent) : &Adopt(SceneObject::CreateDetached({}), parent);
    Apply(source, written, *object, placed);
  });
  return object;
}

SceneObject& ObjectBuilder::Place(const Document& from, const Json& reference, ObjectNames& names,
                                  SceneObject* parent) {
  if (!reference.Text().starts_with('@')) throw Error("a template is written \"@path\"");
  const ReferenceText text = ReferenceText::Parse(reference.Text());
  for (const ContentFile& file : loading_.Library().FilesNamed(from.package, text.file)) {
    // A whole template is read anew. When the reference also names an object, LoadObjects below
    // supplies the originals and the named one is copied.
    if (KindOfContent(file.path) == ContentKind::Template && text.name.empty()) {
      const Document& document = file.package->Parse(file.path);
      // Compared by address. If template A places B and B places A, the list holds A and B, so the
      // second A is refused. Two copies side by side are fine, as each is popped when done.
      if (std::ranges::count(placing_, &document) > 0) throw Error("the template \"{}\" contains itself", text.file);
      placing_.push_back(&document);
      const OnExit leave([this] { placing_.pop_back(); });
      SceneObject* root = Build({document, names}, document.root, parent);
      if (!root) throw Error("the template \"{}\" cannot be placed", text.file);
      if (!document.root.Has("name")) root->name = std::string(NameOfContent(file.path));
      return *root;
    }
    if (const Package::Loaded* model = loading_.LoadObjects(file)) {
      SceneObject& original = text.name.empty() ? *model->root : model->names->Find(text.name);
      SceneObject& copy = Adopt(CopyDetached(FollowSteps(original, text.steps)), parent);
      loading_.CountWork(names.AddTree(copy));
      return copy;
    }
  }
  // A file renamed after it was placed is often renamed in its case only; the files beside a model, such as its
  // buffer, are not what was placed.
  for (const std::string& path : from.package ? from.package->Files().Paths() : std::span<const std::string>{}) {
    if (MayOffer({from.package, path}, TypeOf<SceneObject>()) && EqualsIgnoreCase(WithoutExtension(path), text.file)) {
      throw Error("there is no template or model \"{}\", only \"{}\": names differ in upper and lower case", text.file,
                  path);
    }
  }
  throw Error("there is no template or model \"{}\"", text.file);
}

SceneObject& ObjectBuilder::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  return *(parent ? parent->Adopt(std::move(object)) : home_.Adopt(std::move(object)));
}

void ObjectBuilder::Apply(Source source, const Json& written, SceneObject& object, const ObjectNames* placed) {
  // The name comes first for the sake of messages, and components because one may take over what the position means.
  const auto applyWhere = [&](auto isDue) {
    for (const JsonMember& member : written.Members()) {
      if (!isDue(member.name)) continue;
      Reporting(source, member.position, [&] { ApplyMember(source, member, object, placed); });
    }
  };
  applyWhere([](std::string_view key) { return key == "name" || key == "components"; });
  applyWhere([](std::string_view key) { return key != "name" && key != "components" && key != "template"; });
}

// Starts from the present value, so what the reader leaves untouched stays as it was. When it
// throws, the caller's setter is never reached and the object keeps its value.
template <class T>
T ObjectBuilder::Read(Source source, const Json& written, SceneObject& object, T value) {
  Site site(loading_, source.document, object);
  ValueReader(site).ReadValue(ValueTypeOf<T>(), &value, written);
  return value;
}

void ObjectBuilder::ApplyMember(Source source, const JsonMember& member, SceneObject& object,
                                const ObjectNames* placed) {
  const std::string_view key = member.name;
  const Json& written = member.value;
  if (key == "name") {
    object.name = Read(source, written, object, object.name);
    source.names.AddName(object.name, object);
  } else if (key == "components") {
    Expect(written.IsObject(), "components by type", written);
    for (const JsonMember& component : written.Members()) {
      Reporting(source, component.position, [&] {
        const ComponentKey parsed = ComponentKey::Parse(component.name);
        if (!parsed.type) throw Error("{}", DescribeUnknownType(component.name));
        ApplyComponent(source, parsed, component.value, object);
      });
    }
  } else if (key == "children") {
    Expect(written.IsArray(), "a list of objects", written);
    for (const Json& child : written.Items()) Build(source, child, &object);
  } else if (key == "position") {
    object.SetLocalPosition(Read(source, written, object, object.LocalPosition()));
  } else if (key == "rotation") {
    object.SetLocalRotation(Read(source, written, object, object.LocalRotation()));
  } else if (key == "scale") {
    Vec3 scale = Read(source, written, object, object.LocalScale());
    // A flat scale: [2, 3] becomes 2, 3, 1, even where a template had set another depth.
    if (written.IsArray() && written.Size() == 2) scale.z = 1;
    object.SetLocalScale(scale);
  } else if (key == "active") {
    object.SetActive(Read(source, written, object, object.IsActiveSelf()));
  } else if (key == "layer") {
    const int layer = Read(source, written, object, object.layer);
    if (layer < 0 || layer >= kLayerCount) throw Error("layers run from 0 to {}", kLayerCount - 1);
    object.layer = layer;
  } else if (key == "tag") {
    object.tag = Read(source, written, object, object.tag);
  } else if (key == "id") {
    Expect(written.IsString(), "text", written);
    if (!source.names.AddId(written.Text(), object)) throw Error("the id \"{}\" is given twice", written.Text());
  } else if (key == "overrides") {
    if (!placed) throw Error("only an object with a \"template\" has \"overrides\"");
    Expect(written.IsObject(), "overrides by path", written);
    for (const JsonMember& override : written.Members()) {
      Reporting(source, override.position, [&] { ApplyOverride(source, override, object, *placed); });
    }
  } else {
    throw Error("an object has no key \"{}\"{}", key,
                ComponentKey::Parse(key).type ? "; components go in \"components\"" : Suggestion(key, kObjectKeys));
  }
}

void ObjectBuilder::ApplyOverride(Source source, const JsonMember& override, SceneObject& root,
                                  const ObjectNames& placed) {
  // "Arm/Hand" becomes "./Arm/Hand" and is followed from the placed root, while "#door/Handle"
  // starts at the object that the template's names have for "door".
  const std::string path = override.name.starts_with('#') ? override.name : "./" + override.name;
  const ReferenceText reference = ReferenceText::Parse(path);
  SceneObject& inner = FollowSteps(reference.name.empty() ? root : placed.Find(reference.name), reference.steps);
  if (reference.component.type) return ApplyComponent(source, reference.component, override.value, inner);
  Expect(override.value.IsObject(), "an object", override.value);
  // Apply passes over "template" in silence, so it has to be refused here.
  if (override.value.Has("template")) throw Error("an override cannot change an object's template");
  Apply(source, override.value, inner, &placed);
}

void ObjectBuilder::ApplyComponent(Source source, ComponentKey key, const Json& written, SceneObject& object) {
  const TypeInfo& type = *key.type;
  Component* component = FindByKey(object, key);
  if (written.IsNull()) {
    if (!component) throw Error("\"{}\" has no such {} to remove", object.name, type.Name());
    // Only marked until FillComponents is through, so number 2 of a type stays number 2 even when
    // number 1 is removed.
    leaving_.insert(component);
    return;
  }
  loading_.CountWork(1);
  if (!component) {
    if (!type.Is(TypeOf<Component>()) || !type.CanCreate()) throw Error("{} cannot be added to an object", type.Name());
    // Numbers have no gaps: with one component of the type present, number 2 can be added but
    // number 3 is refused.
    if (key.ordinal > 1 && !FindByKey(object, {&type, key.ordinal - 1})) {
      throw Error("number {} of {} comes before number {}", key.ordinal, type.Name(), key.ordinal - 1);
    }
    component = object.Add(type).Get();
    // An object that is gone takes no component, and so nothing to fill.
    if (!component) return;
  }
  // Fields written later bring a removed component back, as when a template drops one and the file
  // placing that template writes to it again.
  if (!leaving_.empty()) leaving_.erase(component);
  fills_.push_back({source, component, written});
}

// Goes through the fills in the order noted, so a placing file is read over its template. Call it
// once, after building: the list is not cleared and a second call would repeat everything.
void ObjectBuilder::FillComponents() {
  for (const Fill& fill : fills_) {
    Component& component = *fill.component;
    if (!component.IsAlive() || (!leaving_.empty() && leaving_.contains(&component))) continue;
    ComponentSite site(*this, fill.source, component, component.Owner());
    ValueReader(site).ReadObject(component, fill.written);
    site.Reporting(fill.written.Position(), [&] { component.NotifyFieldsChanged(); });
  }
  for (const Ref<Component>& component : leaving_) {
    if (component) component->DestroyNow();
  }
}

SceneObject* ObjectBuilder::FindRoot(std::string_view name) {
  // Made at the first lookup, which comes in the second pass, when the roots are complete; later
  // ones would not be found. Of two roots with one name, try_emplace keeps the earlier.
  if (rootsByName_.empty()) {
    for (const Ref<SceneObject>& root : roots_) rootsByName_.try_emplace(root->name, root.Get());
  }
  const auto found = rootsByName_.find(std::string(name));
  return found == rootsByName_.end() ? nullptr : found->second;
}

// With nested steps the innermost one catches, so a mistake is logged closest to where it is
// written, and the outer step goes on.
void ObjectBuilder::Reporting(Source source, TextPosition position, FunctionRef<void()> step) {
  try {
    step();
  } catch (const RepeatedImportFailure&) {  // NOLINT(bugprone-empty-catch): told where it was first met
  } catch (const std::exception& error) {
    loading_.Report(source.document, position, error.what());
  }
}

}  // namespace veltora
