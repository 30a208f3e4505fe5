#pragma once

#include "engine/content/reading/loading.h"
#include "engine/content/reading/value_reader.h"

namespace veltora {

/// The place in a file where the fields of `owner` are written. As it stands it reaches files and other scenes, which
/// is all that an asset can refer to.
class Site : public ReadingContext {
 public:
  Site(Loading& loading, const Document& document, Object& owner)
      : loading_(loading), document_(document), owner_(owner) {}
  virtual ~Site() = default;

  Ref<Object> Resolve(const ReferenceText& reference, const Wanted& wanted) override;
  Ref<Object> MakeInlineAsset(const Json& written, const Wanted& wanted) override;
  void Link(const ValueRoute& route, const Json& written, std::function<bool(const Object&)> accepts) override;
  void Unlink(const ValueRoute& route) override;
  void Report(TextPosition position, std::string_view mistake) override;

 protected:
  virtual Object& ResolveInScene(const ReferenceText& reference, const Wanted& wanted);

 private:
  Loading& loading_;
  const Document& document_;
  Object& owner_;
};

}  // namespace veltora
