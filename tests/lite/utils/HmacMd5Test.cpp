// Our MD5 and HMAC-MD5 against OpenSSL's, at every length where the padding changes shape and
// with keys shorter than, equal to and longer than a block; and the incremental digest of a
// message edited at its start, middle, end and at the edges of its kept states.
#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

#include "lite/utils/HmacMd5.h"
#include "lite/utils/IncrementalHmacMd5.h"
#include "tests/support/CaseName.h"

using Ombrevale::Lite::Utils::HmacMd5;
using Ombrevale::Lite::Utils::IncrementalHmacMd5;

namespace {

std::string Hex(const HmacMd5::Digest& d) { return HmacMd5::ToUpperHex(d.data(), d.size()); }

// The reference result. HMAC stores the real digest length in size, 16 for MD5, and only that much
// of the larger buffer is turned into text.
std::string OpenSslHex(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &size);
    return HmacMd5::ToUpperHex(out, size);
}

// Bytes of every value, so that no byte pattern is left out.
std::string Message(std::size_t size, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so the same size and seed give the
    // same message on every run and a failing case can be repeated.
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random() & 0xff);
    return text;
}

TEST(HmacMd5, KnownDigestsOfTheHmacStandard) {
    EXPECT_EQ(Hex(HmacMd5::Compute(std::string(16, '\x0b'), "Hi There")), "9294727A3638BB1C13F48EF8158BFC9D");
    EXPECT_EQ(Hex(HmacMd5::Compute("Jefe", "what do ya want for nothing?")),
              "750C783E6AB0B503EAA86E310A5DB738");
    // 80 bytes exceed MD5's 64-byte block, so the key is replaced by its own digest before use;
    // the two keys above, 16 and 4 bytes, are filled up with zeros instead.
    EXPECT_EQ(Hex(HmacMd5::Compute(std::string(80, '\xaa'),
                                   "Test Using Larger Than Block-Size Key - Hash Key First")),
              "6B1AB7FE4BD7BF8F0B62E6CE61B9D0CD");
}

TEST(HmacMd5, EqualsOpenSslAtEveryPaddingShape) {
    // MD5 appends one marker byte and an eight-byte length. 55 + 1 + 8 = 64 just fills a block,
    // while 56 bytes push the length into another one. 119 and 120 are the same edge one block
    // later.
    const std::size_t sizes[] = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 4099};
    for (const std::size_t keySize : {0, 6, 63, 64, 65, 200})
        for (const std::size_t size : sizes) {
            const std::string key = Message(keySize, 7), data = Message(size, static_cast<unsigned>(size));
            EXPECT_EQ(Hex(HmacMd5::Compute(key, data)), OpenSslHex(key, data))
                << "key of " << keySize << " bytes, message of " << size;
        }
}

// The edits are lambdas without captures, which convert to a plain function pointer, so an edit
// can depend on nothing but the text it is given.
struct Edit {
    const char* name;
    // Applied to the last message; the digest is compared with a full computation.
    void (*apply)(std::string& text);
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

// Taken from the class, so the edits below stay on the edges of the kept states if the distance
// changes.
constexpr std::size_t STRIDE = IncrementalHmacMd5::STRIDE_BYTES;

// Several edits index up to 2 * STRIDE, so they need a message longer than that; the test starts
// from 5 * STRIDE + 300 bytes. A state kept after 2 * STRIDE bytes depends on byte 2 * STRIDE - 1
// but not on byte 2 * STRIDE, so the two edits at that edge differ in whether it may be reused.
const Edit EDITS[] = {
    {"FirstByte", [](std::string& t) { t[0] ^= 1; }},
    {"LastByte", [](std::string& t) { t.back() ^= 1; }},
    {"Middle", [](std::string& t) { t[t.size() / 2] ^= 1; }},
    {"LastByteBeforeAKeptState", [](std::string& t) { t[2 * STRIDE - 1] ^= 1; }},
    {"FirstByteAfterAKeptState", [](std::string& t) { t[2 * STRIDE] ^= 1; }},
    {"Grown", [](std::string& t) { t += Message(3 * STRIDE + 17, 3); }},
    {"ShrunkToAKeptState", [](std::string& t) { t.resize(2 * STRIDE); }},
    {"ShrunkBelowOneBlock", [](std::string& t) { t.resize(10); }},
    {"Emptied", [](std::string& t) { t.clear(); }},
    {"InsertedNearTheStart", [](std::string& t) { t.insert(5, "inserted"); }},
    {"Unchanged", [](std::string&) {}},
};

class IncrementalHmacMd5Edits : public ::testing::TestWithParam<Edit> {};

TEST_P(IncrementalHmacMd5Edits, GivesTheFullDigestAfterTheEdit) {
    // One hasher serves all three computations. It is given only the key and the new text, never
    // what was edited, so it has to find out by itself which kept states still hold.
    IncrementalHmacMd5 hasher;
    std::string text = Message(5 * STRIDE + 300, 11);
    // Fills the kept states, and stops the test here if the unedited digest is already wrong, so
    // that a later failure belongs to the edit.
    ASSERT_EQ(Hex(hasher.Compute("917413", text)), Hex(HmacMd5::Compute("917413", text)));
    GetParam().apply(text);
    EXPECT_EQ(Hex(hasher.Compute("917413", text)), OpenSslHex("917413", text));
    // And the edit's states serve the next computation.
    text += "}";
    EXPECT_EQ(Hex(hasher.Compute("917413", text)), OpenSslHex("917413", text));
}

INSTANTIATE_TEST_SUITE_P(Messages, IncrementalHmacMd5Edits, ::testing::ValuesIn(EDITS),
                         testsupport::CaseName());

TEST(IncrementalHmacMd5, ManyRandomEditsAndAChangeOfKey) {
    IncrementalHmacMd5 hasher;
    std::mt19937 random(5);
    std::string text = Message(3 * STRIDE, 1);
    std::string key = "917413";
    for (int round = 0; round < 300; ++round) {
        // The remainder by zero is undefined, so an empty text uses position 0, which insert and
        // erase both accept.
        const std::size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 4) {
            case 0:
                if (!text.empty()) text[at] = static_cast<char>(random());
                break;
            case 1:
                text.insert(at, Message(random() % (2 * STRIDE), round));
                break;
            case 2:
                // The count may reach past the end of the text; erase then stops at the end.
                text.erase(at, random() % STRIDE);
                break;
            default:
                // The key changes only if this branch is drawn in a round divisible by 50. The
                // text stays as it was then, so states kept under the old key would give a wrong
                // digest. In other rounds the same input is simply hashed again.
                if (round % 50 == 0) key = std::to_string(round);
        }
        ASSERT_EQ(Hex(hasher.Compute(key, text)), OpenSslHex(key, text))
            << "round " << round << ", " << text.size() << " bytes";
    }
}

}  // namespace
