#include "engine/formats/digest.h"

#include <openssl/evp.h>

#include "engine/core/log.h"

namespace veltora {

std::string Digest(HashAlgorithm algorithm, std::string_view bytes) {
  constexpr std::array kMethods{EVP_md5, EVP_sha1, EVP_sha256, EVP_sha512};
  const EVP_MD* method = kMethods.at(static_cast<std::size_t>(algorithm))();
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, method, nullptr)) {
    throw Error("The digest {} is not available", EVP_MD_get0_name(method));
  }
  return {digest.begin(), digest.begin() + size};
}

std::string ToHex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char byte : bytes) fmt::format_to(std::back_inserter(hex), "{:02x}", byte);
  return hex;
}

}  // namespace veltora
