#pragma once

#include "shell/login/abstract_login.h"

namespace veltora {

struct VeltorProductLoginStaticLoginItem {
  std::string login;
  std::string password;
  bool active = false;

  static void Describe(TypeBuilder<VeltorProductLoginStaticLoginItem>& type);
};

/// Checks the typed pair against an authored list, which anyone who has the content can read.
class VeltorProductLoginStaticBehaviour final : public AbstractVeltorProductLoginBehaviour {
 public:
  bool autoSaveUser = true;  ///< Remembers an accepted pair, and fills it in at the next start.
  std::vector<VeltorProductLoginStaticLoginItem> loginList;

  bool AutoSaveUser() const { return autoSaveUser; }
  void SetAutoSaveUser(bool save) { autoSaveUser = save; }

  static void Describe(TypeBuilder<VeltorProductLoginStaticBehaviour>& type);

 private:
  void Init() override;
  void LoginImplemenation(const std::string& login, const std::string& password) override;
};

}  // namespace veltora
