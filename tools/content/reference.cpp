#include <fmt/format.h>

#include <iterator>
#include <set>

#include "commands.h"
#include "engine/content/reading/plain_values.h"
#include "engine/content/writing/content_writer.h"
#include "engine/core/type_registry.h"

namespace veltora {
namespace {

constexpr char kIntroduction[] = R"(# Component reference

The types that content can name, by the layer that brings them, then the records and enumerations that they mention.
Each type lists what it adds to the type after its colon: its fields with their defaults where they are not empty,
its properties, which hooks can set and clips animate, and its operations, which hooks can call. An abstract type
shows no defaults. `scripts/reference` writes this file from `veltora-content reference`.

)";

/// Prints types, and then the records and enumerations that they mention.
class ReferencePrinter {
 public:
  /// A type in `listed` is printed with what it adds to its base when that base is listed too.
  ReferencePrinter(std::string_view heading, std::span<const TypeInfo* const> listed)
      : heading_(heading), listed_(listed.begin(), listed.end()) {}

  template <class... Arguments>
  void Print(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    fmt::format_to(std::back_inserter(text_), format, std::forward<Arguments>(arguments)...);
  }

  /// What was printed, ending in one line break.
  std::string Text() const { return text_.substr(0, text_.find_last_not_of('\n') + 1) + "\n"; }

  void PrintType(const TypeInfo& type) {
    const bool hasBase = type.Base() && type.Base() != &TypeOf<Object>();
    Print("{} {}{}\n\n", heading_, type.Name(), hasBase ? " : " + type.Base()->Name() : "");
    if (!type.Shorthand().empty()) Print("A bare value is its `{}`.\n\n", type.Shorthand());
    const std::unique_ptr<Object> fresh = type.CanCreate() ? type.Create() : nullptr;
    const std::shared_ptr<void> record = fresh ? nullptr : type.MakeRecord();
    const Instance defaults = fresh ? Instance::Of(*fresh) : Instance{&type, record.get()};
    bool printedAny = false;
    for (const FieldInfo& field : type.Fields()) {
      if (!IsShown(type, *field.declaredBy)) continue;
      Print("- `{}`: {}{}\n", field.name, Mention(*field.type), defaults.data ? DefaultOf(defaults, field) : "");
      printedAny = true;
    }
    for (const PropertyInfo& property : type.Properties()) {
      // A property named like a field is the way to set that field while running.
      if (!IsShown(type, *property.setter.declaredBy) || type.FindField(property.name)) continue;
      Print("- `{}`: {} (property{})\n", property.name, Mention(*property.type), property.get ? "" : ", set only");
      printedAny = true;
    }
    for (const OperationInfo& operation : type.Operations()) {
      if (!IsShown(type, *operation.declaredBy)) continue;
      std::vector<std::string> parameters;
      for (const ValueType* parameter : operation.parameters) parameters.push_back(Mention(*parameter));
      Print("- `{}({})`\n", operation.name, fmt::join(parameters, ", "));
      printedAny = true;
    }
    Print("{}\n", printedAny ? "" : "Nothing of its own.\n");
  }

  /// Those not listed, by name.
  void PrintMentioned() {
    // Printing a record may mention more.
    std::set<const ValueType*> printed;
    while (true) {
      const ValueType* next = nullptr;
      for (const ValueType* type : mentioned_) {
        const bool isListed = type->kind == ValueKind::Record && listed_.contains(&type->described());
        if (printed.contains(type) || isListed) continue;
        if (!next || type->Name() < next->Name()) next = type;
      }
      if (!next) return;
      printed.insert(next);
      if (next->kind == ValueKind::Record) {
        PrintType(next->described());
        continue;
      }
      std::vector<std::string> choices;
      for (const auto& [name, value] : next->enumerators()) choices.push_back(fmt::format("{} = {}", name, value));
      Print("{} {}\n\n{}\n\n", heading_, next->Name(), fmt::join(choices, ", "));
    }
  }

 private:
  /// Whether a member that `declaringType` brings is printed with `type`, and not only with a listed base.
  bool IsShown(const TypeInfo& type, const TypeInfo& declaringType) const {
    return &declaringType == &type || !listed_.contains(&declaringType);
  }

  std::string Mention(const ValueType& type) {
    if (type.element) Mention(type.element());
    const bool hasOwnEntry = type.kind == ValueKind::Record || type.kind == ValueKind::Enum;
    if (hasOwnEntry && std::ranges::count(mentioned_, &type) == 0) mentioned_.push_back(&type);
    return type.Name();
  }

  std::string DefaultOf(const Instance& defaults, const FieldInfo& field) {
    const Json value = writer_.WriteValue(*field.type, defaults.Address(field));
    const bool isEmpty = value.IsNull() || value == Json("") || value == Json::Array() || value == Json::Object();
    return isEmpty ? "" : fmt::format(" = `{}`", value.Write());
  }

  std::string text_;
  std::string_view heading_;
  std::set<const TypeInfo*> listed_;
  ContentWriter writer_;
  std::vector<const ValueType*> mentioned_;
};

}  // namespace

void PrintReference(std::span<const std::string> names) {
  if (!names.empty()) {
    std::vector<const TypeInfo*> types;
    for (const std::string& name : names) {
      types.push_back(Types().Find(name));
      if (!types.back()) throw Error("{}", DescribeUnknownType(name));
    }
    ReferencePrinter printer("##", types);
    for (const TypeInfo* type : types) printer.PrintType(*type);
    printer.PrintMentioned();
    fmt::print("{}", printer.Text());
    return;
  }

  const std::vector<const TypeInfo*> all = Types().All();
  std::vector<std::string_view> layers(Types().Layers().begin(), Types().Layers().end());
  layers.emplace_back();  // Types added by none of them.
  ReferencePrinter printer("###", all);
  printer.Print("{}", kIntroduction);
  for (const std::string_view layer : layers) {
    const auto inLayer = [&](const TypeInfo* type) { return Types().LayerOf(*type) == layer; };
    if (std::ranges::none_of(all, inLayer)) continue;
    printer.Print("## {}\n\n", layer.empty() ? "Elsewhere" : layer);
    for (const TypeInfo* type : all) {
      if (inLayer(type)) printer.PrintType(*type);
    }
  }
  printer.Print("## Records and enumerations\n\n");
  printer.PrintMentioned();
  fmt::print("{}", printer.Text());
}

}  // namespace veltora
