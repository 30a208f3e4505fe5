#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/core/shared_library.h"

namespace veltora {

/// The entry points of the cryptography library, which is large and slow to bind; few runs make a digest, a cipher
/// or Base64, so it is opened when the first does. For this layer's own sources only.
struct CryptoLibrary {
#define VELTORA_CRYPTO_FUNCTIONS(X) \
  X(ERR_clear_error)                \
  X(EVP_CIPHER_CTX_free)            \
  X(EVP_CIPHER_CTX_new)             \
  X(EVP_CipherFinal_ex)             \
  X(EVP_CipherInit_ex)              \
  X(EVP_CipherUpdate)               \
  X(EVP_DecodeBlock)                \
  X(EVP_Digest)                     \
  X(EVP_EncodeBlock)                \
  X(EVP_MD_get0_name)               \
  X(EVP_des_ede3_ecb)               \
  X(EVP_des_ede_ecb)                \
  X(EVP_md5)                        \
  X(EVP_sha1)                       \
  X(EVP_sha256)                     \
  X(EVP_sha512)                     \
  X(PKCS5_PBKDF2_HMAC)              \
  X(RAND_bytes)
  VELTORA_CRYPTO_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

inline const CryptoLibrary& Crypto() {
  static const LibraryFunctions<CryptoLibrary> crypto(
      "Nothing can be hashed, enciphered or put in Base64", {"libcrypto.so.3"},
      [](const SharedLibrary& library, CryptoLibrary& functions) { VELTORA_CRYPTO_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return crypto.Get();
}

}  // namespace veltora
