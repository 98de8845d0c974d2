/*
 * Checks the ciphers, digests and Base64 coding against published vectors, then the text functions
 * built on them. Enciphering turns UTF-8 text into padded blocks, runs them through ECB and
 * returns Base64; deciphering takes the same steps backwards. The two directions report trouble
 * differently: enciphering throws on a bad key or on bytes that are not text, while deciphering
 * answers every failure tried here with empty text. The hex helpers let the vectors be written as
 * in their sources and compared readably.
 */
#include "services/EncryptHelper.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/Errors.h"
#include "services/EcbCipher.h"

using Vorn::EcbAlgorithm;
using Vorn::EcbCipher;
using Vorn::EncryptHelper;

namespace {

// Each pair of digits becomes one byte, so "0b" gives the single byte 0x0b. An odd digit at the
// end would be dropped silently, so vectors need an even length.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Produces lower-case digits, which is why the cipher texts in the vector table must be lower case
// too.
std::string toHex(std::string_view raw) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: 0xfb must give the indexes 15 and 11, hence "fb", whereas a
    // signed char would shift to a negative index.
    for (unsigned char c : raw) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0x0F]);
    }
    return out;
}

// Key, plain and cipher text are held as hex and decoded inside the test.
struct BlockVector {
    const char* name;
    EcbAlgorithm algorithm;
    // The key's length selects the AES variant: 32, 48 or 64 hex digits are 16, 24 or 32 bytes,
    // for AES-128, AES-192 and AES-256. DES keys have 16 digits, or 8 bytes.
    const char* key;
    const char* plain;
    const char* cipher;
};

// What ctest and failure messages show for a case.
void PrintTo(const BlockVector& v, std::ostream* os) {
    *os << v.name;
}

// Published ECB vectors. Every plaintext is whole blocks, so PKCS7 adds one block of
// padding after them and the leading blocks must equal the published cipher text.
const BlockVector kBlockVectors[] = {
    {"FIPS197_C1_AES128", EcbAlgorithm::AES, "000102030405060708090a0b0c0d0e0f",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS197_C2_AES192", EcbAlgorithm::AES, "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS197_C3_AES256", EcbAlgorithm::AES,
     "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP800_38A_F11_AES128", EcbAlgorithm::AES, "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {"SP800_38A_F13_AES192", EcbAlgorithm::AES, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {"SP800_38A_F15_AES256", EcbAlgorithm::AES,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {"DES_Classic", EcbAlgorithm::DES, "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"DES_FIPS81", EcbAlgorithm::DES, "0123456789abcdef",
     "4e6f77206973207468652074696d6520666f7220616c6c20",  // "Now is the time for all "
     "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53"},
    {"DES_ZeroOutput", EcbAlgorithm::DES, "0e329232ea6d0d73", "8787878787878787",
     "0000000000000000"},
};

class BlockVectorTest : public testing::TestWithParam<BlockVector> {};

TEST_P(BlockVectorTest, EnciphersToPublishedTextAndBack) {
    const BlockVector& v = GetParam();
    const std::string key = fromHex(v.key);
    const std::string plain = fromHex(v.plain);
    const std::string expected = fromHex(v.cipher);
    // The block size is also the size of the padding here, because PKCS7 adds a full block to
    // input that already ends on a block boundary.
    const std::size_t block = v.algorithm == EcbAlgorithm::AES ? 16 : 8;

    const std::string cipher = EcbCipher::Encrypt(v.algorithm, key, plain);
    // A 16-byte AES plaintext must give 32 bytes. The check is fatal so that the comparison below
    // never cuts into a result of the wrong size.
    ASSERT_EQ(cipher.size(), expected.size() + block);
    // Just the leading blocks are compared, as the published text has no padding block.
    EXPECT_EQ(toHex(cipher.substr(0, expected.size())), v.cipher);
    // The whole cipher text goes back in, padding included, and the padding must be gone from the
    // result.
    EXPECT_EQ(EcbCipher::Decrypt(v.algorithm, key, cipher), plain);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Published, BlockVectorTest, testing::ValuesIn(kBlockVectors),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EncryptHelperTest, DesTextMatchesPublishedVector) {
    // The FIPS 81 plaintext is ASCII, so it goes through the text interface as it is.
    const std::string out =
        EncryptHelper::DESEncrypt("Now is the time for all ", fromHex("0123456789abcdef"));
    // The 24 bytes of text give 32 bytes of cipher text, and the last 8 are padding that the
    // published vector lacks.
    EXPECT_EQ(toHex(EncryptHelper::Base64Decode(out).substr(0, 24)),
              "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
}

// The digests are in upper case because the helper returns them that way and the comparison is
// exact.
TEST(EncryptHelperTest, Md5MatchesRfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [input, digest] : cases) EXPECT_EQ(EncryptHelper::MD5(input), digest) << input;
}

// Whatever the function's name suggests, its results are 40 hex digits, the 20 bytes of SHA-1,
// where an MD5 result would have 32.
TEST(EncryptHelperTest, KeyedDigestIsHmacSha1PerRfc2202) {
    struct Case {
        std::string key, data;
        const char* mac;
    };
    // The 80-byte keys are longer than SHA-1's 64-byte block, which takes the branch where the key
    // is hashed before use.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B617318655057264E28BC0B6FB378C8EF146BE00"},
        {"Jefe", "what do ya want for nothing?", "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125D7342B9AC11CD91A39AF48AA17B4F63F175D3"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "4C9007F4026250C6BC8414F9BF50C86C2D7235DA"},
        {std::string(20, '\x0c'), "Test With Truncation",
         "4C1A03424B55E07FE7F27BE1D58BB9324A9A5A04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "E8E99D0F45237D786D6BBAA7965C7808BBFF1A91"},
        // An empty key is a valid HMAC key, not "no key".
        {"", "", "FBDB1D1B18AA6C08324B7D64B71FB76370690E1D"},
    };
    // The data comes first and the key second, the reverse of the order in the table.
    for (const auto& c : cases) EXPECT_EQ(EncryptHelper::HMACMD5(c.data, c.key), c.mac) << c.data;
}

TEST(EncryptHelperTest, Base64MatchesRfc4648AndRoundTrips) {
    // Both sides are strings with a length, so a zero byte survives. The last case regroups 00 fb
    // ff into the six-bit values 0, 15, 47 and 63, which are the letters A, P, v and /.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Bytes that are not text and the last letters of the alphabet pass unchanged.
        {std::string("\x00\xfb\xff", 3), "APv/"},
    };
    for (const auto& [raw, text] : cases) {
        EXPECT_EQ(EncryptHelper::Base64Encode(raw), text);
        EXPECT_EQ(EncryptHelper::Base64Decode(text), raw);
    }
}

TEST(EncryptHelperTest, Base64DecodeRefusesWhatIsNotBase64) {
    // The inputs cover missing padding, a foreign character, spaces and line ends, padding in the
    // wrong place, too much padding, and two texts joined after padding. A lenient decoder would
    // let several of these through.
    for (const char* bad : {"Zg=", "Zg", "Zm9v!A==", "Zm 9v", "Zg=a",
                            "=Zg=", "Z===", "====", "Zm9v\n", "Zm9vYg==Zg=="}) {
        EXPECT_THROW(EncryptHelper::Base64Decode(bad), engine::InvalidArgument) << bad;
    }
}

TEST(EncryptHelperTest, TextRoundTripsUnderEveryKeyForm) {
    // The texts cover a partial block, an exact block, many blocks, and characters of several
    // UTF-8 bytes, for which byte and character counts differ.
    const std::string texts[] = {"",
                                 "a",
                                 "exactly16bytes!!",
                                 "{\"Level\":12,\"Coin\":300}",
                                 "关卡 12：金币 ✓ 🎈",
                                 std::string(1000, 'x')};
    // The written-out keys are 16, 24 and 32 bytes long, one for each AES key size.
    const std::string aesKeys[] = {"", "0123456789abcdef", "0123456789abcdef01234567",
                                   "0123456789abcdef0123456789abcdef"};
    for (const auto& text : texts) {
        for (const auto& key : aesKeys)
            EXPECT_EQ(EncryptHelper::AESDecrypt(EncryptHelper::AESEncrypt(text, key), key), text);
        for (const std::string key : {"", "12345678"})
            EXPECT_EQ(EncryptHelper::DESDecrypt(EncryptHelper::DESEncrypt(text, key), key), text);
    }
}

TEST(EncryptHelperTest, OutputIsOneBase64TextPerWholeBlockAndRepeatable) {
    EXPECT_EQ(EncryptHelper::AESEncrypt("").size(), 24u);                  // one 16-byte block
    // The 16 bytes of text and 16 of padding make 32 bytes. Base64 turns every started group of
    // three into four characters, so 11 groups give 44.
    EXPECT_EQ(EncryptHelper::AESEncrypt("exactly16bytes!!").size(), 44u);  // padding adds a block
    EXPECT_EQ(EncryptHelper::DESEncrypt("").size(), 12u);                  // one 8-byte block
    // ECB uses no initialisation vector, so equal text under an equal key gives equal output.
    EXPECT_EQ(EncryptHelper::AESEncrypt("same"), EncryptHelper::AESEncrypt("same"));
}

// Checks the form of the configured keys without stating their values, so the keys can change
// while the test stands.
TEST(EncryptHelperTest, DefaultKeysAreTheConfiguredSettings) {
    const std::size_t aesLength = EncryptHelper::AESKey.size();
    ASSERT_TRUE(aesLength == 16 || aesLength == 24 || aesLength == 32);
    ASSERT_EQ(EncryptHelper::DESKey.size(), 8u);
    // Printable ASCII takes one byte per character, so the lengths checked above hold for bytes
    // and characters alike.
    for (char c : std::string(EncryptHelper::AESKey) + std::string(EncryptHelper::DESKey))
        EXPECT_TRUE(c >= 0x20 && c <= 0x7e);
    const std::string aesKey(EncryptHelper::AESKey);
    const std::string desKey(EncryptHelper::DESKey);
    // Leaving the key out must give the same result as passing the configured key by hand.
    EXPECT_EQ(EncryptHelper::AESEncrypt("value"), EncryptHelper::AESEncrypt("value", aesKey));
    EXPECT_EQ(EncryptHelper::DESEncrypt("value"), EncryptHelper::DESEncrypt("value", desKey));
}

TEST(EncryptHelperTest, EncipheringRefusesBadKeyLengthsAndNonText) {
    // The lengths of 15, 17 and 33 bytes lie right beside valid ones, so a key that is padded or
    // cut to fit would be noticed.
    for (const std::string key :
         {"k", "0123456789abcde", "0123456789abcdef0", "0123456789abcdef0123456789abcdef0"})
        EXPECT_THROW(EncryptHelper::AESEncrypt("v", key), engine::InvalidArgument) << key;
    // DES takes exactly 8 bytes. A 16-byte key, valid for AES, is refused here as well.
    for (const std::string key : {"k", "1234567", "123456789", "0123456789abcdef"})
        EXPECT_THROW(EncryptHelper::DESEncrypt("v", key), engine::InvalidArgument) << key;
    // Bytes that are not UTF-8 could never come back as text.
    EXPECT_THROW(EncryptHelper::AESEncrypt("\xff\xfe"), engine::InvalidArgument);
    // This byte opens a two-byte UTF-8 sequence whose second byte is missing.
    EXPECT_THROW(EncryptHelper::DESEncrypt("\xc3"), engine::InvalidArgument);
}

TEST(EncryptHelperTest, DecipheringAnyFailureGivesEmptyText) {
    const std::string key = "0123456789abcdef";
    // The text has 27 bytes and is padded to 32, which gives two separate blocks to damage.
    const std::string good = EncryptHelper::AESEncrypt("a saved value of two blocks", key);
    std::string lastBlockDamaged = EncryptHelper::Base64Decode(good);
    // Changing one cipher byte garbles its whole block when deciphered, and the last block is the
    // one holding the padding.
    lastBlockDamaged.back() ^= 0x5a;
    std::string firstBlockDamaged = EncryptHelper::Base64Decode(good);
    // ECB blocks are independent, so the padding in the second block stays valid. The damage can
    // be noticed only by checking the deciphered bytes themselves.
    firstBlockDamaged.front() ^= 0x5a;

    struct Case {
        const char* what;
        std::string value, key;
    };
    // The truncated case drops four of 44 characters, leaving valid Base64 for 30 bytes, which is
    // no multiple of 16. The fifteen-byte case reaches the same length check by another way.
    const Case cases[] = {
        {"wrong key", good, "fedcba9876543210"},
        {"default key instead", good, ""},
        {"key of wrong length", good, "short"},
        {"not Base64", "not base64!", key},
        {"truncated text", good.substr(0, good.size() - 4), key},
        {"not whole blocks", EncryptHelper::Base64Encode("fifteen bytes!!"), key},
        {"damaged padding", EncryptHelper::Base64Encode(lastBlockDamaged), key},
        {"damaged first block", EncryptHelper::Base64Encode(firstBlockDamaged), key},
        {"empty text", "", key},
    };
    // Callers get no exception and no reason, just the empty result, whichever step failed.
    for (const auto& c : cases) EXPECT_EQ(EncryptHelper::AESDecrypt(c.value, c.key), "") << c.what;

    const std::string des = EncryptHelper::DESEncrypt("a saved value", "12345678");
    EXPECT_EQ(EncryptHelper::DESDecrypt(des, "87654321"), "");
    // The key length that makes DES enciphering throw gives empty text in this direction.
    EXPECT_EQ(EncryptHelper::DESDecrypt(des, "0123456789abcdef"), "");
    EXPECT_EQ(EncryptHelper::DESDecrypt("@@@@", "12345678"), "");
}

}  // namespace
