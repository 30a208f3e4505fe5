#include <fmt/format.h>

#include "commands.h"
#include "engine/content/reading/plain_values.h"
#include "engine/content/writing/content_writer.h"
#include "engine/core/type_registry.h"

namespace veltora {
namespace {

/// Prints types, and then the records and enumerations that they mention.
class ReferencePrinter {
 public:
  void PrintType(const TypeInfo& type) {
    const bool hasBase = type.Base() && type.Base() != &TypeOf<Object>();
    fmt::print("## {}{}\n\n", type.Name(), hasBase ? " : " + type.Base()->Name() : "");
    if (!type.Shorthand().empty()) fmt::print("A bare value is its `{}`.\n\n", type.Shorthand());
    const std::unique_ptr<Object> fresh = type.CanCreate() ? type.Create() : nullptr;
    for (const FieldInfo& field : type.Fields()) {
      fmt::print("- `{}`: {}{}\n", field.name, Mention(*field.type), fresh ? DefaultOf(*fresh, field) : "");
    }
    for (const PropertyInfo& property : type.Properties()) {
      fmt::print("- `{}`: {} (property)\n", property.name, Mention(*property.type));
    }
    for (const OperationInfo& operation : type.Operations()) {
      std::vector<std::string> parameters;
      for (const ValueType* parameter : operation.parameters) parameters.push_back(Mention(*parameter));
      fmt::print("- `{}({})`\n", operation.name, fmt::join(parameters, ", "));
    }
    fmt::print("\n");
  }

  void PrintMentioned() {
    // Printing a record may mention more.
    for (std::size_t i = 0; i < mentioned_.size(); ++i) {
      const ValueType& type = *mentioned_[i];
      if (type.kind == ValueKind::Record) {
        PrintType(type.described());
        continue;
      }
      std::vector<std::string> choices;
      for (const auto& [name, value] : type.enumerators()) choices.push_back(fmt::format("{} = {}", name, value));
      fmt::print("## {}\n\n{}\n\n", type.Name(), fmt::join(choices, ", "));
    }
  }

 private:
  std::string Mention(const ValueType& type) {
    if (type.element) Mention(type.element());
    const bool hasOwnEntry = type.kind == ValueKind::Record || type.kind == ValueKind::Enum;
    if (hasOwnEntry && std::ranges::count(mentioned_, &type) == 0) mentioned_.push_back(&type);
    return type.Name();
  }

  std::string DefaultOf(Object& fresh, const FieldInfo& field) {
    const Json value = writer_.WriteValue(*field.type, Instance::Of(fresh).Address(field));
    const bool isEmpty = value.IsNull() || value == Json("") || value == Json::Array() || value == Json::Object();
    return isEmpty ? "" : fmt::format(" = `{}`", value.Write());
  }

  ContentWriter writer_;
  std::vector<const ValueType*> mentioned_;
};

}  // namespace

void PrintReference(std::span<const std::string> names) {
  std::vector<const TypeInfo*> types = names.empty() ? Types().All() : std::vector<const TypeInfo*>();
  for (const std::string& name : names) {
    types.push_back(Types().Find(name));
    if (!types.back()) throw Error("{}", DescribeUnknownType(name));
  }
  ReferencePrinter printer;
  for (const TypeInfo* type : types) printer.PrintType(*type);
  printer.PrintMentioned();
}

}  // namespace veltora
