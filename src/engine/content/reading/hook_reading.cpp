#include "engine/content/reading/plain_values.h"
#include "engine/content/reading/value_reader.h"
#include "engine/core/calls.h"
#include "engine/core/value_types.h"

namespace veltora {
namespace {

using Parameters = std::span<const ValueType* const>;

/// The parameter lists of everything that answers to `name`, in the order in which a call tries them.
std::vector<Parameters> SignaturesOf(const TypeInfo& type, std::string_view name) {
  std::vector<Parameters> signatures;
  for (const OperationInfo* operation : FindCallables(type, name)) signatures.push_back(operation->parameters);
  if (const FieldInfo* field = type.FindField(name); field && field->type->IsPlain()) {
    signatures.emplace_back(&field->type, 1);
  }
  return signatures;
}

bool IsNumeric(ValueKind kind) {
  return kind == ValueKind::Integer || kind == ValueKind::Real || kind == ValueKind::Enum;
}

bool MayReceive(const ValueType* parameter, const ValueType* value) {
  if (!value) return false;
  const ValueKind to = parameter->kind;
  const ValueKind from = value->kind;
  return to == from || to == ValueKind::Any || from == ValueKind::Any || (IsNumeric(to) && IsNumeric(from)) ||
         (from == ValueKind::Text && (to == ValueKind::Enum || to == ValueKind::Color)) ||
         (from == ValueKind::Vec3 && to == ValueKind::Rotation);
}

void CheckEventValues(const TypeInfo& target, std::string_view operation, Parameters values) {
  const auto fits = [&](Parameters parameters) {
    return parameters.size() <= values.size() &&
           std::equal(parameters.begin(), parameters.end(), values.begin(), MayReceive);
  };
  if (std::ranges::none_of(SignaturesOf(target, operation), fits)) {
    throw Error("{}.{} needs a value that this event does not give; write one in \"with\"", target.Name(), operation);
  }
}

/// Higher for the parameter that an author more likely means by `written`.
int Likelihood(const ValueType& parameter, const Json& written) {
  switch (parameter.kind) {
    case ValueKind::Reference:
      return ReferenceText::Resembles(written.Text()) || written.IsNull() ? 3 : -1;
    case ValueKind::Integer:
    case ValueKind::Text:
      return 2;
    case ValueKind::Real:
      return 1;
    default:
      return 0;
  }
}

/// The type that {"valueOf": ...} or another scene's object turns out to have is not known here.
AnyValue CheckedArgument(const ValueType& parameter, AnyValue argument) {
  const bool isText = std::holds_alternative<std::string>(argument);
  if (parameter.kind == ValueKind::Text && !isText) throw Error("expected {}", parameter.Name());
  return argument;
}

}  // namespace

void ValueReader::ReadHook(const ValueType& type, void* hook, const Json& written) {
  std::vector<HookCall> calls;
  for (const Json& call : written.IsArray() || written.IsNull() ? written.Items() : std::span(&written, 1)) {
    context_.Reporting(call.Position(), [&] { calls.push_back(ReadCall(type, calls.size(), call)); });
  }
  type.calls(hook).calls = std::move(calls);
}

HookCall ValueReader::ReadCall(const ValueType& hook, std::size_t index, const Json& written) {
  if (written["call"].Text().empty()) throw Error(R"(expected a call: {{"target": ..., "call": ..., "with": ...}})");
  for (const JsonMember& member : written.Members()) {
    if (member.name != "target" && member.name != "call" && member.name != "with") {
      throw Error(R"(a call has "target", "call" and "with", but no "{}")", member.name);
    }
  }

  HookCall call{.operation = written["call"].Text()};
  const auto answers = [name = call.operation](const Object& target) {
    return !SignaturesOf(target.Type(), name).empty();
  };
  const auto describe = [&] { return fmt::format("operation \"{}\"", call.operation); };
  if (written.Has("target") && written["target"].Text().empty()) throw Error("the target of a call is a reference");
  const ReferenceText target = ReferenceText::Parse(written["target"].Text());
  call.target = context_.Resolve(target, {answers, nullptr, describe});
  if (target.start == ReferenceText::Start::OtherScene) {
    const ValueRoute::Descent descent(route_, ValueRoute::HookPart{index, false});
    context_.Link(route_, written["target"], answers);
  }

  const TypeInfo* type = call.target ? &call.target->Type() : target.component.type;
  if (const Json* argument = written.Find("with")) {
    const ValueRoute::Descent descent(route_, ValueRoute::HookPart{index, true});
    call.argument =
        type ? ReadArgument(*type, call.operation, *argument) : ReadPlain(ValueTypeOf<AnyValue>(), *argument);
  } else if (type) {
    CheckEventValues(*type, call.operation, hook.eventValues);
  }
  return call;
}

AnyValue ValueReader::ReadArgument(const TypeInfo& target, std::string_view operation, const Json& written) {
  std::vector<Parameters> signatures = SignaturesOf(target, operation);
  std::erase_if(signatures, [](Parameters parameters) { return parameters.size() != 1; });
  std::ranges::stable_sort(signatures, std::greater{}, [&](Parameters one) { return Likelihood(*one[0], written); });

  std::string firstRefusal;
  for (const Parameters parameters : signatures) {
    try {
      return CheckedArgument(*parameters[0], ReadPlain(*parameters[0], written));
    } catch (const Error& refusal) {
      if (firstRefusal.empty()) firstRefusal = refusal.what();
    }
  }
  throw Error("{}.{}: {}", target.Name(), operation, signatures.empty() ? "it does not take one value" : firstRefusal);
}

}  // namespace veltora
