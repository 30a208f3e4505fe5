/*
 * Computes digests, derives slow ones from a secret, draws random bytes and writes bytes as
 * hexadecimal. All but the last go through `Crypto()`, which opens the library at its first call,
 * and turn a failure reported by the library into an `Error`.
 */
#include "engine/formats/digest.h"

#include "engine/core/log.h"
#include "engine/formats/crypto_library.h"

namespace veltora {

std::string Digest(HashAlgorithm algorithm, std::string_view bytes) {
  const CryptoLibrary& crypto = Crypto();
  // Indexed by the enumerator's value, so the order must be that of `HashAlgorithm`: `Sha256` is 2
  // and picks the third.
  const std::array kMethods{crypto.EVP_md5, crypto.EVP_sha1, crypto.EVP_sha256, crypto.EVP_sha512};
  const EVP_MD* method = kMethods.at(static_cast<std::size_t>(algorithm))();
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  if (!crypto.EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, method, nullptr)) {
    throw Error("The digest {} is not available", crypto.EVP_MD_get0_name(method));
  }
  // The buffer fits the longest digest; `size` is what was written, 16 for MD5.
  return {digest.begin(), digest.begin() + size};
}

std::string ToHex(std::string_view bytes) {
  std::string hex;
  // As `unsigned char`, a byte of 0xE9 gives "e9" and not a negative number.
  for (const unsigned char byte : bytes) fmt::format_to(std::back_inserter(hex), "{:02x}", byte);
  return hex;
}

std::string SlowDigest(std::string_view secret, std::string_view salt, int rounds) {
  constexpr int kLength = 32;
  // The library takes lengths as `int`, so they are checked before the casts below.
  if (rounds < 1 || secret.size() > INT_MAX || salt.size() > INT_MAX) throw Error("No slow digest of these sizes");
  std::string digest(kLength, '\0');
  const CryptoLibrary& crypto = Crypto();
  if (!crypto.PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                rounds, crypto.EVP_sha256(), kLength,
                                reinterpret_cast<unsigned char*>(digest.data()))) {
    throw Error("The slow digest is not available");
  }
  return digest;
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // The size is tested first, so the cast cannot cut it. Failure may also be reported as -1, hence
  // the comparison with 1.
  if (count > INT_MAX ||
      Crypto().RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw Error("No secure random bytes");
  }
  return bytes;
}

}  // namespace veltora
