/*
 * Reads and makes zip archives through libzip, which is loaded on first use. A reader checks the
 * entries while it is constructed and keeps a map from cleaned names to indexes; later reads look
 * names up there and share one libzip handle under a mutex. When writing to an output, callback
 * sources are registered first, and the files are read and packed inside the closing call.
 * Failures in those callbacks are kept as text and thrown once that call has returned. The
 * in-memory variant packs strings into a libzip buffer and copies it out.
 */
#include "engine/formats/zip.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

constexpr std::uint64_t kMebibyte = 1 << 20;
constexpr zip_int64_t kMaxEntries = 100'000;
// Counted in slashes, a closing one included: a path with 32 passes, one with 33 does not.
constexpr std::ptrdiff_t kMaxNesting = 32;
/// An archive may inflate to this allowance plus a multiple of its own size.
constexpr std::uint64_t kInflationAllowance = 64 * kMebibyte;
// A 1 MiB archive may thus declare 64 + 100 = 164 MiB for all its entries together.
constexpr std::uint64_t kMaxInflation = 100;

// Few runs open or make an archive, and the library brings the cryptography library with it; it is opened when the
// first archive is.
struct ZipLibrary {
// The list is expanded twice, for the struct and for the lookups in Zip(), so that the two cannot
// drift apart. A libzip function must be named here before it can be called through Zip().
#define VELTORA_ZIP_FUNCTIONS(X)      \
  X(zip_close)                        \
  X(zip_compression_method_supported) \
  X(zip_discard)                      \
  X(zip_error_fini)                   \
  X(zip_error_init_with_code)         \
  X(zip_error_strerror)               \
  X(zip_error_to_data)                \
  X(zip_fclose)                       \
  X(zip_file_add)                     \
  X(zip_file_get_external_attributes) \
  X(zip_file_set_dostime)             \
  X(zip_fopen_index)                  \
  X(zip_fread)                        \
  X(zip_get_num_entries)              \
  X(zip_open)                         \
  X(zip_open_from_source)             \
  X(zip_source_buffer)                \
  X(zip_source_buffer_create)         \
  X(zip_source_close)                 \
  X(zip_source_free)                  \
  X(zip_source_function_create)       \
  X(zip_source_keep)                  \
  X(zip_source_open)                  \
  X(zip_source_read)                  \
  X(zip_source_stat)                  \
  X(zip_stat_index)                   \
  X(zip_strerror)
  VELTORA_ZIP_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const ZipLibrary& Zip() {
  static const LibraryFunctions<ZipLibrary> zip(
      "No archive can be read or made", {"libzip.so.4"},
      [](const SharedLibrary& library, ZipLibrary& functions) { VELTORA_ZIP_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return zip.Get();
}

using ZipHandle = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Slashes around the path let one search find a bad step at its start, middle or end: "a/.."
// becomes "/a/../" and is refused, "/a" becomes "//a/" and is refused, while "a..b" passes. An
// empty path gives "//" and is refused as well, so the caller must sort that case out first.
// Backslashes are not looked at here.
bool IsSafePath(std::string_view path) {
  if (std::ranges::count(path, '/') > kMaxNesting) return false;
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::string enclosed = fmt::format("/{}/", path);
  return std::ranges::none_of(std::array{"//", "/./", "/../"},
                              [&](const char* step) { return enclosed.find(step) != std::string::npos; });
}

std::string MethodName(zip_int32_t method) {
  switch (method) {
    case ZIP_CM_IMPLODE:
      return "implode";
    case ZIP_CM_DEFLATE64:
      return "deflate64";
    case ZIP_CM_BZIP2:
      return "bzip2";
    case ZIP_CM_LZMA:
      return "LZMA";
    case ZIP_CM_XZ:
      return "xz";
    case ZIP_CM_PPMD:
      return "PPMd";
    default:
      return fmt::format("method {}", method);
  }
}

/// Why the entry cannot be read as it was packed, or nothing.
std::optional<std::string> UnreadableEntry(zip_t* zip, const zip_stat_t& entry, const std::string& name) {
  if (name.find('\\') != std::string::npos) {
    return fmt::format(
        "the path \"{}\" is not allowed in an archive: it has backslashes for separators; pack it with a tool that "
        "writes forward slashes",
        name);
  }
  if ((entry.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && entry.encryption_method != ZIP_EM_NONE) {
    return fmt::format("\"{}\" is encrypted; pack it without a password", name);
  }
  // The 0 asks about unpacking rather than packing. The answer depends on how the installed libzip
  // was built.
  if ((entry.valid & ZIP_STAT_COMP_METHOD) != 0 && Zip().zip_compression_method_supported(entry.comp_method, 0) == 0) {
    return fmt::format("\"{}\" is compressed with {}, which is not read; pack it with deflate or without compression",
                       name, MethodName(entry.comp_method));
  }
  constexpr zip_uint32_t kTypeBits = 0170000;
  constexpr zip_uint32_t kLink = 0120000;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // Archives made on Unix keep the file mode in the upper 16 bits. A link's mode of 0120777 masks
  // to 0120000 and is refused; a plain file's 0100644 masks to 0100000 and passes.
  if (Zip().zip_file_get_external_attributes(zip, entry.index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeBits) == kLink) {
    return fmt::format("\"{}\" is a link; pack the file that it leads to in its place", name);
  }
  return std::nullopt;
}

ZipHandle Open(const std::filesystem::path& file) {
  int code = 0;
  ZipHandle zip(Zip().zip_open(file.c_str(), ZIP_RDONLY, &code), Zip().zip_discard);
  if (zip) return zip;
  if (code == ZIP_ER_MULTIDISK) throw UnreadableArchive(file, "the archive is split into parts; pack it as one file");
  zip_error_t error;
  Zip().zip_error_init_with_code(&error, code);
  // Copied into a string, because zip_error_fini frees the text that the error owns.
  const std::string reason = Zip().zip_error_strerror(&error);
  Zip().zip_error_fini(&error);
  throw Error("{}: {}", file.string(), reason);
}

using ZipFile = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// Opens by index, because the map's names were cleaned and may differ from those stored in the
// archive. The result must be closed before the archive handle goes.
ZipFile OpenFile(zip_t* zip, zip_uint64_t index, const std::string& name) {
  ZipFile file(Zip().zip_fopen_index(zip, index, 0), Zip().zip_fclose);
  if (!file) throw Error("Cannot read \"{}\": {}", name, Zip().zip_strerror(zip));
  return file;
}

[[noreturn]] void ThrowDamaged(const std::string& name) {
  throw Error("\"{}\" is damaged: it is not what the archive declares", name);
}

}  // namespace

struct ZipReader::Archive {
  struct Entry {
    zip_uint64_t index;
    zip_uint64_t size;
  };

  ZipHandle zip;
  // Keyed by the cleaned name, without folders. Only the constructor fills it, so later lookups
  // need no lock.
  std::map<std::string, Entry> entries;
  std::mutex mutex;
};

std::optional<std::string> TooLargeToArchive(std::uint64_t bytes) {
  if (bytes <= kMostArchivedFileBytes) return std::nullopt;
  // Rounds up, so that a size just over a whole count does not look equal to it: 5 MiB and 1 byte
  // shows as 6 MB.
  const auto mebibytes = [](std::uint64_t count) { return (count + kMebibyte - 1) / kMebibyte; };
  return fmt::format("holds {} MB, more than the {} MB that one file of a bundle may hold; split it or make it smaller",
                     mebibytes(bytes), mebibytes(kMostArchivedFileBytes));
}

// The base is initialised before why_, so the message is formatted while `why` still holds its
// text; only then is it moved.
UnreadableArchive::UnreadableArchive(const std::filesystem::path& file, std::string why)
    : Error("{}: {}", file.string(), why), why_(std::move(why)) {}

ZipReader::ZipReader(const std::filesystem::path& file) : archive_(new Archive{Open(file)}) {
  const auto refuse = [&](std::string why) { throw UnreadableArchive(file, std::move(why)); };
  zip_t* zip = archive_->zip.get();
  const zip_int64_t count = Zip().zip_get_num_entries(zip, 0);
  if (count > kMaxEntries) refuse("the archive holds too many files");

  // What the remaining entries may still inflate to. Each declared size is taken off, so that many
  // small entries are bounded as one large one is.
  std::uint64_t room = kInflationAllowance + kMaxInflation * std::filesystem::file_size(file);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t entry;
    if (Zip().zip_stat_index(zip, index, 0, &entry) != 0) throw Error("{}: {}", file.string(), Zip().zip_strerror(zip));
    // A name in either normal form is the same name: a Mac writes accents apart from their letters.
    std::string name = ComposeCharacters(entry.name);
    // Zipping "." names every file from the archive's own folder, "./".
    while (name.starts_with("./")) name.erase(0, 2);
    if (!name.empty() && !IsSafePath(name)) refuse(fmt::format("the path \"{}\" is not allowed in an archive", name));
    if (const std::optional<std::string> why = TooLargeToArchive(entry.size)) {
      refuse(fmt::format("\"{}\" {}", name, *why));
    }
    // Compared before the subtraction, as `room` is unsigned and would wrap round to a huge
    // allowance.
    if (entry.size > room) refuse(fmt::format("\"{}\" inflates too far", name));
    room -= entry.size;
    if (name.empty() || name.ends_with('/')) continue;
    if (const auto why = UnreadableEntry(zip, entry, name)) refuse(*why);
    // Cleaned names are compared, so "./a" and "a" count as one file. try_emplace would keep the
    // first and drop the second silently, hence the refusal.
    if (!archive_->entries.try_emplace(name, Archive::Entry{entry.index, entry.size}).second) {
      refuse(fmt::format("\"{}\" occurs twice", name));
    }
  }
}

ZipReader::~ZipReader() = default;

std::vector<std::string> ZipReader::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive_->entries) names.push_back(name);
  return names;
}

std::string ZipReader::Read(const std::string& name) const {
  const auto found = archive_->entries.find(name);
  if (found == archive_->entries.end()) throw Error("The archive has no file \"{}\"", name);
  const auto [index, size] = found->second;

  // Taken before the file is opened and so released after it is closed, since closing touches the
  // shared handle too.
  const std::lock_guard lock(archive_->mutex);
  const ZipFile file = OpenFile(archive_->zip.get(), index, name);
  // The constructor has held `size` to the limit for one file, which bounds this allocation
  // whatever the archive declares.
  std::string bytes(size, '\0');
  // Reading on past the declared end exposes a false size, and has the checksum verified.
  char surplus = 0;
  if (Zip().zip_fread(file.get(), bytes.data(), size) != static_cast<zip_int64_t>(size) ||
      Zip().zip_fread(file.get(), &surplus, 1) != 0) {
    ThrowDamaged(name);
  }
  return bytes;
}

// Unpacks the files one after another and throws at the first that fails, with one piece in memory
// at a time. The lock is held throughout, so calls to Read from other threads wait until the whole
// pass ends.
void ZipReader::CheckAll() const {
  constexpr std::size_t kPiece = 256 << 10;
  std::vector<char> piece(kPiece);
  const std::lock_guard lock(archive_->mutex);
  for (const auto& [name, entry] : archive_->entries) {
    const ZipFile file = OpenFile(archive_->zip.get(), entry.index, name);
    // The checksum is compared when the end is read; a failure on the way returns -1.
    zip_uint64_t total = 0;
    zip_int64_t count = 0;
    while ((count = Zip().zip_fread(file.get(), piece.data(), piece.size())) > 0) total += count;
    if (count < 0 || total != entry.size) ThrowDamaged(name);
  }
}

namespace {

/// What a source tells the library when it fails.
struct SourceError {
  int code = ZIP_ER_OK;
  int system = 0;

  // Returns -1, libzip's sign of failure, so that a callback can record the codes and return in
  // one step. The library then asks for them with ZIP_SOURCE_ERROR.
  zip_int64_t Fail(int zipCode, int systemCode = 0) {
    code = zipCode;
    system = systemCode;
    return -1;
  }
  zip_int64_t ToData(void* data, zip_uint64_t length) const {
    zip_error_t error{};
    error.zip_err = code;
    error.sys_err = system;
    return Zip().zip_error_to_data(&error, data, length);
  }
};

/// A file on disk, opened when the library comes to it and read a piece at a time.
struct FileSource {
  std::string name;
  std::filesystem::path path;
  std::uint64_t size = 0;  ///< When it was added.
  std::string* failure = nullptr;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
  std::uint64_t read = 0;
  SourceError error;

  zip_int64_t Fail(std::string why, int zipCode, int systemCode = 0) {
    // The text is shared by the sources of one archive. The first failure is kept, as later ones
    // may merely follow from it.
    if (failure->empty()) *failure = fmt::format("Cannot pack \"{}\" from {}: {}", name, path.string(), why);
    return error.Fail(zipCode, systemCode);
  }

  zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        // The "e" keeps the descriptor from programs that the process starts meanwhile.
        file.reset(std::fopen(path.c_str(), "rbe"));
        read = 0;
        if (!file) return Fail(std::strerror(errno), ZIP_ER_OPEN, errno);
        return 0;
      case ZIP_SOURCE_READ: {
        if (!file) return error.Fail(ZIP_ER_INTERNAL);
        // With a size of 10 and pieces of 8, the counts are 8 and 2, and `read` ends at 10. A file
        // cut to 9 gives 8 and 1, a short piece with `read` below the size, and fails; one grown
        // to 11 fails as `read` passes 10.
        const std::size_t count = std::fread(data, 1, length, file.get());
        if (std::ferror(file.get())) return Fail(std::strerror(errno), ZIP_ER_READ, errno);
        read += count;
        // What is packed must be what was measured: the archive would otherwise declare one size and hold another.
        if (read > size || (count < length && read < size)) {
          return Fail(fmt::format("it changed size while it was packed, from {} bytes", size), ZIP_ER_READ, EIO);
        }
        return static_cast<zip_int64_t>(count);
      }
      case ZIP_SOURCE_CLOSE:
        file.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) return error.Fail(ZIP_ER_INVAL);
        // As a buffer of these bytes would tell it, so that the archive is the same.
        zip_stat_t stat{};
        stat.index = ZIP_UINT64_MAX;
        stat.size = size;
        stat.comp_size = size;
        stat.comp_method = ZIP_CM_STORE;
        stat.encryption_method = ZIP_EM_NONE;
        stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        std::memcpy(data, &stat, sizeof(stat));
        return sizeof(stat);
      }
      case ZIP_SOURCE_ERROR:
        return error.ToData(data, length);
      case ZIP_SOURCE_FREE:
        // Only the stream is let go: the object itself belongs to the vector in WriteZip.
        file.reset();
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      default:
        return error.Fail(ZIP_ER_OPNOTSUPP);
    }
  }
};

/// Where the library writes the archive: into the output, which is committed, or dropped, by its owner.
struct OutputTarget {
  const ZipOutput* output = nullptr;
  std::uint64_t offset = 0;
  std::uint64_t end = 0;
  std::string failure;
  SourceError error;

  zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_STAT:
        // Nothing is there yet, so the archive starts empty.
        return error.Fail(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_BEGIN_WRITE:
        offset = end = 0;
        return 0;
      case ZIP_SOURCE_WRITE:
        // An exception must not pass through libzip's C code, so its text is kept for WriteZip to
        // throw, and the library sees a write error.
        try {
          (*output)(offset, {static_cast<const char*>(data), length});
        } catch (const std::exception& thrown) {
          if (failure.empty()) failure = thrown.what();
          return error.Fail(ZIP_ER_WRITE, EIO);
        }
        offset += length;
        // A write after a seek back must not shrink the archive. With 100 bytes written, a seek to
        // 10 and a write of 4 leave `offset` at 14 and `end` at 100, from where SEEK_END still
        // counts.
        end = std::max(end, offset);
        return static_cast<zip_int64_t>(length);
      case ZIP_SOURCE_SEEK_WRITE: {
        if (length < sizeof(zip_source_args_seek_t)) return error.Fail(ZIP_ER_INVAL);
        zip_source_args_seek_t seek{};
        std::memcpy(&seek, data, sizeof(seek));
        const std::int64_t from = seek.whence == SEEK_CUR   ? static_cast<std::int64_t>(offset)
                                  : seek.whence == SEEK_END ? static_cast<std::int64_t>(end)
                                                            : 0;
        // Tested before the sum is formed, so that it cannot overflow. From 100, an offset of -100
        // leads to 0 and is taken; -101 would fall before the start and is refused.
        if (seek.offset < -from || seek.offset > std::numeric_limits<std::int64_t>::max() - from) {
          return error.Fail(ZIP_ER_INVAL);
        }
        offset = static_cast<std::uint64_t>(from + seek.offset);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(offset);
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_COMMIT_WRITE:
      case ZIP_SOURCE_ROLLBACK_WRITE:
      case ZIP_SOURCE_REMOVE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_READ:
      case ZIP_SOURCE_SEEK:
      case ZIP_SOURCE_TELL:
        return 0;
      case ZIP_SOURCE_ERROR:
        return error.ToData(data, length);
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
      default:
        return error.Fail(ZIP_ER_OPNOTSUPP);
    }
  }
};

template <typename Source>
zip_int64_t Call(void* source, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  // libzip hands back, untyped, the pointer given to zip_source_function_create. `Source` must be
  // the very type it pointed to, as nothing checks the cast.
  return static_cast<Source*>(source)->Command(data, length, command);
}

// A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day from bit 0,
// so this is 1 January 1980, the earliest it can express.
constexpr zip_uint16_t kFirstDosDate = (1 << 5) | 1;

/// Adds the file with a fixed time, so that the same files always give the same bytes. Takes the source.
void AddFile(zip_t* zip, const std::string& name, zip_source_t* source) {
  // On success the archive owns the source; on failure it stays with the caller, hence the free
  // below.
  const zip_int64_t index = Zip().zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    Zip().zip_source_free(source);
    throw Error("Cannot add \"{}\" to an archive: {}", name, Zip().zip_strerror(zip));
  }
  Zip().zip_file_set_dostime(zip, index, 0, kFirstDosDate, 0);
}

}  // namespace

void WriteZip(const std::map<std::string, std::filesystem::path>& files, const ZipOutput& output) {
  // The order of these locals matters: `zip` is declared after them and so destroyed first, and
  // discarding it may still call back into the target and the sources.
  OutputTarget target{.output = &output};
  std::string failure;
  std::vector<std::unique_ptr<FileSource>> sources;
  zip_source_t* written = Zip().zip_source_function_create(&Call<OutputTarget>, &target, nullptr);
  if (written == nullptr) throw Error("Cannot start an archive");
  ZipHandle zip(Zip().zip_open_from_source(written, ZIP_CREATE | ZIP_TRUNCATE, nullptr), Zip().zip_discard);
  if (!zip) {
    Zip().zip_source_free(written);
    throw Error("Cannot start an archive");
  }
  for (const auto& [name, path] : files) {
    std::error_code unmeasured;
    const std::uint64_t size = std::filesystem::file_size(path, unmeasured);
    if (unmeasured) throw Error("Cannot pack \"{}\" from {}: {}", name, path.string(), unmeasured.message());
    // Held through pointers, because libzip keeps each object's address while the vector grows.
    sources.push_back(
        std::make_unique<FileSource>(FileSource{.name = name, .path = path, .size = size, .failure = &failure}));
    zip_source_t* source = Zip().zip_source_function_create(&Call<FileSource>, sources.back().get(), nullptr);
    if (source == nullptr) throw Error("Cannot add \"{}\" to an archive", name);
    AddFile(zip.get(), name, source);
  }
  // Here the files are read, compressed and written. A failed close leaves the handle open, so its
  // message can still be read, and ZipHandle then discards it.
  if (Zip().zip_close(zip.get()) != 0) {
    if (!failure.empty()) throw Error("{}", failure);
    if (!target.failure.empty()) throw Error("{}", target.failure);
    throw Error("Cannot write an archive: {}", Zip().zip_strerror(zip.get()));
  }
  static_cast<void>(zip.release());  // NOLINT(bugprone-unused-return-value): closing freed it
}

std::string MakeZip(const std::map<std::string, std::string>& files) {
  const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> buffer(
      Zip().zip_source_buffer_create(nullptr, 0, 0, nullptr), Zip().zip_source_free);
  ZipHandle zip(Zip().zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr), Zip().zip_discard);
  if (!zip) throw Error("Cannot start an archive");
  // The archive took over the one reference there was. This second one keeps the buffer alive
  // after closing, so that it can be read back.
  Zip().zip_source_keep(buffer.get());

  for (const auto& [name, bytes] : files) {
    // The last 0 leaves the bytes in the ownership of `files`. libzip reads them at zip_close, so
    // they must stay in place until then.
    AddFile(zip.get(), name, Zip().zip_source_buffer(zip.get(), bytes.data(), bytes.size(), 0));
  }
  if (Zip().zip_close(zip.get()) != 0) throw Error("Cannot write an archive: {}", Zip().zip_strerror(zip.get()));
  static_cast<void>(zip.release());  // NOLINT(bugprone-unused-return-value): closing freed it

  zip_stat_t written;
  // libzip removes an archive without entries instead of writing it, so an empty `files` ends
  // here.
  if (Zip().zip_source_stat(buffer.get(), &written) != 0 || Zip().zip_source_open(buffer.get()) != 0) {
    throw Error("Cannot write an empty archive");
  }
  std::string archive(written.size, '\0');
  Zip().zip_source_read(buffer.get(), archive.data(), archive.size());
  Zip().zip_source_close(buffer.get());
  return archive;
}

}  // namespace veltora
