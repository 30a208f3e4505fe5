/*
 * Both directions run through one routine, which checks the key length, picks the cipher by it,
 * and makes OpenSSL's init, update and final calls in that order. The output string is first sized
 * for the worst case and then cut to the bytes written.
 */
#include "engine/formats/triple_des.h"

#include "engine/core/log.h"
#include "engine/formats/crypto_library.h"

namespace veltora {
namespace {

// The values are passed on as they are: EVP_CipherInit_ex takes 1 for encryption and 0 for
// decryption.
enum Direction { kDecrypt = 0, kEncrypt = 1 };

constexpr std::size_t kBlockSize = 8;

const unsigned char* Unsigned(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

std::string Transform(std::string_view bytes, std::string_view key, Direction direction) {
  if (key.size() != 16 && key.size() != 24) throw Error("A Triple-DES key must be 16 or 24 bytes long");
  if (!std::in_range<int>(bytes.size() + kBlockSize)) throw Error("The data is too long for the cipher");
  const CryptoLibrary& crypto = Crypto();
  // With 16 bytes, the first 8 serve again as the third key.
  const EVP_CIPHER* cipher = key.size() == 16 ? crypto.EVP_des_ede_ecb() : crypto.EVP_des_ede3_ecb();
  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(crypto.EVP_CIPHER_CTX_new(),
                                                                           crypto.EVP_CIPHER_CTX_free);

  // Padding adds 1 to 8 bytes, so one spare block is enough: 5 bytes give 8, and 8 give 16.
  std::string result(bytes.size() + kBlockSize, '\0');
  auto* output = reinterpret_cast<unsigned char*>(result.data());
  int bodySize = 0;
  int tailSize = 0;
  if (!context || !crypto.EVP_CipherInit_ex(context.get(), cipher, nullptr, Unsigned(key), nullptr, direction) ||
      !crypto.EVP_CipherUpdate(context.get(), output, &bodySize, Unsigned(bytes), static_cast<int>(bytes.size())) ||
      !crypto.EVP_CipherFinal_ex(context.get(), output + bodySize, &tailSize)) {
    // A left-over error would be blamed on this thread's next TLS call.
    crypto.ERR_clear_error();
    throw Error("{}",
                direction == kEncrypt ? "Triple-DES is not available" : "The key is wrong or the data is damaged");
  }
  result.resize(bodySize + tailSize);
  return result;
}

}  // namespace

std::string EncryptTripleDes(std::string_view bytes, std::string_view key) { return Transform(bytes, key, kEncrypt); }

std::string DecryptTripleDes(std::string_view bytes, std::string_view key) { return Transform(bytes, key, kDecrypt); }

}  // namespace veltora
