/*
 * Finds content by path and loads it as a wanted type. The functions for resources turn the path
 * into files that may offer the type and try each in a guarded call, so one failing file does not
 * stop the others. The loading itself runs inside `LoadTyped`; the asynchronous load only decodes
 * ahead and then goes the same way as the plain one.
 */
#include "engine/content/resources.h"

#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/loading.h"
#include "engine/core/boundary.h"

namespace veltora {
namespace {

/// Runs `load` as one piece of loading that wants a `type`.
void LoadTyped(const TypeInfo& type, FunctionRef<void(Loading&, const Wanted&)> load, DecodedFiles decoded = {}) {
  const auto accepts = [&](const Object& found) { return found.Type().Is(type); };
  const auto describe = [&] { return type.Name(); };
  Loading loading(Content(), std::move(decoded));
  // Declared after `loading`, so it runs before that is destroyed, and also when `load` throws.
  const OnExit finish([&] { loading.Finish(); });
  load(loading, {accepts, &type, describe});
}

std::string ResourcePath(std::string_view path) {
  std::string full = fmt::format("{}{}", kResourcesFolder, path);
  std::ranges::replace(full, '\\', '/');
  return full;
}

std::vector<ContentFile> Candidates(std::string_view path, const TypeInfo& type) {
  std::vector<ContentFile> files = Content().FilesNamed(nullptr, ResourcePath(path));
  std::erase_if(files, [&](const ContentFile& file) { return !MayOffer(file, type); });
  return files;
}

Ref<Object> LoadFirst(std::string_view path, const TypeInfo& type, DecodedFiles decoded) {
  Ref<Object> found;
  const auto load = [&](Loading& loading, const Wanted& wanted) {
    for (const ContentFile& file : Candidates(path, type)) {
      // Once an object is found, the remaining candidates are not loaded at all.
      if (found) break;
      Guarded(nullptr, [&] {
        const std::vector<Ref<Object>> offered = loading.LoadAllFrom(file, wanted);
        if (!offered.empty()) found = offered.front();
      });
    }
  };
  LoadTyped(type, load, std::move(decoded));
  return found;
}

}  // namespace

Ref<Object> LoadResource(std::string_view path, const TypeInfo& type) { return LoadFirst(path, type, {}); }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): type descriptions outlive every task
Task<Ref<Object>> LoadResourceAsync(std::string path, const TypeInfo& type, LoadProgress progress) {
  // Decoding each file is one step, and making the objects from them on this thread, in a later frame, the last. The
  // decoding goes on by itself if this load is cancelled, so it shares nothing with this frame.
  const Task<DecodedFiles> decoding = DecodeAhead(Candidates(path, type), [progress](int done, int total) {
    // The extra step in `total + 1` is the making of the objects: with three files, decoding ends
    // at 0.75, and 1 is set only after `LoadFirst`.
    progress.Set(static_cast<float>(done) / static_cast<float>(total + 1));
  });
  co_await NextFrame();
  co_await Until([&] { return decoding.IsDone(); });
  // Gives the progress made by decoding a frame to be seen in before `LoadFirst` occupies this
  // thread.
  if (progress.Value() > 0) co_await NextFrame();
  // The candidates are looked up again here, frames after the decoding began.
  Ref<Object> found = LoadFirst(path, type, std::move(decoding.Result()));
  progress.Set(1);
  co_return found;
}

std::vector<Ref<Object>> LoadAllResources(std::string_view folder, const TypeInfo& type) {
  std::string prefix = ResourcePath(folder);
  // The closing slash makes the prefix a folder: "ui/" does not begin the path of a file in a
  // sibling folder "ui2".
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

// Nothing is guarded here, unlike in the resource functions: what `ResolveFile` throws reaches the
// caller, after `LoadTyped` has finished the loading.
Ref<Object> LoadContent(std::string_view reference, const TypeInfo& type) {
  if (!reference.starts_with('@')) throw Error("\"{}\" does not name a file", reference);
  Ref<Object> found;
  LoadTyped(type, [&](Loading& loading, const Wanted& wanted) {
    found = loading.ResolveFile(nullptr, ReferenceText::Parse(reference), wanted);
  });
  return found;
}

}  // namespace veltora
