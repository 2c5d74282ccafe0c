// Readable type names: one spelling for messages, whatever the standard library writes out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/TypeName.h"
#include "tests/support/CaseName.h"

namespace CoreTest::Nested {
struct Widget {};
// Wraps a standard type in a template from outside std, so the cases can check that shortening
// also reaches the arguments of a user's own template.
template <class T>
struct Box {};
}  // namespace CoreTest::Nested

namespace CoreTest {
// Behaves like std::allocator but is a distinct type, so a vector using it has a non-default
// allocator argument that has to stay in the readable name.
template <class T>
struct CountingAllocator : std::allocator<T> {
    // Hides any rebind inherited from std::allocator, which would yield std::allocator<U>.
    // Containers rebind their allocator to the element type they store and must get this type
    // back.
    template <class U>
    struct rebind {
        using other = CountingAllocator<U>;
    };
};
}  // namespace CoreTest

namespace {

// Has no name that other files could use, so its expected spelling carries the "(anonymous
// namespace)" qualifier.
struct Local {};

// Holds the type as a std::type_index because std::type_info can't be copied, while parameter
// values must be.
struct SpellingCase {
    const char* name;
    std::type_index type;
    const char* expected;
};
// Found by GoogleTest through argument-dependent lookup; a failing case is then reported by its
// name instead of as raw bytes.
void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class TypeNameSpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(TypeNameSpelling, ReadsAsWrittenInCode) {
    const SpellingCase& c = GetParam();
    EXPECT_EQ(platform::ReadableTypeName(c.type), c.expected);
}

using Widget = CoreTest::Nested::Widget;

// Default template arguments vanish at every depth: std::map<std::string, int> also carries a
// std::less comparator and a pair allocator, yet only the key and value are expected. Const
// follows the type it qualifies, so const std::string inside the pair reads "std::string const".
// Widget is an alias here, and aliases leave no trace in typeid, hence the full CoreTest::Nested
// path.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeNameSpelling,
    ::testing::Values(
        SpellingCase{"Int", typeid(int), "int"},
        SpellingCase{"UnsignedChar", typeid(unsigned char), "unsigned char"},
        SpellingCase{"NestedNamespaceClass", typeid(Widget), "CoreTest::Nested::Widget"},
        SpellingCase{"AnonymousNamespaceClass", typeid(Local), "(anonymous namespace)::Local"},
        SpellingCase{"String", typeid(std::string), "std::string"},
        SpellingCase{"StringView", typeid(std::string_view), "std::string_view"},
        SpellingCase{"VectorOfInt", typeid(std::vector<int>), "std::vector<int>"},
        SpellingCase{"VectorOfString", typeid(std::vector<std::string>), "std::vector<std::string>"},
        SpellingCase{"NestedVectors", typeid(std::vector<std::vector<std::vector<int>>>),
                     "std::vector<std::vector<std::vector<int>>>"},
        SpellingCase{"Map", typeid(std::map<std::string, int>), "std::map<std::string, int>"},
        SpellingCase{"UnorderedMap", typeid(std::unordered_map<std::string, std::vector<Widget>>),
                     "std::unordered_map<std::string, std::vector<CoreTest::Nested::Widget>>"},
        SpellingCase{"Pair", typeid(std::pair<const std::string, int>), "std::pair<std::string const, int>"},
        SpellingCase{"UniquePtr", typeid(std::unique_ptr<Widget>),
                     "std::unique_ptr<CoreTest::Nested::Widget>"},
        SpellingCase{"SharedPtrOfConst", typeid(std::shared_ptr<const Widget>),
                     "std::shared_ptr<CoreTest::Nested::Widget const>"},
        SpellingCase{"UserTemplateOfStrings", typeid(CoreTest::Nested::Box<std::vector<std::string>>),
                     "CoreTest::Nested::Box<std::vector<std::string>>"},
        SpellingCase{"FunctionPointer", typeid(void (*)(const std::string&)), "void (*)(std::string const&)"},
        SpellingCase{"StdFunction", typeid(std::function<void(std::string)>),
                     "std::function<void (std::string)>"},
        // Arguments that are not the defaults stay.
        SpellingCase{"OwnComparator", typeid(std::set<int, std::greater<int>>),
                     "std::set<int, std::greater<int>>"},
        SpellingCase{"OwnAllocator", typeid(std::vector<int, CoreTest::CountingAllocator<int>>),
                     "std::vector<int, CoreTest::CountingAllocator<int>>"},
        SpellingCase{"AllocatorAsFirstArgument", typeid(CoreTest::Nested::Box<std::allocator<int>>),
                     "CoreTest::Nested::Box<std::allocator<int>>"}),
    testsupport::CaseName());

// Asks by template argument, by std::type_info and by std::type_index. The type has defaults to
// drop at two levels, the map's own and those of the vector inside it, so a form that shortened
// only the outer level would differ.
TEST(TypeName, EveryFormGivesTheSameSpelling) {
    using T = std::map<std::string, std::vector<Widget>>;
    const std::string expected = "std::map<std::string, std::vector<CoreTest::Nested::Widget>>";
    EXPECT_EQ(platform::ReadableTypeName<T>(), expected);
    EXPECT_EQ(platform::ReadableTypeName(typeid(T)), expected);
    EXPECT_EQ(platform::ReadableTypeName(std::type_index(typeid(T))), expected);
}

}  // namespace
