// Names from outside (a server, an archive, content, a user) joined to a folder: whatever is taken names something
// inside it, even once normalised, and holds no ".." step; a plain file name is one step of its own.
#include <algorithm>

#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "fuzz_support.h"

using namespace veltora;

namespace {

void CheckInside(const Path& folder, const Path& joined) {
  const Path normal = joined.lexically_normal();
  const Path relative = normal.lexically_relative(folder.lexically_normal());
  if (relative.empty() || *relative.begin() == ".." || relative.is_absolute()) {
    throw Error("\"{}\" was taken for something inside {}", joined.string(), folder.string());
  }
  if (std::ranges::any_of(joined, [](const Path& step) { return step == ".."; })) {
    throw Error("\"{}\" was taken with a step that leads up", joined.string());
  }
}

}  // namespace

VELTORA_FUZZ_TARGET(inside) {
  const Path folder = "/home/someone/data";
  const std::optional<Path> joined = TryJoinInside(folder, text);
  if (joined) CheckInside(folder, *joined);
  if (IsPlainFileName(text)) {
    if (!joined || joined->parent_path() != folder) throw Error("\"{}\" was taken for a plain file name", text);
  }
  fuzz::StartedApp();
  const std::optional<Path> data = TryInDataFolder(text);
  if (data && *data != DataFolder()) CheckInside(DataFolder(), *data);
  std::optional<Path> thrown;
  fuzz::Refusing([&] { thrown = InDataFolder(text); });
  if (thrown != data) throw Error("\"{}\" is taken otherwise when its refusal throws", text);
}
