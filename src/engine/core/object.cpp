/*
 * Gives each object an id and a lifeline, the shared record through which handles find it, and
 * clears that record on destruction so that they read as none. Buried objects wait in a graveyard
 * slot until `ReclaimBuried` destroys them. Type names are respelled here for log lines and
 * errors.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "engine/core/live_objects.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): process-wide counters
std::atomic<std::uint64_t> nextId = 1;
std::atomic<int> liveObjects = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

struct Graveyard {
  std::vector<std::unique_ptr<Object>> objects;
};

// The order of the replacements matters: "veltora::" must go before "::" turns into a dot, so that
// "veltora::Outer::Inner" becomes "Outer.Inner".
std::string InContentSpelling(std::string name) {
  for (const auto& [from, to] :
       {std::pair<std::string_view, std::string_view>{"veltora::", ""}, {"(anonymous namespace)::", ""}, {"::", "."}}) {
    for (auto at = name.find(from); at != std::string::npos; at = name.find(from, at))
      name.replace(at, from.size(), to);
  }
  return name;
}

}  // namespace

Object::Object() : ownLifeline_(std::make_shared<Lifeline>()), lifeline_(ownLifeline_), id_(nextId++) {
  ownLifeline_->object = this;
  ownLifeline_->id = id_;
  ++liveObjects;
}

Object::~Object() {
  MarkDestroyed();
  --liveObjects;
}

int LiveObjectCount() { return liveObjects; }

void Object::Describe(TypeBuilder<Object>&) {}

const TypeInfo& Object::Type() const { return type_ ? *type_ : TypeOf<Object>(); }

std::string Object::ObjectPath() const { return NameOfType(typeid(*this)); }

void Object::MarkDestroyed() {
  alive_ = false;
  // The lock fails when the lifeline itself is being destroyed along with the object it owns; no
  // handle is left to tell then.
  if (const auto lifeline = lifeline_.lock()) lifeline->object = nullptr;
}

std::string NameOfType(const std::type_info& type) {
  // The demangler allocates with malloc, hence `free`. When it fails, the mangled name is used.
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
  return InContentSpelling(readable ? readable.get() : type.name());
}

void ThrowEmptyReference(const char* function) {
  // The function's name ends in "[T = Target]". typeid would not do: the target may be an incomplete type.
  std::string_view target = function;
  if (const auto at = target.rfind("T = "); at != std::string_view::npos) {
    // Skips the four characters of "T = " and drops the closing bracket.
    target = target.substr(at + 4, target.size() - at - 5);
  }
  throw Error("A reference to {} is not set, or its target is gone", InContentSpelling(std::string(target)));
}

void Bury(std::unique_ptr<Object> object) { Slot<Graveyard>().objects.push_back(std::move(object)); }

// Each round moves the list out before destroying it, so objects buried by a destructor land in a
// fresh list, not in the one being torn down.
void ReclaimBuried() {
  auto* graveyard = FindSlot<Graveyard>();
  // A destructor may bury more.
  while (graveyard && !graveyard->objects.empty()) std::exchange(graveyard->objects, {});
}

}  // namespace veltora
