// The depth check every JSON read applies before parsing, and the cutting of logged values.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/JsonLimits.h"
#include "tests/support/CaseName.h"

using platform::JsonLimits;

namespace {

// Wraps inner in depth pairs of brackets: Nested(2) gives [[1]]. The depth must not be negative,
// as it is converted to an unsigned length.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct DepthCase {
    const char* name;
    std::string text;
    bool allowComments;
    bool accepted;
};

class DepthTest : public ::testing::TestWithParam<DepthCase> {};

// An empty reason means the text was accepted; otherwise the reason is the message to show.
TEST_P(DepthTest, AcceptsOrRejectsByTheNestingOutsideStringsAndComments) {
    const DepthCase& c = GetParam();
    const std::string reason = JsonLimits::CheckDepth(c.text, c.allowComments);
    EXPECT_EQ(reason.empty(), c.accepted) << reason;
    if (!c.accepted) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the byte position open.
        EXPECT_EQ(reason.rfind("nested deeper than 128 levels (at byte ", 0), 0u) << reason;
    }
}

// ObjectsCountLikeArrays reaches 64 arrays, 2 objects and 63 arrays, which is 129 and one too
// many. ClosedLevelsFreeTheirDepth opens 200 brackets but never more than 100 at once. In
// ExtraClosersNeverHideDepth a count that fell below zero on the 500 leading closers would let the
// 129 openers pass.
INSTANTIATE_TEST_SUITE_P(
    Texts, DepthTest,
    ::testing::Values(
        DepthCase{"AtTheLimit", Nested(128), false, true},
        DepthCase{"OneAboveTheLimit", Nested(129), false, false},
        DepthCase{"ObjectsCountLikeArrays",
                  std::string(64, '[') + R"({"a":{"b":)" + Nested(63) + "}}" + std::string(64, ']'), false,
                  false},
        DepthCase{"FarAboveTheLimit", Nested(200000), false, false},
        DepthCase{"ClosedLevelsFreeTheirDepth", Nested(100) + "," + Nested(100), false, true},
        DepthCase{"BracketsInsideStrings", "[\"" + std::string(500, '[') + "\"]", false, true},
        DepthCase{"EscapedQuoteKeepsTheStringOpen", "[\"\\\"" + std::string(500, '{') + "\"]", false, true},
        DepthCase{"BracketsInLineComments", "// " + std::string(500, '[') + "\n[1]", true, true},
        DepthCase{"BracketsInBlockComments", "/* " + std::string(500, '[') + " */ [1]", true, true},
        DepthCase{"CommentsCountWhenNotAllowed", "// " + std::string(500, '[') + "\n[1]", false, false},
        DepthCase{"ExtraClosersNeverHideDepth", std::string(500, ']') + Nested(129), false, false},
        DepthCase{"UnterminatedStringIsLeftToTheParser", "[\"abc", false, true}),
    testsupport::CaseName());

// The limit counts the bytes kept from the text; the mark and the size come on top, so a cut
// result can be longer than max.
struct CutCase {
    const char* name;
    std::string text;
    std::size_t max;
    std::string expected;
};

class CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTest, KeepsTheStartAndNamesTheSize) {
    EXPECT_EQ(JsonLimits::Cut(GetParam().text, GetParam().max), GetParam().expected);
}

// A text exactly as long as the limit is not cut. In the last row 3 bytes would end inside the
// two-byte character, so only 2 are kept, while the size still tells all 5.
INSTANTIATE_TEST_SUITE_P(Texts, CutTest,
                         ::testing::Values(CutCase{"ShortStaysAsIs", "abc", 3, "abc"},
                                           CutCase{"LongIsCut", "abcdef", 3, "abc\xE2\x80\xA6 (6 bytes)"},
                                           // "é" is two bytes; cutting between them would leave invalid text.
                                           CutCase{"NeverSplitsAUtf8Sequence", "ab\xC3\xA9z", 3,
                                                   "ab\xE2\x80\xA6 (5 bytes)"}),
                         testsupport::CaseName());

}  // namespace
