// HMAC-MD5 and Base64 against values computed with another implementation.
#include <gtest/gtest.h>

#include "lite/utils/Base64.h"
#include "lite/utils/HmacMd5.h"
#include "tests/support/CaseName.h"

using Ombrevale::Lite::Utils::Base64;
using Ombrevale::Lite::Utils::HmacMd5;

namespace {

// Each row carries the expected digest in both encodings, so a failure of one comparison alone
// points at that encoder and a failure of both at the digest. The message is a C string, so a row
// cannot hold a zero byte.
struct HmacCase {
    const char* name;
    const char* bytes;
    const char* base64;
    const char* upperHex;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter in place of a dump of its bytes.
void PrintTo(const HmacCase& c, std::ostream* os) { *os << c.upperHex; }

class HmacMd5Reference : public ::testing::TestWithParam<HmacCase> {};

TEST_P(HmacMd5Reference, MatchesWithTheDefaultKeyText) {
    // The key is the decimal text of the number, six characters, not its binary value.
    const HmacMd5::Digest d = HmacMd5::Compute("917413", GetParam().bytes);
    EXPECT_EQ(HmacMd5::ToUpperHex(d.data(), d.size()), GetParam().upperHex);
    EXPECT_EQ(Base64::Encode(d.data(), d.size()), GetParam().base64);
}

// A digest is 16 bytes, five groups of three and one byte over, so its Base64 text has 24
// characters and ends in "==".
INSTANTIATE_TEST_SUITE_P(
    Files, HmacMd5Reference,
    ::testing::Values(HmacCase{"Empty", "", "yivpDpU32fCau90gHqrp8Q==", "CA2BE90E9537D9F09ABBDD201EAAE9F1"},
                      HmacCase{"StampOnly", "{\"_timestamp\":\"12/18/2026 10:04:12\",\"_v\":\"0\"}",
                               "P4gP12EmTc3XU3MCbMCs9A==", "3F880FD761264DCDD75373026CC0ACF4"},
                      HmacCase{"HashedValueAndStamp",
                               "{\"hash\":\"\\\"1B2M2Y8AsgTpgAmY7PhCfg==\\\"\",\"_timestamp\":\"12/18/2026 "
                               "10:04:12\",\"_v\":\"3\"}",
                               "eRNxPuez0AAltOa1RlAc2g==", "7913713EE7B3D00025B4E6B546501CDA"}),
    testsupport::CaseName());

// The bytes are a vector because the cases contain zeros, which a C string would end at.
struct Base64Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* text;
};

void PrintTo(const Base64Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Base64Reference : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Reference, EncodesAndDecodesBack) {
    EXPECT_EQ(Base64::Encode(GetParam().bytes), GetParam().text);
    auto decoded = Base64::Decode(GetParam().text);
    // A fatal check, since the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, GetParam().bytes);
}

// 0xff splits into 111111 and 11 followed by four zero bits, which is 63 and 48, hence "/w==". The
// bytes 00 01 fe split into 0, 0, 7 and 62, hence "AAH+".
INSTANTIATE_TEST_SUITE_P(Bytes, Base64Reference,
                         ::testing::Values(Base64Case{"Empty", {}, ""}, Base64Case{"OneByte", {0xff}, "/w=="},
                                           Base64Case{"ThreeBytes", {0x00, 0x01, 0xfe}, "AAH+"},
                                           Base64Case{
                                               "FourBytesPadded", {0x00, 0x01, 0x02, 0x03}, "AAECAw=="}),
                         testsupport::CaseName());

TEST(Base64, RejectsTextThatIsNotCanonicalPaddedBase64) {
    // "AB==" has valid characters and length, but B is 000001 and its low four bits fall outside
    // the single decoded byte; only zeros are accepted there. "AAH-" uses the URL alphabet, and
    // "/w==AAAA" goes on after its padding.
    for (const char* bad : {"A", "AAE", "AA=A", "A===", "AB==", "AAH-", "/w==AAAA", "AA E"})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

}  // namespace
