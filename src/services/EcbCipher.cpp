#include "services/EcbCipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "engine/Errors.h"

namespace Vorn {
namespace {

// Single DES is only offered by the legacy provider. Loading any provider by hand
// switches off the implicit loading of the default one, so both are loaded here,
// once per process. They stay loaded until exit on purpose: other code in the
// process may fetch algorithms from them at any time.
struct Providers {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
};

void ensureProviders() {
    static const Providers providers;
    (void)providers;
}

// Fetched ciphers are immutable and safe to share between threads; each is fetched
// once and kept for the life of the process.
const EVP_CIPHER* fetchCipher(const char* name) {
    ensureProviders();
    return EVP_CIPHER_fetch(nullptr, name, nullptr);
}

const EVP_CIPHER* cipherFor(EcbAlgorithm algorithm, std::size_t keyLength) {
    static const EVP_CIPHER* const aes128 = fetchCipher("AES-128-ECB");
    static const EVP_CIPHER* const aes192 = fetchCipher("AES-192-ECB");
    static const EVP_CIPHER* const aes256 = fetchCipher("AES-256-ECB");
    static const EVP_CIPHER* const des = fetchCipher("DES-ECB");
    if (algorithm == EcbAlgorithm::DES) return keyLength == 8 ? des : nullptr;
    switch (keyLength) {
        case 16:
            return aes128;
        case 24:
            return aes192;
        case 32:
            return aes256;
        default:
            return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Runs one whole ECB pass with PKCS7 padding (OpenSSL's default). Nothing on failure.
std::optional<std::string> run(const EVP_CIPHER* cipher, std::string_view key,
                               std::string_view input, bool encrypt) {
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex2(ctx.get(), cipher, bytes(key), nullptr, encrypt ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    const int block = EVP_CIPHER_get_block_size(cipher);
    std::string out(input.size() + static_cast<std::size_t>(block), '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &written, bytes(input), static_cast<int>(input.size())) !=
        1)
        return std::nullopt;
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

bool EcbCipher::IsValidKeyLength(EcbAlgorithm algorithm, std::size_t length) {
    if (algorithm == EcbAlgorithm::DES) return length == 8;
    return length == 16 || length == 24 || length == 32;
}

std::string EcbCipher::Encrypt(EcbAlgorithm algorithm, std::string_view key,
                               std::string_view plain) {
    if (!IsValidKeyLength(algorithm, key.size())) {
        throw engine::InvalidArgument(algorithm == EcbAlgorithm::DES
                                          ? "The DES key must be 8 bytes long."
                                          : "The AES key must be 16, 24 or 32 bytes long.");
    }
    const EVP_CIPHER* cipher = cipherFor(algorithm, key.size());
    if (!cipher) {
        throw engine::InvalidOperation(algorithm == EcbAlgorithm::DES
                                           ? "DES is not available from the crypto library."
                                           : "AES is not available from the crypto library.");
    }
    auto out = run(cipher, key, plain, true);
    if (!out) throw engine::InvalidOperation("Enciphering failed in the crypto library.");
    return *out;
}

std::optional<std::string> EcbCipher::Decrypt(EcbAlgorithm algorithm, std::string_view key,
                                              std::string_view cipherText) {
    if (!IsValidKeyLength(algorithm, key.size())) return std::nullopt;
    const EVP_CIPHER* cipher = cipherFor(algorithm, key.size());
    if (!cipher) return std::nullopt;
    return run(cipher, key, cipherText, false);
}

}  // namespace Vorn
