#pragma once

#include "engine/core/type_info.h"

namespace veltora {

/// The way from an object to one value inside it. Unlike an address, it survives the growing of lists.
class ValueRoute {
 public:
  struct HookPart {
    std::size_t call;
    bool isArgument;  ///< Or else the target.
    bool operator==(const HookPart&) const = default;
  };
  using Step = std::variant<const FieldInfo*, const PropertyInfo*, std::size_t, std::string, HookPart>;

  /// Adds a step for the length of a scope.
  class [[nodiscard]] Descent {
   public:
    Descent(ValueRoute& route, Step step) : route_(route) { route.steps_.push_back(std::move(step)); }
    ~Descent() { route_.steps_.pop_back(); }
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;

   private:
    ValueRoute& route_;
  };

  bool operator==(const ValueRoute&) const = default;
  bool StartsWith(const ValueRoute& other) const;
  /// Points the reference at the end of the route to `target`. Does nothing when the route no longer leads anywhere.
  void Assign(Object& owner, const Ref<Object>& target) const;

 private:
  std::vector<Step> steps_;
};

}  // namespace veltora
