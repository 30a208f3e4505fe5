#include "engine/content/reading/site.h"

namespace veltora {

Ref<Object> Site::Resolve(const ReferenceText& reference, const Wanted& wanted) {
  if (reference.start == ReferenceText::Start::File) return loading_.ResolveFile(&document_, reference, wanted);
  if (reference.start == ReferenceText::Start::OtherScene) return {};
  return ResolveInScene(reference, wanted);
}

Object& Site::ResolveInScene(const ReferenceText& reference, const Wanted& wanted) {
  const bool meansItself = reference.start == ReferenceText::Start::Here && reference.steps.size() <= 1;
  if (meansItself && wanted.accepts(owner_)) return owner_;
  throw Error("an asset refers to other assets as \"@#name\" or \"@path\", and to objects as \"scene#name\"");
}

Ref<Object> Site::MakeInlineAsset(const Json& written, const Wanted& wanted) {
  return loading_.MakeInlineAsset(document_, written, wanted);
}

void Site::Link(const ValueRoute& route, const Json& written, std::function<bool(const Object&)> accepts) {
  loading_.Links().push_back({owner_, route, written.Text(), document_.Locate(written.Position()), std::move(accepts)});
}

void Site::Unlink(const ValueRoute& route) {
  std::erase_if(loading_.Links(), [&](const SceneLink& link) {
    return link.owner.GetObject() == &owner_ && link.route.StartsWith(route);
  });
}

void Site::Report(TextPosition position, std::string_view mistake) { loading_.Report(document_, position, mistake); }

}  // namespace veltora
