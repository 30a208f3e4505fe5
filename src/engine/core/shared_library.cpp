#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace veltora {

SharedLibrary::SharedLibrary(std::string purpose, const std::vector<std::string>& files)
    : purpose_(std::move(purpose)) {
  for (const std::string& file : files) {
    // Everything is bound now, so that a library that lacks an entry point of its own fails here and not in use.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      throw Error("{}: {} is missing ({})", purpose_, file, reason ? reason : "no reason given");
    }
    handles_.push_back(handle);
  }
}

void* SharedLibrary::Find(const char* name) const {
  for (void* handle : handles_) {
    if (void* found = dlsym(handle, name)) return found;
  }
  throw Error("{}: {} is missing", purpose_, name);
}

}  // namespace veltora
