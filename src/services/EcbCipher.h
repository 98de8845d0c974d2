#pragma once
// Block ciphers in ECB mode with PKCS7 padding over raw bytes: the layer under the
// text-to-text helpers of EncryptHelper.

#include <optional>
#include <string>
#include <string_view>

namespace Vorn {

enum class EcbAlgorithm {
    AES,  // key of 16, 24 or 32 bytes picks AES-128, -192 or -256
    DES,  // single DES, key of 8 bytes
};

class EcbCipher {
  public:
    // Byte strings travel in std::string; nothing here assumes they are text.
    // Throws engine::InvalidArgument for a key of the wrong length and
    // engine::InvalidOperation when the crypto library cannot provide the cipher.
    static std::string Encrypt(EcbAlgorithm algorithm, std::string_view key,
                               std::string_view plain);

    // Nothing on any failure: wrong key length, a length that is not whole blocks,
    // bad padding, or a cipher the library cannot provide.
    static std::optional<std::string> Decrypt(EcbAlgorithm algorithm, std::string_view key,
                                              std::string_view cipher);

    static bool IsValidKeyLength(EcbAlgorithm algorithm, std::size_t length);
};

}  // namespace Vorn
