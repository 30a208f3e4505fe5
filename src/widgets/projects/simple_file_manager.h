#pragma once

#include <filesystem>
#include <optional>

#include "data/variables/references.h"
#include "engine/scene/component.h"

namespace veltora {

class AQelnDocumentPlugin;
class SerializableDataSet;

/// Keeps named projects as files of one extension in one folder below the persistent folder, optionally encrypted with
/// Triple-DES under `encryptionKey`. A derived component says what a project holds and what saving, opening, deleting
/// and sharing one mean.
///
/// A project's name is what a user typed: one with a folder separator or a null character is refused, with a log line,
/// by every operation, so that no file outside the folder is ever touched.
class AVeltoraSimpleFileManager : public Component {
 public:
  StringReference baseDirectory;  ///< Below the persistent folder.
  StringReference fileExtension;  ///< Without the dot.
  BooleanReference encryptData;
  StringReference encryptionKey;  ///< Encryption applies only with a key.

  virtual std::string CurrentProjectName() const = 0;
  virtual void SaveCurrentProject(const std::string& filename) = 0;
  virtual void OpenAndProcess(const std::string& filename) = 0;
  virtual void DeleteProject(const std::string& filename) = 0;
  virtual void ShareProject(const std::string& filename) = 0;

  static bool IsValidProjectName(std::string_view filename);
  /// With the extension added unless the name ends with it already; nothing for a refused name.
  std::optional<std::filesystem::path> GetFullpathFor(const std::string& filename) const;
  std::filesystem::path Folder() const;

  /// An existing file is left as it is unless `overrideExisting`.
  void Save(const std::string& filename, const std::string& rawText, bool overrideExisting);
  void SaveBytes(const std::string& filename, const std::string& rawBytes, bool overrideExisting);
  /// Nothing when the folder does not exist.
  std::optional<std::vector<std::filesystem::path>> GetAllFiles() const;
  static std::optional<std::vector<std::filesystem::path>> GetAllFiles(const std::filesystem::path& directoryFullPath,
                                                                       const std::string& extension);
  bool IsFileExits(const std::string& filename) const;
  /// Nothing for a missing file. Decryption that fails throws.
  std::optional<std::string> OpenFileAsText(const std::string& filename) const;
  std::optional<std::string> OpenFileAsBytes(const std::string& filename) const;
  void DeleteFile(const std::string& filename);

  static void Describe(TypeBuilder<AVeltoraSimpleFileManager>& type);

 private:
  bool Encrypts() const;
  void Write(const std::string& filename, const std::string& contents, bool overrideExisting);
};

/// Projects that are snapshots of a data set: saving writes the set's JSON, with its numbers as JSON numbers so that
/// a device set to another language reads them alike, and opening restores it. The name of the
/// project last saved or opened is the current one; `currentProject`, when given, shares it. Saving or opening throws
/// when there is no set or the file cannot be written, found or read, and then changes neither the set, the file nor
/// the current name.
class VeltoraDataSetFileManager final : public AVeltoraSimpleFileManager {
 public:
  Ref<SerializableDataSet> dataSet;
  Ref<StringVariable> currentProject;  ///< Optional.
  EventHook<std::string> onProjectOpened, onProjectSaved;

  std::string CurrentProjectName() const override;
  void SaveCurrentProject(const std::string& filename) override;
  void OpenAndProcess(const std::string& filename) override;
  void DeleteProject(const std::string& filename) override;
  /// Hands the file to the platform's share sheet.
  void ShareProject(const std::string& filename) override;

  static void Describe(TypeBuilder<VeltoraDataSetFileManager>& type);

 private:
  void SetCurrent(std::string name);

  std::string current_;
  std::shared_ptr<AQelnDocumentPlugin> sharing_;
};

}  // namespace veltora
