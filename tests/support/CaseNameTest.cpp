// Case names: what the sanitiser keeps, folds and spells out, and what each kind of label
// gives for a table.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "CaseName.h"

namespace {

struct SanitiseCase {
    // Labels the case through the very sanitiser under test, so these names use only letters,
    // which pass through unchanged.
    const char* name;
    const char* text;
    const char* expected;
};

class SanitisedCaseNameTest : public ::testing::TestWithParam<SanitiseCase> {};

TEST_P(SanitisedCaseNameTest, GivesAValidReadableName) {
    EXPECT_EQ(testsupport::SanitisedCaseName(GetParam().text), GetParam().expected);
}

// A dash becomes "Minus" only before a digit and not after a letter or digit, so "-1.5" gives
// "Minus1p5" but "x-1" gives "x_1". In "1. .5" neither dot has digits on both sides, so both fold
// into one separator. A separator is written only when more text follows, which is why "caf" has
// none at its end.
INSTANTIATE_TEST_SUITE_P(
    Texts, SanitisedCaseNameTest,
    ::testing::Values(SanitiseCase{"AlreadyValid", "LeftOfScreen2", "LeftOfScreen2"},
                      SanitiseCase{"UnderscoresKept", "a_b", "a_b"},
                      SanitiseCase{"RunsFoldToOneUnderscore", "Look(0,0,1 up 0,1,0)", "Look_0_0_1_up_0_1_0"},
                      SanitiseCase{"NoUnderscoreAtEitherEnd", "  \"quoted\"__ ", "quoted"},
                      SanitiseCase{"SignBeforeANumber", "Euler(-90,0,0)", "Euler_Minus90_0_0"},
                      SanitiseCase{"SignAtTheStart", "-1.5", "Minus1p5"},
                      SanitiseCase{"DashInsideAWordSeparates", "x-1 a-b", "x_1_a_b"},
                      SanitiseCase{"DecimalPointInsideANumber", "Force@10.5", "Force_10p5"},
                      SanitiseCase{"DotsOutsideNumbersSeparate", "a.b 1. .5", "a_b_1_5"},
                      SanitiseCase{"BytesAboveAsciiAreDropped", "caf\xc3\xa9 \xff\xfe", "caf"},
                      SanitiseCase{"NothingLeft", "\"\"", ""}),
    testsupport::CaseName());

struct Named {
    std::string name;
    int value;
};

TEST(CaseNameTest, NamesACaseByItsNameMemberOrItsPartsNames) {
    const testsupport::CaseName byName;
    EXPECT_EQ(byName(::testing::TestParamInfo<Named>(Named{"Two words", 2}, 0)), "Two_words");
    // Each part is named by its own `name` and joined with '_'. The index given with the case, 3
    // here, does not enter the name.
    const std::tuple<Named, Named> pair{Named{"Left", 1}, Named{"Up", 2}};
    EXPECT_EQ(byName(::testing::TestParamInfo<std::tuple<Named, Named>>(pair, 3)), "Left_Up");
}

enum class Corner { TopLeft, BottomRight };
const char* CornerName(Corner c) { return c == Corner::TopLeft ? "top-left" : "bottom-right"; }

TEST(CaseNameTest, NamesPlainValuesByTheGivenLabel) {
    // The label type is deduced as a function pointer. Its text is still sanitised, so the dash in
    // "bottom-right" becomes '_'.
    const testsupport::CaseName byCorner(&CornerName);
    EXPECT_EQ(byCorner(::testing::TestParamInfo<Corner>(Corner::BottomRight, 1)), "bottom_right");
}

struct Dumped {
    const char* text;
};

TEST(CaseNameTest, PrintedNamesFromPrintToAndRefusesAByteDump) {
    // The outer braces matter: with parentheses this could be read as declaring a function.
    const testsupport::CaseName printed{testsupport::Printed()};
    EXPECT_EQ(printed(::testing::TestParamInfo<const char*>("not json", 0)), "not_json");
    EXPECT_EQ(printed(::testing::TestParamInfo<double>(-0.25, 0)), "Minus0p25");
    // Without a PrintTo gtest shows the bytes, which hold a pointer here: no name at all is
    // better than one that changes between runs.
    EXPECT_THROW(printed(::testing::TestParamInfo<Dumped>(Dumped{"x"}, 0)), std::logic_error);
}

}  // namespace
