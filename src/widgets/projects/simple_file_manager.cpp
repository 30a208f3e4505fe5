#include "widgets/projects/simple_file_manager.h"

#include <cmath>

#include "data/collections/string_float_dictionary_variable.h"
#include "data/snapshots/data_sets.h"
#include "data/variables/variables.h"
#include "engine/core/random.h"
#include "engine/core/type_builder.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/strings.h"
#include "engine/text/unicode.h"
#include "kit/plugins/document_plugin.h"
#include "kit/security/crytography_tools.h"

namespace veltora {
namespace {

constexpr char kProjectType[] = "application/json";

/// The set's snapshot with its numbers as JSON numbers. As text they follow the device's language, and a project
/// is opened again after that may have changed, or on the device that it was shared with: the "1,5" of a French one
/// reads as fifteen on an English one, and a Swedish minus sign does not read there at all. A number reads alike
/// everywhere, and files that hold text still open as before.
Json SnapshotWithPlainNumbers(const SerializableDataSet& set) {
  Json snapshot = set.Serialize();
  for (const Ref<AVeltoraData>& asset : set.data) {
    Json* entry = asset ? snapshot.Find(asset->DataKey()) : nullptr;
    // A later asset of the same name took the entry, and puts its own number there in its turn.
    if (!entry || !entry->IsObject() || (*entry)["type"].AsString() != asset->Type().Name()) continue;
    if (const Ref<FloatVariable> number = asset.As<FloatVariable>()) {
      // JSON has no form for these, and their text is the same in every language.
      if (std::isfinite(number->Value())) entry->Set("value", number->Value());
    } else if (const Ref<IntVariable> whole = asset.As<IntVariable>()) {
      entry->Set("value", whole->Value());
    } else if (const Ref<StringFloatDictionaryVariable> dictionary = asset.As<StringFloatDictionaryVariable>()) {
      Json* values = entry->Find("values");
      if (!values || !values->IsObject()) continue;
      std::vector<std::string> keys;
      for (const JsonMember& member : values->Members()) keys.push_back(member.name);
      for (const std::string& key : keys) {
        if (const float value = dictionary->Get(key); std::isfinite(value)) values->Set(key, value);
      }
    }
  }
  return snapshot;
}

/// Whether the disk that holds `folder` takes in a file's name the characters of `name` that disks formatted for other
/// systems refuse, tried on a hidden file of their own.
bool TakesName(const Path& folder, std::string_view name) {
  std::string refused;
  for (const char character : name) {
    if (PortableFileName(std::string_view(&character, 1)).front() != character) refused += character;
  }
  const Path trial = folder / (".name-trial-" + NewGuid() + refused);
  try {
    WriteFile(trial, "");
  } catch (const Error&) {
    return false;
  }
  RemoveFile(trial);
  return true;
}

}  // namespace

void AVeltoraSimpleFileManager::Describe(TypeBuilder<AVeltoraSimpleFileManager>& type) {
  type.Fields(FIELD(baseDirectory), FIELD(fileExtension), FIELD(encryptData), FIELD(encryptionKey));
  type.Operations(OPERATION(CurrentProjectName), OPERATION(SaveCurrentProject), OPERATION(OpenAndProcess),
                  OPERATION(DeleteProject), OPERATION(ShareProject), OPERATION(IsFileExits), OPERATION(DeleteFile));
}

bool AVeltoraSimpleFileManager::IsValidProjectName(std::string_view filename) { return IsPlainFileName(filename); }

std::filesystem::path AVeltoraSimpleFileManager::Folder() const {
  const std::optional<Path> folder = TryJoinInside(PersistentFolder(), baseDirectory.Value());
  return folder ? *folder : PersistentFolder();
}

std::optional<std::filesystem::path> AVeltoraSimpleFileManager::GetFullpathFor(const std::string& filename) const {
  if (!IsValidProjectName(filename)) {
    LogError("Refused the project name \"{}\": a project's name holds no folder separator and at most {} bytes",
             filename, kLongestFileName);
    return std::nullopt;
  }
  // A name is kept composed, so that "Zoë" typed as one letter and as "e" with a mark apart is one project.
  const std::string composed = ComposeCharacters(filename);
  const std::string suffix = "." + fileExtension.Value();
  const std::string name = composed.ends_with(suffix) ? composed : composed + suffix;
  std::optional<Path> path = TryJoinInside(Folder(), name);
  if (!path) {
    LogError("Refused the project name \"{}\": with its extension it is longer than a file's name may be", filename);
    return path;
  }
  if (FileExists(*path) || !FolderExists(Folder())) return path;
  // A project copied from a system that writes names decomposed is still the one of that name.
  for (const Path& file : ListFiles(Folder())) {
    if (ComposeCharacters(file.filename().string()) == name) return file;
  }
  // So is one saved where the disk refused a character of its name; where the disk takes the name, a file of that
  // other name is another project.
  if (Path portable = Folder() / PortableFileName(name); FileExists(portable) && !TakesName(Folder(), name)) {
    return portable;
  }
  return path;
}

bool AVeltoraSimpleFileManager::Encrypts() const { return encryptData.Value() && !encryptionKey.Value().empty(); }

void AVeltoraSimpleFileManager::Save(const std::string& filename, const std::string& rawText, bool overrideExisting) {
  Write(filename, Encrypts() ? CrytographyTools::EncryptTDES(rawText, encryptionKey.Value(), true) : rawText,
        overrideExisting);
}

void AVeltoraSimpleFileManager::SaveBytes(const std::string& filename, const std::string& rawBytes,
                                          bool overrideExisting) {
  Write(filename, Encrypts() ? CrytographyTools::EncryptTDESBytes(rawBytes, encryptionKey.Value(), true) : rawBytes,
        overrideExisting);
}

void AVeltoraSimpleFileManager::Write(const std::string& filename, const std::string& contents, bool overrideExisting) {
  const std::optional<Path> path = GetFullpathFor(filename);
  // Saving nothing would pass for having saved.
  if (!path) throw Error("The project \"{}\" is not saved: its name is refused", filename);
  LogInfo("fullPath : {}", path->string());
  if (FileExists(*path) && !overrideExisting) return;
  const FileAccess access = Encrypts() ? FileAccess::OwnerOnly : FileAccess::Usual;
  try {
    WriteFile(*path, contents, access);
  } catch (const Error& error) {
    // A disk formatted for another system (a stick, a shared partition) refuses such characters as ":" in a name.
    const Path portable = path->parent_path() / PortableFileName(path->filename().string());
    if (portable == *path) throw;
    try {
      WriteFile(portable, contents, access);
    } catch (const Error&) {
      throw error;
    }
    LogWarning("The project \"{}\" is saved as {}: {}", filename, portable.string(), error.what());
  }
}

std::optional<std::vector<std::filesystem::path>> AVeltoraSimpleFileManager::GetAllFiles() const {
  return GetAllFiles(Folder(), fileExtension.Value());
}

std::optional<std::vector<std::filesystem::path>> AVeltoraSimpleFileManager::GetAllFiles(
    const std::filesystem::path& directoryFullPath, const std::string& extension) {
  if (!FolderExists(directoryFullPath)) return std::nullopt;
  std::vector<Path> files;
  for (const Path& file : ListFiles(directoryFullPath)) {
    if (file.extension() == "." + extension) files.push_back(file);
  }
  return files;
}

bool AVeltoraSimpleFileManager::IsFileExits(const std::string& filename) const {
  const std::optional<Path> path = GetFullpathFor(filename);
  return path && FileExists(*path);
}

std::optional<std::string> AVeltoraSimpleFileManager::OpenFileAsText(const std::string& filename) const {
  const std::optional<Path> path = GetFullpathFor(filename);
  std::optional<std::string> contents = path ? TryReadFile(*path) : std::nullopt;
  if (!contents || !Encrypts()) return contents;
  return CrytographyTools::Decrypt(*contents, encryptionKey.Value(), true);
}

std::optional<std::string> AVeltoraSimpleFileManager::OpenFileAsBytes(const std::string& filename) const {
  const std::optional<Path> path = GetFullpathFor(filename);
  std::optional<std::string> contents = path ? TryReadFile(*path) : std::nullopt;
  if (!contents || !Encrypts()) return contents;
  return CrytographyTools::DecryptBytes(*contents, encryptionKey.Value(), true);
}

void AVeltoraSimpleFileManager::DeleteFile(const std::string& filename) {
  if (const std::optional<Path> path = GetFullpathFor(filename)) RemoveFile(*path);
}

void VeltoraDataSetFileManager::Describe(TypeBuilder<VeltoraDataSetFileManager>& type) {
  type.Base<AVeltoraSimpleFileManager>();
  type.Fields(FIELD(dataSet), FIELD(currentProject), FIELD(onProjectOpened), FIELD(onProjectSaved));
}

std::string VeltoraDataSetFileManager::CurrentProjectName() const {
  return currentProject ? currentProject->Value() : current_;
}

void VeltoraDataSetFileManager::SetCurrent(std::string name) {
  // "plan" and "plan.proj" are one project, shown without its extension as the dialog lists it.
  const std::string suffix = "." + fileExtension.Value();
  if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  current_ = name;
  if (currentProject) currentProject->SetValue(name);
}

void VeltoraDataSetFileManager::SaveCurrentProject(const std::string& filename) {
  if (!dataSet) throw Error("Cannot save the project \"{}\": there is no data set to save", filename);
  if (!IsValidProjectName(filename)) {
    LogError("Cannot save the project \"{}\"", filename);
    return;
  }
  Save(filename, SnapshotWithPlainNumbers(*dataSet).Write(), true);
  SetCurrent(filename);
  onProjectSaved.Raise(filename);
}

void VeltoraDataSetFileManager::OpenAndProcess(const std::string& filename) {
  const std::optional<std::string> text = OpenFileAsText(filename);
  if (!text || !dataSet) throw Error("Cannot open the project \"{}\"", filename);
  dataSet->Deserialize(*text);
  SetCurrent(filename);
  onProjectOpened.Raise(filename);
}

void VeltoraDataSetFileManager::DeleteProject(const std::string& filename) {
  DeleteFile(filename);
  const std::string current = CurrentProjectName();
  if (!current.empty() && GetFullpathFor(filename) == GetFullpathFor(current)) SetCurrent("");
}

void VeltoraDataSetFileManager::ShareProject(const std::string& filename) {
  const std::optional<Path> path = GetFullpathFor(filename);
  if (!path || !FileExists(*path)) return;
  if (!sharing_) sharing_ = QelnDocumentPlugin::SharedImplementation();
  Start(sharing_->ShareDocument(path->string(), filename, kProjectType, {}));
}

}  // namespace veltora
