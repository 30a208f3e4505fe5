#pragma once

#include <string>
#include <string_view>

#include "engine/formats/digest.h"

/// Digests, and the encryption of saved logins and project files. Texts are taken as their UTF-8 bytes.
namespace veltora::CrytographyTools {

/// These three give raw bytes.
std::string GetHash(HashAlgorithm hash, std::string_view input);
std::string GetMd5Hash(std::string_view input);
std::string GetSHA256(std::string_view data);

/// Lower-case hexadecimal digits.
std::string GetHashString(HashAlgorithm hash, std::string_view input);
std::string GetMd5HashString(std::string_view input);

/// Triple-DES in ECB mode, as Base64. With `useHashing` the cipher's key is the MD5 digest of `key`; without, `key`
/// itself, which must then be 16 or 24 bytes long.
std::string EncryptTDES(std::string_view toEncrypt, std::string_view key, bool useHashing);
/// Throws for a text that is not Base64, for another key and for damaged data.
std::string Decrypt(std::string_view cipherString, std::string_view key, bool useHashing);

/// The same without Base64.
std::string EncryptTDESBytes(std::string_view toEncryptArray, std::string_view key, bool useHashing);
std::string DecryptBytes(std::string_view cipherArray, std::string_view key, bool useHashing);

}  // namespace veltora::CrytographyTools
