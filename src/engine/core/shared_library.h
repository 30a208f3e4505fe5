#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace veltora {

/// Shared libraries that the program opens when it first needs them instead of linking them: every start would
/// otherwise load and bind them and all that they depend on, also one that never uses them. They stay open for the
/// rest of the process, which is what a caller on another thread needs.
class SharedLibrary {
 public:
  /// Opens `files` in their order, each with what it depends on. Throws when one is missing, saying that what
  /// `purpose` names cannot be done.
  SharedLibrary(std::string purpose, const std::vector<std::string>& files);

  /// The entry point `name` of the first file that has it; throws when none has.
  void* Find(const char* name) const;
  template <class Function>
  void Find(const char* name, Function*& into) const {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an entry point looked up by name
    into = reinterpret_cast<Function*>(Find(name));
  }

 private:
  std::string purpose_;
  std::vector<void*> handles_;
};

/// The entry points of a library, looked up once for the process on first use. `Functions` holds one pointer for
/// each, typed from the library's own header and named after the function:
///
///     #define VELTORA_ZLIB_FUNCTIONS(X) X(deflateInit_) X(deflate) X(deflateEnd)
///     struct ZlibLibrary {
///       VELTORA_ZLIB_FUNCTIONS(VELTORA_LIBRARY_POINTER)
///     };
///     const ZlibLibrary& Zlib() {
///       static const LibraryFunctions<ZlibLibrary> zlib("Nothing can be packed", {"libz.so.1"},
///           [](const SharedLibrary& library, ZlibLibrary& functions) { VELTORA_ZLIB_FUNCTIONS(VELTORA_LIBRARY_FIND)
///           });
///       return zlib.Get();
///     }
///
/// A library that cannot be opened throws its error from every `Get`, so that each use fails as the first did.
template <class Functions>
class LibraryFunctions {
 public:
  using Fill = void (*)(const SharedLibrary&, Functions&);

  LibraryFunctions(std::string purpose, const std::vector<std::string>& files, Fill fill) {
    try {
      fill(SharedLibrary(std::move(purpose), files), functions_);
    } catch (const Error& error) {
      failure_ = error.what();
    }
  }

  const Functions& Get() const {
    if (!failure_.empty()) throw Error("{}", failure_);
    return functions_;
  }

 private:
  Functions functions_;
  std::string failure_;
};

// NOLINTBEGIN(cppcoreguidelines-macro-usage): the lists of entry points are written once, as X-macros
#define VELTORA_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define VELTORA_LIBRARY_FIND(name) library.Find(#name, functions.name);
// NOLINTEND(cppcoreguidelines-macro-usage)

}  // namespace veltora
