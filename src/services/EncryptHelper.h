#pragma once
// Text-to-text ciphers, digests and Base64 of the framework, so that results can be
// kept in the settings store or sent as strings.

#include <string>
#include <string_view>

namespace Vorn {

class EncryptHelper {
  public:
    // Keys used when a caller passes none (or an empty one). They come from the build
    // configuration; an unconfigured build has none, and enciphering with the default
    // key then fails like any other key of the wrong length.
    static const std::string_view AESKey;
    static const std::string_view DESKey;

    // AES-ECB with PKCS7 over the UTF-8 text; the key's bytes pick AES-128/192/256.
    // Throws engine::InvalidArgument for a key of the wrong length or a value that is
    // not UTF-8 (it could never be read back as text).
    static std::string AESEncrypt(std::string_view value, std::string_view _aeskey = {});
    // The text, or the empty text on any failure: not Base64, wrong key, bad padding,
    // a key of the wrong length, or a result that is not UTF-8 text.
    static std::string AESDecrypt(std::string_view value, std::string_view _aeskey = {});

    // Single DES in ECB mode with PKCS7, same rules as the AES pair with an 8-byte key.
    static std::string DESEncrypt(std::string_view value, std::string_view _deskey = {});
    static std::string DESDecrypt(std::string_view value, std::string_view _deskey = {});

    // 32 upper-case hex digits.
    static std::string MD5(std::string_view value);
    // Despite its name this is HMAC-SHA-1 (stored digests depend on it): 40 upper-case
    // hex digits.
    static std::string HMACMD5(std::string_view value, std::string_view hmacKey);

    // Standard alphabet, "=" padding, no line breaks. The bytes pass through unchanged.
    static std::string Base64Encode(std::string_view value);
    // Throws engine::InvalidArgument when the value is not Base64.
    static std::string Base64Decode(std::string_view value);
};

}  // namespace Vorn
