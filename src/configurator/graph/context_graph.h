#pragma once

#include <variant>

#include "configurator/graph/node_states.h"

// A graph that computes: named, typed context variables, and the sources and destinations that context nodes read
// and write.
namespace veltora {

/// A graph with context variables. A variable is known by its type and its name; within a type variables keep the
/// order in which they were first set, and types the order in which they were first used.
class ContextGraph : public NodeGraph, public ISerializableData {
 public:
  /// The authored starting context, in the form that `SerializeData` writes. It is brought up to date whenever the
  /// asset is written out.
  std::string serializedData;

  template <class T>
  T GetVariable(std::string_view variable) const;
  template <class T>
  void SetVariable(std::string_view variable, T value);
  template <class T>
  bool HasVariable(std::string_view variable) const;
  template <class T>
  std::vector<std::string> GetAvailableVariables() const;

  /// {"context": {"Int32": {"count": "3"}, "Single": {...}, "Boolean": {...}}}, or {} without variables. Floats are
  /// written with as many digits as it takes to read them back, whatever the user's culture.
  Json SerializeData() const;
  /// Replaces every variable with those of root."context". Always true.
  bool DeserializeData(const Json& root);
  void PrintData() const;

  std::string DataKey() const override { return name; }
  Json Serialize() const override { return SerializeData(); }
  bool Deserialize(const Json& root) override { return DeserializeData(root); }

  static void Describe(TypeBuilder<ContextGraph>& type);

 protected:
  void OnEnabled() override;
  void OnAboutToBeWritten() override { serializedData = SerializeData().Write(); }

 private:
  using Value = std::variant<int, float, bool>;
  struct Typed {
    std::string type;
    std::vector<std::pair<std::string, Value>> variables;
  };

  template <class T>
  static constexpr std::string_view TypeName();
  const Typed* Find(std::string_view type) const;
  Value* FindValue(std::string_view type, std::string_view variable);
  void Store(std::string_view type, std::string_view variable, Value value);

  std::vector<Typed> data_;
};

template <class T>
constexpr std::string_view ContextGraph::TypeName() {
  if constexpr (std::is_same_v<T, float>) return "Single";
  if constexpr (std::is_same_v<T, int>) return "Int32";
  if constexpr (std::is_same_v<T, bool>) return "Boolean";
}

template <class T>
T ContextGraph::GetVariable(std::string_view variable) const {
  if (const Typed* typed = Find(TypeName<T>())) {
    for (const auto& [key, value] : typed->variables) {
      if (key == variable) return std::get<T>(value);
    }
  }
  return T{};
}

template <class T>
void ContextGraph::SetVariable(std::string_view variable, T value) {
  Store(TypeName<T>(), variable, value);
}

template <class T>
bool ContextGraph::HasVariable(std::string_view variable) const {
  const Typed* typed = Find(TypeName<T>());
  return typed && std::ranges::any_of(typed->variables, [&](const auto& entry) { return entry.first == variable; });
}

template <class T>
std::vector<std::string> ContextGraph::GetAvailableVariables() const {
  std::vector<std::string> names;
  if (const Typed* typed = Find(TypeName<T>())) {
    for (const auto& entry : typed->variables) names.push_back(entry.first);
  }
  return names;
}

struct SourceContextData {
  enum class SourceType { Constant, Reference, Variable };
};
struct DestContextData {
  enum class DestType { Reference, Variable };
};

/// Where a context node reads a value: a constant, a shared variable, or a context variable of its graph.
template <class T, class REF>
struct SourceContextDataOf {
  SourceContextData::SourceType sourceType = SourceContextData::SourceType::Constant;
  T value{};
  Ref<REF> reference;
  std::string variable;

  /// T's default for a missing variable or asset.
  T Get(const ContextGraph& graph) const {
    switch (sourceType) {
      case SourceContextData::SourceType::Constant:
        return value;
      case SourceContextData::SourceType::Reference:
        return reference ? reference->Value() : T{};
      case SourceContextData::SourceType::Variable:
        return graph.GetVariable<T>(variable);
    }
    return T{};
  }

  static void Describe(TypeBuilder<SourceContextDataOf>& type);
};

/// Where a context node writes a value: a shared variable, or a context variable of its graph.
template <class T, class REF>
struct DestContextDataOf {
  DestContextData::DestType dstType = DestContextData::DestType::Variable;
  Ref<REF> reference;
  std::string variable;

  /// A `Reference` without its asset writes nothing, and says so.
  void Set(ContextGraph& graph, T written) const {
    if (dstType == DestContextData::DestType::Variable) return graph.SetVariable<T>(variable, written);
    if (dstType != DestContextData::DestType::Reference) return;
    if (!reference) return LogError("{}: a context value goes to a shared variable that is not set", graph.name);
    reference->SetValue(written);
  }

  static void Describe(TypeBuilder<DestContextDataOf>& type);
};

using IntContextDataScr = SourceContextDataOf<int, IntVariable>;
using FloatContextDataScr = SourceContextDataOf<float, FloatVariable>;
using BooleanContextDataScr = SourceContextDataOf<bool, BooleanVariable>;
using IntContextDataDst = DestContextDataOf<int, IntVariable>;
using FloatContextDataDst = DestContextDataOf<float, FloatVariable>;
using BooleanContextDataDst = DestContextDataOf<bool, BooleanVariable>;

extern template struct SourceContextDataOf<int, IntVariable>;
extern template struct SourceContextDataOf<float, FloatVariable>;
extern template struct SourceContextDataOf<bool, BooleanVariable>;
extern template struct DestContextDataOf<int, IntVariable>;
extern template struct DestContextDataOf<float, FloatVariable>;
extern template struct DestContextDataOf<bool, BooleanVariable>;

}  // namespace veltora
