#pragma once

#include <string>
#include <vector>

#include "engine/system/url_opener.h"

namespace veltora {

/// Takes the place of the system's opener of addresses: keeps the addresses that it is asked to open and opens none.
/// A restart of the test's program gives the system's back; `Replace` takes its place again.
class OpenedUrls {
 public:
  OpenedUrls() { Replace(); }
  OpenedUrls(const OpenedUrls&) = delete;
  OpenedUrls& operator=(const OpenedUrls&) = delete;

  void Replace() {
    ReplaceUrlOpener([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
  }

  std::vector<std::string> urls;
};

}  // namespace veltora
