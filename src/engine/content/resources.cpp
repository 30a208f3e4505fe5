#include "engine/content/resources.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/loading.h"
#include "engine/core/boundary.h"

namespace veltora {
namespace {

/// Runs `load` as one piece of loading that wants a `type`.
void LoadTyped(const TypeInfo& type, FunctionRef<void(Loading&, const Wanted&)> load) {
  const auto accepts = [&](const Object& found) { return found.Type().Is(type); };
  const auto describe = [&] { return type.Name(); };
  Loading loading(Content());
  const OnExit finish([&] { loading.Finish(); });
  load(loading, {accepts, &type, describe});
}

std::string ResourcePath(std::string_view path) {
  std::string full = fmt::format("{}{}", kResourcesFolder, path);
  std::ranges::replace(full, '\\', '/');
  return full;
}

}  // namespace

Ref<Object> LoadResource(std::string_view path, const TypeInfo& type) {
  Ref<Object> found;
  LoadTyped(type, [&](Loading& loading, const Wanted& wanted) {
    for (const ContentFile& file : Content().FilesNamed(nullptr, ResourcePath(path))) {
      if (found || !MayOffer(file, type)) continue;
      Guarded(nullptr, [&] {
        const std::vector<Ref<Object>> offered = loading.LoadAllFrom(file, wanted);
        if (!offered.empty()) found = offered.front();
      });
    }
  });
  return found;
}

std::vector<Ref<Object>> LoadAllResources(std::string_view folder, const TypeInfo& type) {
  std::string prefix = ResourcePath(folder);
  if (!prefix.ends_with('/')) prefix += '/';
  std::vector<Ref<Object>> all;
  LoadTyped(type, [&](Loading& loading, const Wanted& wanted) {
    for (const ContentFile& file : Content().FilesBelow(prefix)) {
      if (!MayOffer(file, type)) continue;
      Guarded(nullptr, [&] { std::ranges::move(loading.LoadAllFrom(file, wanted), std::back_inserter(all)); });
    }
  });
  return all;
}

Ref<Object> LoadContent(std::string_view reference, const TypeInfo& type) {
  if (!reference.starts_with('@')) throw Error("\"{}\" does not name a file", reference);
  Ref<Object> found;
  LoadTyped(type, [&](Loading& loading, const Wanted& wanted) {
    found = loading.ResolveFile(nullptr, ReferenceText::Parse(reference), wanted);
  });
  return found;
}

}  // namespace veltora
