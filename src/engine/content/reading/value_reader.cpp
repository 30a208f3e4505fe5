#include "engine/content/reading/value_reader.h"

#include "engine/content/importers.h"
#include "engine/content/reading/plain_values.h"
#include "engine/core/asset.h"
#include "engine/core/value_types.h"

namespace veltora {
namespace {

constexpr std::string_view kSharedValue = "valueOf";
constexpr std::string_view kDefaultValue = "defaultValue";

bool NamesType(const Json& written) { return written.Has("type") || written.Has("$type"); }

bool MeansReference(const Json& written) {
  return written.Text().starts_with('@') || written.Has("ref") || NamesType(written);
}

/// Of several properties with one name, a reference goes to the one that takes references.
const PropertyInfo* FindSetter(const TypeInfo& type, std::string_view name, const Json& written) {
  const PropertyInfo* found = nullptr;
  for (const PropertyInfo& property : type.Properties()) {
    const bool suits = (property.type->kind == ValueKind::Reference) == MeansReference(written);
    if (property.name == name && (suits || !found)) found = &property;
  }
  return found;
}

const ValueType* TypeOfMember(const TypeInfo& type, std::string_view name, const Json& written) {
  if (const FieldInfo* field = type.FindField(name)) return field->type;
  const PropertyInfo* property = FindSetter(type, name, written);
  return property ? property->type : nullptr;
}

/// The member that a bare value goes to; empty when there is none.
std::string_view ShorthandOf(const TypeInfo& type) {
  for (const TypeInfo* level = &type; level; level = level->Base()) {
    if (!level->Shorthand().empty()) return level->Shorthand();
  }
  return type.Is(TypeOf<Asset>()) && type.FindField(kDefaultValue) ? kDefaultValue : "";
}

bool IsWrittenAsNumbers(ValueKind kind) { return kind >= ValueKind::Vec2 && kind <= ValueKind::Color; }

/// Whether `written` stands for the record's shorthand member, rather than for its members by name or in order.
bool IsShorthand(const TypeInfo& record, const Json& written) {
  const ValueType* member = TypeOfMember(record, ShorthandOf(record), written);
  if (!member) return false;
  if (written.IsArray()) {
    return member->kind >= ValueKind::Any || member->kind == ValueKind::Enum || IsWrittenAsNumbers(member->kind);
  }
  if (!written.IsObject() || written.Has(kSharedValue)) return true;
  const auto isMember = [&](const JsonMember& given) { return TypeOfMember(record, given.name, given.value); };
  if (NamesType(written)) return !record.FindField("type");
  return !member->IsPlain() && written.Size() > 0 && std::ranges::none_of(written.Members(), isMember);
}

std::string DescribeUnknownMember(const TypeInfo& type, std::string_view name) {
  std::vector<std::string_view> known;
  for (const FieldInfo& field : type.Fields()) known.push_back(field.name);
  for (const PropertyInfo& property : type.Properties()) known.push_back(property.name);
  return fmt::format("{} has no field \"{}\"{}", type.Name(), name, Suggestion(name, known));
}

}  // namespace

void ReadingContext::Reporting(TextPosition position, FunctionRef<void()> read) {
  try {
    read();
  } catch (const RepeatedImportFailure&) {  // NOLINT(bugprone-empty-catch): told where it was first met
  } catch (const std::exception& error) {
    Report(position, error.what());
  }
}

void ValueReader::ReadObject(Object& object, const Json& written, std::string_view skipped) {
  const Instance instance = Instance::Of(object);
  if (written.IsObject() && !written.Has(kSharedValue)) return ReadMembers(instance, written, skipped);
  if (!ReadMember(instance, ShorthandOf(object.Type()), written)) {
    context_.Report(written.Position(),
                    fmt::format("expected the fields of {}, found {}", object.Type().Name(), written.KindName()));
  }
}

void ValueReader::ReadValue(const ValueType& type, void* value, const Json& written) {
  context_.Reporting(written.Position(), [&] { ReadOrThrow(type, value, written); });
}

void ValueReader::ReadOrThrow(const ValueType& type, void* value, const Json& written) {
  if (type.kind != ValueKind::Record && type.kind != ValueKind::Map) context_.Unlink(route_);
  if (written.Has(kSharedValue) && CopySharedValue(type, value, written)) return;
  switch (type.kind) {
    case ValueKind::Record:
      return ReadRecord({&type.described(), value}, written);
    case ValueKind::List:
    case ValueKind::Optional:
      return ReadList(type, value, written);
    case ValueKind::Map:
      return ReadMap(type, value, written);
    case ValueKind::Hook:
      return ReadHook(type, value, written);
    default:
      if (!type.set(value, ReadPlain(type, written))) throw Error("{}", DescribeMismatch(type, written));
  }
}

void ValueReader::ReadMembers(Instance instance, const Json& written, std::string_view skipped) {
  for (const JsonMember& member : written.Members()) {
    if (member.name == skipped && !skipped.empty()) continue;
    if (!ReadMember(instance, member.name, member.value)) {
      context_.Report(member.position, DescribeUnknownMember(*instance.type, member.name));
    }
  }
}

void ValueReader::ReadRecord(Instance record, const Json& written) {
  const TypeInfo& type = *record.type;
  if (IsShorthand(type, written)) {
    ReadMember(record, ShorthandOf(type), written);
  } else if (written.IsObject()) {
    ReadMembers(record, written, {});
  } else if (written.IsArray() && written.Size() <= type.Fields().size()) {
    for (std::size_t i = 0; i < written.Size(); ++i) ReadMember(record, type.Fields()[i].name, written[i]);
  } else {
    throw Error("expected the {} fields of {}, found {}", type.Fields().size(), type.Name(), written.KindName());
  }
}

bool ValueReader::ReadMember(Instance instance, std::string_view name, const Json& written) {
  if (const FieldInfo* field = instance.type->FindField(name)) {
    const ValueRoute::Descent descent(route_, field);
    ReadValue(*field->type, instance.Address(*field), written);
    return true;
  }
  const PropertyInfo* property = FindSetter(*instance.type, name, written);
  if (!property) return false;
  const ValueRoute::Descent descent(route_, property);
  context_.Reporting(written.Position(), [&] {
    context_.Unlink(route_);
    const AnyValue value = ReadPlain(*property->type, written);
    if (!instance.Invoke(property->setter, {&value, 1})) throw Error("{}", DescribeMismatch(*property->type, written));
  });
  return true;
}

void ValueReader::ReadList(const ValueType& type, void* list, const Json& written) {
  const ValueType& element = type.element();
  const bool isOneVector = IsWrittenAsNumbers(element.kind) && written[0].IsNumber();
  const bool standsAlone = !written.IsArray() || isOneVector || type.kind == ValueKind::Optional;
  const std::span<const Json> items = standsAlone && !written.IsNull() ? std::span(&written, 1) : written.Items();

  if (type.kind == ValueKind::List) type.resize(list, 0);
  type.resize(list, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ValueRoute::Descent descent(route_, i);
    type.editElement(list, i, [&](void* item) { ReadValue(element, item, items[i]); });
  }
}

void ValueReader::ReadMap(const ValueType& type, void* map, const Json& written) {
  if (written.IsNull()) return type.resize(map, 0);
  if (!written.IsObject()) throw Error("{}", DescribeMismatch(type, written));
  for (const JsonMember& member : written.Members()) {
    const ValueRoute::Descent descent(route_, member.name);
    ReadValue(type.element(), type.entry(map, member.name), member.value);
  }
}

std::pair<Ref<Object>, const FieldInfo*> ValueReader::FindSharedValue(const Json& written) {
  const std::string_view name = written.Has("field") ? written["field"].Text() : kDefaultValue;
  if (written.Size() != (written.Has("field") ? 2 : 1)) throw Error("only \"field\" may stand beside \"valueOf\"");
  const ReferenceText reference = ReferenceText::Parse(written[kSharedValue].Text());
  if (reference.start != ReferenceText::Start::File) throw Error("\"valueOf\" takes an asset, written \"@path\"");
  const auto hasField = [&](const Object& asset) { return asset.Type().FindField(name) != nullptr; };
  const auto describe = [&] { return fmt::format("asset with the field \"{}\"", name); };
  const Ref<Object> asset = context_.Resolve(reference, {hasField, nullptr, describe});
  return {asset, asset->Type().FindField(name)};
}

bool ValueReader::CopySharedValue(const ValueType& type, void* value, const Json& written) {
  if (type.IsPlain()) return false;
  const auto [asset, field] = FindSharedValue(written);
  if (field->type != &type) return false;
  type.assign(value, Instance::Of(*asset).Address(*field));
  return true;
}

AnyValue ValueReader::ReadPlain(const ValueType& type, const Json& written) {
  if (written.Has(kSharedValue)) {
    const auto [asset, field] = FindSharedValue(written);
    if (!field->type->IsPlain())
      throw Error("expected {}, but the shared value is {}", type.Name(), field->type->Name());
    return field->type->get(Instance::Of(*asset).Address(*field));
  }
  if (type.kind == ValueKind::Reference) return ReadReference(type, written);
  if (type.kind == ValueKind::Any && MeansReference(written)) {
    return ReadReference(ValueTypeOf<Ref<Object>>(), written.Has("ref") ? written["ref"] : written);
  }
  std::optional<AnyValue> value = ParsePlain(type, written);
  if (!value) throw Error("{}", DescribeMismatch(type, written));
  return std::move(*value);
}

AnyValue ValueReader::ReadReference(const ValueType& type, const Json& written) {
  if (written.IsNull()) return Ref<Object>();
  const auto accepts = [&](const Object& target) { return type.accepts(target); };
  const auto describe = [&] { return NameOfType(*type.cppType); };
  const Wanted wanted{accepts, type.described ? &type.described() : nullptr, describe};
  if (written.IsObject()) return context_.MakeInlineAsset(written, wanted);
  if (written.Text().empty()) throw Error("expected a reference to {}, found {}", describe(), written.Write());

  const ReferenceText reference = ReferenceText::Parse(written.Text());
  if (reference.start == ReferenceText::Start::OtherScene) context_.Link(route_, written, type.accepts);
  return context_.Resolve(reference, wanted);
}

}  // namespace veltora
