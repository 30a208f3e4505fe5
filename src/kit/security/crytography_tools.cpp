#include "kit/security/crytography_tools.h"

#include "engine/formats/base64.h"
#include "engine/formats/triple_des.h"

namespace veltora::CrytographyTools {
namespace {

std::string CipherKey(std::string_view key, bool useHashing) { return useHashing ? GetMd5Hash(key) : std::string(key); }

}  // namespace

std::string GetHash(HashAlgorithm hash, std::string_view input) { return Digest(hash, input); }

std::string GetMd5Hash(std::string_view input) { return Digest(HashAlgorithm::Md5, input); }

std::string GetSHA256(std::string_view data) { return Digest(HashAlgorithm::Sha256, data); }

std::string GetHashString(HashAlgorithm hash, std::string_view input) { return ToHex(Digest(hash, input)); }

std::string GetMd5HashString(std::string_view input) { return ToHex(GetMd5Hash(input)); }

std::string EncryptTDES(std::string_view toEncrypt, std::string_view key, bool useHashing) {
  return ToBase64(EncryptTDESBytes(toEncrypt, key, useHashing));
}

std::string Decrypt(std::string_view cipherString, std::string_view key, bool useHashing) {
  return DecryptBytes(FromBase64(cipherString), key, useHashing);
}

std::string EncryptTDESBytes(std::string_view toEncryptArray, std::string_view key, bool useHashing) {
  return EncryptTripleDes(toEncryptArray, CipherKey(key, useHashing));
}

std::string DecryptBytes(std::string_view cipherArray, std::string_view key, bool useHashing) {
  return DecryptTripleDes(cipherArray, CipherKey(key, useHashing));
}

}  // namespace veltora::CrytographyTools
