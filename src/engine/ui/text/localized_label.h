#pragma once

#include "engine/scene/component.h"

namespace veltora {

class LabelBase;

/// Keeps the label beside it showing a term in the current language, with the object's own parameters filled in.
class LocalizedLabel final : public Component {
 public:
  const std::string& Term() const { return term_; }
  /// An empty term leaves the label alone.
  void SetTerm(std::string term);

  static void Describe(TypeBuilder<LocalizedLabel>& type);

 private:
  void OnEnabled() override;
  void OnFieldsChanged() override;
  void Show();

  std::string term_;
};

/// Shows a term on the label, in the current language and in every language chosen after.
void ShowTerm(LabelBase& label, std::string term);

}  // namespace veltora
