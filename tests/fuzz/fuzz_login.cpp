// The login service's answer: the user who got in, or the service's message of refusal, which may be a term.
#include "fuzz_support.h"
#include "shell/login/web_login.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(login) {
  fuzz::StartedApp();
  if (const std::optional<Json> user = ReadLoginAnswer(std::string(text)); user && !user->IsObject()) {
    throw Error("A login answer that is no object was taken for a user");
  }
}
