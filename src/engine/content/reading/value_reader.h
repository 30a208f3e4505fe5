#pragma once

#include "engine/content/reading/reference_text.h"
#include "engine/content/reading/value_route.h"
#include "engine/formats/json.h"

namespace veltora {

struct HookCall;

/// Where a value is written: what its references mean, and whom its mistakes are told to.
class ReadingContext {
 public:
  /// Throws when there is no such thing. A reference into another scene gives none: see `Link`.
  virtual Ref<Object> Resolve(const ReferenceText& reference, const Wanted& wanted) = 0;
  virtual Ref<Object> MakeInlineAsset(const Json& written, const Wanted& wanted) = 0;
  /// Has the value at `route` filled in whenever the scene that `written` names is loaded.
  virtual void Link(const ValueRoute& route, const Json& written, std::function<bool(const Object&)> accepts) = 0;
  /// Forgets the links to and below `route`, whose value is being replaced.
  virtual void Unlink(const ValueRoute& route) = 0;
  virtual void Report(TextPosition position, std::string_view mistake) = 0;

  /// Reports what `read` throws, at `position`.
  void Reporting(TextPosition position, FunctionRef<void()> read);

 protected:
  ~ReadingContext() = default;
};

/// Fills described values from JSON. A mistake is reported, and leaves that one value as it was.
class ValueReader {
 public:
  explicit ValueReader(ReadingContext& context) : context_(context) {}

  /// `written` holds the fields and properties by name, or is a shorthand. The member `skipped` is not one of them.
  void ReadObject(Object& object, const Json& written, std::string_view skipped = {});
  void ReadValue(const ValueType& type, void* value, const Json& written);

 private:
  void ReadOrThrow(const ValueType& type, void* value, const Json& written);
  void ReadMembers(Instance instance, const Json& written, std::string_view skipped);
  void ReadRecord(Instance record, const Json& written);
  /// False when the type has no field or property of that name.
  bool ReadMember(Instance instance, std::string_view name, const Json& written);
  void ReadList(const ValueType& type, void* list, const Json& written);
  void ReadMap(const ValueType& type, void* map, const Json& written);
  /// False when a record's shorthand, or a list's one element, is meant.
  bool CopySharedValue(const ValueType& type, void* value, const Json& written);
  AnyValue ReadPlain(const ValueType& type, const Json& written);
  AnyValue ReadReference(const ValueType& type, const Json& written);
  /// The field that a {"valueOf": ...} names.
  std::pair<Ref<Object>, const FieldInfo*> FindSharedValue(const Json& written);

  // In hook_reading.cpp.
  void ReadHook(const ValueType& type, void* hook, const Json& written);
  HookCall ReadCall(const ValueType& hook, std::size_t index, const Json& written);
  AnyValue ReadArgument(const TypeInfo& target, std::string_view operation, const Json& written);

  ReadingContext& context_;
  ValueRoute route_;
};

}  // namespace veltora
