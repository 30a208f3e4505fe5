#include "engine/content/content_library.h"
#include "engine/content/files/content_path.h"
#include "engine/content/reading/loading.h"
#include "engine/scene/background.h"

namespace veltora {
namespace {

void CollectMentioned(const Json& written, Package& package, std::vector<ContentFile>& files) {
  if (const std::string_view text = written.Text(); text.starts_with('@')) {
    const std::vector<ContentFile> named = Content().FilesNamed(&package, ReferenceText::Parse(text).file);
    if (!named.empty()) files.push_back(named.front());
  }
  for (const Json& item : written.Items()) CollectMentioned(item, package, files);
  for (const JsonMember& member : written.Members()) CollectMentioned(member.value, package, files);
}

/// Follows templates and asset files to the imported files that are not in memory.
std::vector<ContentFile> FilesToImport(std::vector<ContentFile> waiting) {
  std::set<ContentFile> seen;
  std::vector<ContentFile> found;
  while (!waiting.empty()) {
    const ContentFile file = std::move(waiting.back());
    waiting.pop_back();
    if (!seen.insert(file).second) continue;
    if (KindOfContent(file.path) == ContentKind::Imported) {
      if (Slot<Importers>().Find(file.path) && !file.package->Of(file.path).IsWhole()) found.push_back(file);
      continue;
    }
    try {
      CollectMentioned(file.package->Parse(file.path).root, *file.package, waiting);
    } catch (const Error&) {  // NOLINT(bugprone-empty-catch)
      // The load itself reports this, at the place that refers to the file.
    }
  }
  return found;
}

FinishImport DecodeOrDeferError(const std::function<FinishImport()>& decode) {
  try {
    return decode();
  } catch (...) {
    return [error = std::current_exception()]() -> ImportedFile { std::rethrow_exception(error); };
  }
}

}  // namespace

Task<DecodedFiles> DecodeAhead(std::vector<ContentFile> files, std::function<void(int done, int total)> onDecoded) {
  // A bundle may be unloaded during the waits, so no package is touched after the first.
  std::map<DecodedFiles::key_type, Task<FinishImport>> jobs;
  for (const ContentFile& file : FilesToImport(std::move(files))) {
    jobs[{file.package->SharedFiles(), file.path}] =
        InBackground([decode = file.package->Decoder(file.path)] { return DecodeOrDeferError(decode); });
  }
  const int total = static_cast<int>(jobs.size());
  int done = 0;
  if (onDecoded) onDecoded(done, total);
  DecodedFiles decoded;
  for (const auto& job : jobs) {
    co_await Until([&] { return job.second.IsDone(); });
    decoded[job.first] = std::move(job.second.Result());
    if (onDecoded) onDecoded(++done, total);
  }
  co_return decoded;
}

}  // namespace veltora
