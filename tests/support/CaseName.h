#pragma once
// Names for the cases of value-parameterised tables, so every case is listed (by gtest and by
// CTest) under a readable name that is the same on every run, e.g.
// "Game/IndicatorEdges.OffScreenPointsArePinnedInsideTheBorder/LeftOfScreen".
//
//   INSTANTIATE_TEST_SUITE_P(Game, IndicatorEdges, ::testing::Values(...), testsupport::CaseName());
//
// By default a case is named by its `name` member; a std::tuple case (from ::testing::Combine)
// joins the names of its parts with '_'. A table of plain values (enums, ints) passes a function
// that labels one value, testsupport::CaseName(&ShapeName); a case type with a PrintTo that says
// what the case is can be named by it, testsupport::CaseName(testsupport::Printed()).
//
// The label is reduced to what gtest accepts (see SanitisedCaseName). gtest itself stops at
// registration, naming the file and line, when a label reduces to nothing or two cases of one
// table get the same name, so such a table fails before any test runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace testsupport {

// `text` as a gtest name: ASCII letters and digits are kept, a sign before a number becomes
// "Minus" and a decimal point inside one "p" (so -1.5 reads "Minus1p5" and stays apart from 15),
// and every other run of characters becomes one '_', with none at either end.
inline std::string SanitisedCaseName(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [&](char c) { return digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    const auto put = [&](std::string_view part) {
        if (gap && !out.empty()) out += '_';
        gap = false;
        out += part;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool afterAlnum = i > 0 && alnum(text[i - 1]);
        const bool afterDigit = i > 0 && digit(text[i - 1]);
        const bool beforeDigit = i + 1 < text.size() && digit(text[i + 1]);
        if (alnum(c)) {
            put(std::string_view(&c, 1));
        } else if (c == '-' && beforeDigit && !afterAlnum) {
            put("Minus");
        } else if (c == '.' && beforeDigit && afterDigit) {
            put("p");
        } else {
            gap = true;
        }
    }
    return out;
}

// A case that carries its own name.
template <class P>
concept NamedCase = requires(const P& p) {
    std::string_view(p.name);
};

// The default label: the case's `name` member, or the parts' names for a tuple.
struct NameMember {
    template <NamedCase P>
    std::string operator()(const P& p) const {
        return std::string(std::string_view(p.name));
    }

    template <class... Parts>
    std::string operator()(const std::tuple<Parts...>& parts) const {
        std::string joined;
        std::apply(
            [&](const Parts&... part) { ((joined += (joined.empty() ? "" : "_") + (*this)(part)), ...); },
            parts);
        return joined;
    }
};

// A label from the case's PrintTo (or gtest's own printing of strings and numbers). A type
// gtest can only show as a byte dump has no readable name, and the dump changes between runs
// when the case holds a pointer: such a case must be given a `name` instead.
struct Printed {
    template <class P>
    std::string operator()(const P& p) const {
        std::string text = ::testing::PrintToString(p);
        if (text.find("-byte object <") != std::string::npos)
            throw std::logic_error("a test case printed as \"" + text +
                                   "\" has no readable name: give it a name");
        return text;
    }
};

// Name generator for INSTANTIATE_TEST_SUITE_P: `label` turns one case into text, which is then
// sanitised as described above.
template <class Label = NameMember>
class CaseName {
public:
    CaseName() = default;
    explicit CaseName(Label label) : _label(std::move(label)) {}

    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return SanitisedCaseName(std::string_view(_label(info.param)));
    }

private:
    Label _label{};
};

}  // namespace testsupport
