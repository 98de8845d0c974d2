/*
 * Turns text into enciphered Base64 and back, and offers digests and plain Base64 beside it.
 * Enciphering checks the text, runs the cipher and encodes the bytes; deciphering takes the same
 * steps in reverse and checks the result. The public methods choose the algorithm and fall back to
 * the configured key when the caller passes none. Enciphering reports failure by exception, while
 * deciphering returns an empty string.
 */
#include "services/EncryptHelper.h"

#include <openssl/evp.h>

#include <array>
#include <optional>

#include "engine/Errors.h"
#include "services/EcbCipher.h"

namespace Vorn {
namespace {

// A configured key must have the form the saved data was written with; a wrong one
// is caught by the build instead of by the first player whose data cannot be read.
consteval bool isKeyForm(std::string_view key, std::size_t a, std::size_t b, std::size_t c) {
    // The three lengths are alternatives; a cipher with a single key length passes the same number
    // three times.
    if (key.size() != a && key.size() != b && key.size() != c) return false;
    for (char ch : key) {
        if (ch < 0x20 || ch > 0x7e) return false;
    }
    return true;
}

#ifdef BRISKO_AES_KEY
static_assert(isKeyForm(BRISKO_AES_KEY, 16, 24, 32),
              "BRISKO_AES_KEY must be 16, 24 or 32 printable ASCII characters");
constexpr std::string_view kAesKey = BRISKO_AES_KEY;
#else
constexpr std::string_view kAesKey;
#endif

#ifdef BRISKO_DES_KEY
static_assert(isKeyForm(BRISKO_DES_KEY, 8, 8, 8),
              "BRISKO_DES_KEY must be 8 printable ASCII characters");
constexpr std::string_view kDesKey = BRISKO_DES_KEY;
#else
constexpr std::string_view kDesKey;
#endif

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    // Each round consumes one character. The lead byte gives the number of continuation bytes, the
    // first bits of the code point and the smallest value that needs this length. E4 BD A0 starts
    // with 4, grows to 13D and ends as 4F60, which is above the minimum of 800.
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // Must come before the loop below, which reads up to s[i + extra]. A three-byte lead at
        // index 0 of a two-byte text fails here, as 0 + 2 is not below 2.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, below the 80 that two bytes
        // require.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Writes two digits per byte, high half first, so 0x0A becomes "0A" and leading zeros are kept.
std::string hexUpper(const unsigned char* data, std::size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0F]);
    }
    return out;
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string base64Encode(std::string_view raw) {
    // Every started group of three bytes takes four characters: 5 bytes give 4 * (7 / 3) = 8.
    // OpenSSL also writes a closing NUL, which lands on the string's own terminator and is not
    // counted in n.
    std::string out(4 * ((raw.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(raw),
                                  static_cast<int>(raw.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// OpenSSL's block decoder forgives stray whitespace and does not strip the padding,
// so the shape is checked here first: whole quads, alphabet only, at most two "="
// and only at the very end.
std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    for (std::size_t i = 0; i < text.size() - pad; ++i) {
        if (!isBase64Char(text[i])) return std::nullopt;
    }
    if (text.empty()) return std::string();
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(text),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts padding as zero bytes, so they are cut off here: "TWE=" decodes to 3
    // bytes, and removing one leaves "Ma".
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// Text that is not UTF-8 is refused up front because decryptText would reject it on the way back,
// leaving data that could be written but not read. A key of the wrong length makes the cipher
// throw.
std::string encryptText(EcbAlgorithm algorithm, std::string_view value, std::string_view key) {
    if (!isUtf8(value)) throw engine::InvalidArgument("The value to encipher is not UTF-8 text.");
    return base64Encode(EcbCipher::Encrypt(algorithm, key, value));
}

// Bad Base64, a bad key length, failed deciphering and non-UTF-8 output all end in an empty
// string. An enciphered empty text gives the same result, so callers cannot tell the two apart.
std::string decryptText(EcbAlgorithm algorithm, std::string_view value, std::string_view key) {
    const auto raw = base64Decode(value);
    if (!raw) return {};
    auto plain = EcbCipher::Decrypt(algorithm, key, *raw);
    // Without an authentication tag a wrong key or damaged text can slip past the
    // padding check; what it yields is almost never UTF-8, so that is checked too.
    if (!plain || !isUtf8(*plain)) return {};
    return std::move(*plain);
}

// The result is a view of one of the arguments, so it is valid only as long as that key's storage.
std::string_view orDefault(std::string_view key, std::string_view fallback) {
    return key.empty() ? fallback : key;
}

}  // namespace

// Both are initialised from compile-time constants, so static initialisers elsewhere can already
// use them.
const std::string_view EncryptHelper::AESKey = kAesKey;
const std::string_view EncryptHelper::DESKey = kDesKey;

std::string EncryptHelper::AESEncrypt(std::string_view value, std::string_view _aeskey) {
    return encryptText(EcbAlgorithm::AES, value, orDefault(_aeskey, AESKey));
}

std::string EncryptHelper::AESDecrypt(std::string_view value, std::string_view _aeskey) {
    return decryptText(EcbAlgorithm::AES, value, orDefault(_aeskey, AESKey));
}

std::string EncryptHelper::DESEncrypt(std::string_view value, std::string_view _deskey) {
    return encryptText(EcbAlgorithm::DES, value, orDefault(_deskey, DESKey));
}

std::string EncryptHelper::DESDecrypt(std::string_view value, std::string_view _deskey) {
    return decryptText(EcbAlgorithm::DES, value, orDefault(_deskey, DESKey));
}

// Hashes the raw bytes without a UTF-8 check. The buffer has room for the largest digest; only the
// n bytes written, 16 for MD5, are printed, giving 32 uppercase digits.
std::string EncryptHelper::MD5(std::string_view value) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int n = 0;
    if (EVP_Digest(value.data(), value.size(), md.data(), &n, EVP_md5(), nullptr) != 1)
        throw engine::InvalidOperation("MD5 failed in the crypto library.");
    return hexUpper(md.data(), n);
}

// Computes HMAC with SHA-1: 20 bytes, printed as 40 uppercase hex digits. The key may have any
// length, unlike the cipher keys.
std::string EncryptHelper::HMACMD5(std::string_view value, std::string_view hmacKey) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    std::size_t n = 0;
    // A non-null pointer even for an empty key: a null key means "no key" to OpenSSL.
    static constexpr char kEmpty = 0;
    const void* key = hmacKey.empty() ? &kEmpty : hmacKey.data();
    // This call returns a pointer to the result, or null on failure, hence the test for null
    // instead of a comparison with 1.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, key, hmacKey.size(), bytes(value),
                   value.size(), mac.data(), mac.size(), &n))
        throw engine::InvalidOperation("HMAC-SHA-1 failed in the crypto library.");
    return hexUpper(mac.data(), n);
}

// Takes arbitrary bytes; the UTF-8 rule applies only to the cipher helpers.
std::string EncryptHelper::Base64Encode(std::string_view value) {
    return base64Encode(value);
}

// Malformed input throws here, where the decrypt methods would return an empty string. Empty input
// is valid and decodes to an empty string, and the decoded bytes need not be text.
std::string EncryptHelper::Base64Decode(std::string_view value) {
    auto raw = base64Decode(value);
    if (!raw) throw engine::InvalidArgument("The value is not a Base64 text.");
    return std::move(*raw);
}

}  // namespace Vorn
