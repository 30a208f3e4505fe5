#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/plugins/document_plugin.h"

namespace veltora {

/// Stands for the platform's share sheet while it lives: keeps the paths that it is asked to share.
class SharedDocuments final : public QelnDocumentPluginNotImplement {
 public:
  static std::shared_ptr<SharedDocuments> Register() {
    auto documents = std::make_shared<SharedDocuments>();
    QelnDocumentPlugin::Register(documents, 100);
    return documents;
  }

  Routine ShareDocument(std::string path, std::string, std::string, ResultCallback result) override {
    shared.push_back(path);
    return BaseResponse(true, result);
  }

  std::vector<std::string> shared;
};

}  // namespace veltora
