// Values through the store: the stored texts, reading with and without defaults, user
// types, type tags for polymorphic members and reference loops.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "lite/utils/SaveSystemJson.h"
#include "lite/utils/ValueJson.h"
#include "tests/support/CaseName.h"

using Ombrevale::Lite::Utils::SaveMode;
using Ombrevale::Lite::Utils::SaveSystemJson;
using Ombrevale::Lite::Utils::TypeTags;
using Ombrevale::Lite::Utils::ValueFormatError;
using Ombrevale::Lite::Utils::ValueJson;
using Ombrevale::Lite::Utils::ValueText;

namespace LiteTest {

// A plain user type for the general JSON form. The defaulted equality compares all three members,
// so a test can check a whole value that was read back. Inside the struct the avatar is written as
// a number list such as [1,2,3], unlike a byte vector stored on its own, which becomes Base64
// text.
struct Profile {
    std::string name;
    int level = 0;
    std::vector<std::uint8_t> avatar;
    bool operator==(const Profile&) const = default;
};
// Must stay in the namespace of Profile, because the JSON library finds the generated functions by
// argument-dependent lookup. Reading needs all three keys: a missing one or one of another type
// throws.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Profile, name, level, avatar)

struct Shape {
    using TypeTagRoot = Shape;
    // The virtual destructor makes the class polymorphic, which typeid and dynamic_cast need to
    // see the run-time class behind a Shape pointer.
    virtual ~Shape() = default;
    std::string label;
};
// Inherits TypeTagRoot from Shape, so it names the same root as its base.
struct Circle : Shape {
    float radius = 0;
};
struct Square : Shape {
    int side = 0;
};
void to_json(nlohmann::json& j, const Shape& s) { j = {{"label", s.label}}; }
void from_json(const nlohmann::json& j, Shape& s) { j.at("label").get_to(s.label); }
// The base part goes first because it assigns a whole new object to j. Called after the radius was
// set, it would wipe the radius out.
void to_json(nlohmann::json& j, const Circle& c) {
    to_json(j, static_cast<const Shape&>(c));
    j["radius"] = c.radius;
}
// The cast selects the Shape overload. Without it the call would resolve to this same function and
// recurse without end.
void from_json(const nlohmann::json& j, Circle& c) {
    from_json(j, static_cast<Shape&>(c));
    j.at("radius").get_to(c.radius);
}
// Follows the same order as the Circle writer: the base creates the object, then side is added to
// it.
void to_json(nlohmann::json& j, const Square& s) {
    to_json(j, static_cast<const Shape&>(s));
    j["side"] = s.side;
}
void from_json(const nlohmann::json& j, Square& s) {
    from_json(j, static_cast<Shape&>(s));
    j.at("side").get_to(s.side);
}

// Holds the same class family behind different declared types, so that one value shows both when a
// tag is written and when it is not.
struct Drawing {
    std::shared_ptr<Shape> main;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::shared_ptr<Circle> circle;  // declared as the run-time type: no tag
};
void to_json(nlohmann::json& j, const Drawing& d) {
    j = {{"main", d.main}, {"shapes", d.shapes}, {"circle", d.circle}};
}
// All three keys are required, since at() throws on a missing one. main is read first, so an error
// there ends the read before shapes and circle are touched.
void from_json(const nlohmann::json& j, Drawing& d) {
    j.at("main").get_to(d.main);
    j.at("shapes").get_to(d.shapes);
    j.at("circle").get_to(d.circle);
}

// A type that can point to its own kind, for building reference loops. It is its own tag root.
struct Node {
    using TypeTagRoot = Node;
    virtual ~Node() = default;
    std::string id;
    std::shared_ptr<Node> next;
};
void to_json(nlohmann::json& j, const Node& n) { j = {{"id", n.id}, {"next", n.next}}; }
void from_json(const nlohmann::json& j, Node& n) {
    j.at("id").get_to(n.id);
    // The key is optional because a link back to an object still being written is left out of the
    // text. For such a node next keeps the value it had, which is null in a new node.
    if (j.contains("next")) j.at("next").get_to(n.next);
}

}  // namespace LiteTest

namespace {

// Gives each test a store already opened on "SaveData". A test that needs other content writes the
// file itself and calls InitSaveData again on the same store.
class ValueJsonTest : public SaveStoreFixture {
protected:
    void SetUp() override {
        SaveStoreFixture::SetUp();
        store = std::make_unique<SaveSystemJson>("SaveData", false);
        bool valid;
        store->InitSaveData(valid);
    }
    // The text the file holds for key after a write.
    std::string Stored(const std::string& key) const { return ReadJson("SaveData")[key].get<std::string>(); }
    std::unique_ptr<SaveSystemJson> store;
};

// Each value is turned into JSON text, and that text is then kept as a string member of the file.
// So abc is stored as "abc" with its quotes, and a number as text such as -42. The sets pass
// SaveMode::Skip, and the one SaveData call comes before the file is read.
TEST_F(ValueJsonTest, StoredTextsOfTheBasicTypes) {
    store->SetValue("string", std::string("abc"), SaveMode::Skip);
    store->SetValue("quoted", "say \"hi\"\n", SaveMode::Skip);
    store->SetValue("int", -42, SaveMode::Skip);
    // Too large for 32 bits, so a value narrowed to int on the way would show.
    store->SetValue("long", std::int64_t{9000000000}, SaveMode::Skip);
    // A float must be written with the digits a float needs. Widened to double first, it would
    // come out as 0.10000000149011612.
    store->SetValue("float", 0.1f, SaveMode::Skip);
    store->SetValue("double", 2.5, SaveMode::Skip);
    // JSON has no number for NaN, so the expected text is the string "NaN".
    store->SetValue("nan", std::nanf(""), SaveMode::Skip);
    store->SetValue("bool", false, SaveMode::Skip);
    store->SetValue("bytes", std::vector<std::uint8_t>{0x00, 0x01, 0xfe}, SaveMode::Skip);
    store->SetValue("list", std::vector<int>{1, 2, 3}, SaveMode::Skip);
    store->SetValue("map", std::map<std::string, int>{{"a", 1}}, SaveMode::Skip);
    // Mixes a two-byte and a three-byte UTF-8 character with control characters, a backslash and a
    // slash, and puts a tab in the key, so escaping is tested on both sides of the member.
    store->SetValue("unicode \t key", std::string("\xC3\xA9\xE2\x9C\x93 \x01\x1F\\/"), SaveMode::Skip);
    store->SaveData();
    // Standard escaping, compact, UTF-8 as is.
    EXPECT_EQ(Read("SaveData"), nlohmann::ordered_json::parse(Read("SaveData")).dump());

    EXPECT_EQ(Stored("string"), "\"abc\"");
    EXPECT_EQ(Stored("quoted"), "\"say \\\"hi\\\"\\n\"");
    EXPECT_EQ(Stored("int"), "-42");
    EXPECT_EQ(Stored("long"), "9000000000");
    EXPECT_EQ(Stored("float"), "0.1");
    EXPECT_EQ(Stored("double"), "2.5");
    EXPECT_EQ(Stored("nan"), "\"NaN\"");
    EXPECT_EQ(Stored("bool"), "false");
    // The bytes 00 01 fe split into the six-bit groups 0, 0, 7 and 62, which Base64 spells A, A, H
    // and +.
    EXPECT_EQ(Stored("bytes"), "\"AAH+\"");
    EXPECT_EQ(Stored("list"), "[1,2,3]");
    EXPECT_EQ(Stored("map"), "{\"a\":1}");
    // The raw file escapes the inner string once more.
    EXPECT_NE(Read("SaveData").find(R"("string":"\"abc\"")"), std::string::npos);

    // A second store has to take the values from the saved file, so these checks cover the whole
    // way out and back and not just what the first store holds in memory.
    SaveSystemJson reloaded("SaveData", false);
    bool valid;
    reloaded.InitSaveData(valid);
    EXPECT_EQ(reloaded.GetValue<std::string>("quoted"), "say \"hi\"\n");
    EXPECT_EQ(reloaded.GetValue<std::string>("unicode \t key"), "\xC3\xA9\xE2\x9C\x93 \x01\x1F\\/");
    EXPECT_EQ(reloaded.GetValue<std::int64_t>("long"), 9000000000);
    EXPECT_EQ(reloaded.GetValue<float>("float"), 0.1f);
    // NaN compares unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(reloaded.GetValue<float>("nan")));
    EXPECT_EQ(reloaded.GetValue<std::vector<std::uint8_t>>("bytes"),
              (std::vector<std::uint8_t>{0x00, 0x01, 0xfe}));
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((reloaded.GetValue<std::map<std::string, int>>("map")), (std::map<std::string, int>{{"a", 1}}));
}

TEST_F(ValueJsonTest, UserStructsRoundTrip) {
    const LiteTest::Profile p{"Ann", 7, {1, 2, 3}};
    // No mode is given and no SaveData call follows, yet the next line reads the file, so the
    // default mode has to write at once.
    store->SetValue("profile", p);
    // The keys come out in alphabetical order, not in member order, because nlohmann::json keeps
    // objects sorted by key.
    EXPECT_EQ(Stored("profile"), R"({"avatar":[1,2,3],"level":7,"name":"Ann"})");
    EXPECT_EQ(store->GetValue<LiteTest::Profile>("profile"), p);
}

// A stored text that is null or does not read as the requested type: the default when one
// is given (silently), else the type's default with one warning naming the type.
struct UnreadableValueCase {
    std::string name;
    // The inner text kept under "k", before the file's own escaping.
    std::string stored;
    std::string typeName;  // as the warning spells the requested type
    // Both functions hide the value type, so cases of different types fit in one table. They
    // return true when the store gave the expected value.
    std::function<bool(const SaveSystemJson&)> readsGivenDefault;
    std::function<bool(const SaveSystemJson&)> readsTypeDefault;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const UnreadableValueCase& c, std::ostream* os) { *os << c.name; }

// Builds a case for one type, which needs operator== and a default constructor. The given default
// must differ from T{}, otherwise the first check could not tell the caller's default from the
// type's own.
template <class T>
UnreadableValueCase Unreadable(std::string name, std::string stored, std::string typeName, T given) {
    // The default is captured by value because the function outlives this call inside the table of
    // cases.
    return {std::move(name), std::move(stored), std::move(typeName),
            [given](const SaveSystemJson& s) { return s.GetValue<T>("k", given) == given; },
            [](const SaveSystemJson& s) { return s.GetValue<T>("k") == T{}; }};
}

class UnreadableValueTest : public SaveStoreFixture,
                            public ::testing::WithParamInterface<UnreadableValueCase> {
protected:
    void SetUp() override {
        SaveStoreFixture::SetUp();
        // dump() escapes the text into a JSON string. A case with null therefore holds the
        // four-letter string "null" in the file, not a bare JSON null.
        Write("SaveData", nlohmann::json({{"k", GetParam().stored}}).dump());
        store = std::make_unique<SaveSystemJson>("SaveData", false);
        bool valid;
        store->InitSaveData(valid);
        // Drops what opening the store logged, so the test can count exactly the lines its reads
        // produce.
        log.Clear();
    }
    std::unique_ptr<SaveSystemJson> store;
};

// The silent read has to come first: the second read logs a warning, after which the log could no
// longer be shown to be empty.
TEST_P(UnreadableValueTest, ReadsTheGivenDefaultSilentlyOrTheTypeDefaultWithOneWarning) {
    const UnreadableValueCase& c = GetParam();
    EXPECT_TRUE(c.readsGivenDefault(*store));
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_TRUE(c.readsTypeDefault(*store));
    // ASSERT stops the test here on a wrong count, since the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    const platform::LogLine& line = log.Lines()[0];
    EXPECT_EQ(line.level, platform::LogLevel::Warning);
    const std::string head =
        "OMBREVALE LITE: Trying to get value of type " + c.typeName + " from save system. ";
    // A stored null has a fixed message. Other texts name the key and end with a reason that
    // depends on the parser, so only the start is compared.
    if (c.stored == "null") {
        EXPECT_EQ(line.text, head + "The saved value and default value was null");
    } else {
        const std::string unread = head + "The saved value of \"k\" could not be read: ";
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(line.text.rfind(unread, 0), 0u) << line.text;
        EXPECT_GT(line.text.size(), unread.size()) << "the reason is missing";
    }
}

// The expected names follow the underlying types: std::uint8_t appears as unsigned char and
// std::int64_t as long. The range cases sit just past or well beyond a limit; for example
// 9223372036854775808 is one more than the largest std::int64_t.
INSTANTIATE_TEST_SUITE_P(
    ValueJson, UnreadableValueTest,
    ::testing::Values(
        // Stored null, per value type.
        Unreadable<int>("NullInt", "null", "int", 5), Unreadable<bool>("NullBool", "null", "bool", true),
        Unreadable<float>("NullFloat", "null", "float", 1.5f),
        Unreadable<std::string>("NullString", "null", "std::string", std::string("d")),
        Unreadable<std::vector<std::uint8_t>>("NullBytes", "null", "std::vector<unsigned char>", {9}),
        Unreadable<std::vector<int>>("NullList", "null", "std::vector<int>", {1, 2}),
        Unreadable<LiteTest::Profile>("NullStruct", "null", "LiteTest::Profile",
                                      LiteTest::Profile{"Ann", 1, {}}),
        // Text that is not JSON at all.
        Unreadable<int>("NotJsonInt", "not json", "int", 5),
        Unreadable<std::string>("NotJsonString", "abc", "std::string", std::string("d")),
        Unreadable<bool>("EmptyTextBool", "", "bool", true),
        // JSON of another type, or out of the type's range.
        Unreadable<int>("StringAsInt", "\"text\"", "int", 5),
        Unreadable<int>("TooLargeForInt", "3000000000", "int", 5),
        Unreadable<int>("FractionAsInt", "2.5", "int", 5),
        Unreadable<unsigned>("NegativeAsUnsigned", "-1", "unsigned int", 5u),
        Unreadable<std::int64_t>("TooLargeForInt64", "9223372036854775808", "long", std::int64_t{5}),
        Unreadable<std::string>("NumberAsString", "12", "std::string", std::string("d")),
        Unreadable<bool>("NumberAsBool", "1", "bool", true),
        Unreadable<float>("BoolAsFloat", "true", "float", 1.5f),
        Unreadable<std::vector<std::uint8_t>>("BadBase64", "\"%%%\"", "std::vector<unsigned char>", {9}),
        Unreadable<std::vector<int>>("StringAsList", "\"abc\"", "std::vector<int>", {1, 2}),
        // List elements are checked like single values: converting 4e69 to an int is undefined.
        Unreadable<std::vector<int>>("ListElementBeyondInt", "[1,4e69]", "std::vector<int>", {9}),
        Unreadable<std::vector<std::int8_t>>("ListElementBeyondInt8", "[300]", "std::vector<signed char>",
                                             {9}),
        Unreadable<std::vector<float>>("ObjectAsList", "{\"a\":1}", "std::vector<float>", {9}),
        Unreadable<std::vector<int>>("ListOfLists", "[[[[1]]]]", "std::vector<int>", {9}),
        Unreadable<LiteTest::Profile>("StructWithWrongMember", R"({"name":1,"level":2,"avatar":[]})",
                                      "LiteTest::Profile", LiteTest::Profile{"Ann", 1, {}})),
    testsupport::CaseName());

// Callers of the store see one error type for every text that does not read, whether the
// built-in forms (made without the JSON library in their header) or the general form read it.
TEST(ValueTextTest, EveryUnreadableTextRaisesValueFormatError) {
    // Each read is wrapped in a function so that it runs inside EXPECT_THROW and not while the
    // table is built. The 256 case is one above the largest std::uint8_t.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"malformed int", [] { ValueText<int>::Read("not json"); }},
        {"text as bool", [] { ValueText<bool>::Read("\"yes\""); }},
        {"number as string", [] { ValueText<std::string>::Read("12"); }},
        {"out of range", [] { ValueText<std::uint8_t>::Read("256"); }},
        {"bad Base64", [] { ValueText<std::vector<std::uint8_t>>::Read("\"%%%\""); }},
        {"truncated list", [] { ValueText<std::vector<int>>::Read("[1,"); }},
        {"struct member of another type",
         [] { ValueText<LiteTest::Profile>::Read(R"({"name":1,"level":0,"avatar":[]})"); }},
    };
    for (const auto& [name, read] : cases) EXPECT_THROW(read(), ValueFormatError) << name;
    // A null text is not a format error: Read returns an empty optional, for a built-in type and a
    // user struct alike.
    EXPECT_EQ(ValueText<int>::Read("null"), std::nullopt);
    EXPECT_EQ(ValueText<LiteTest::Profile>::Read("null"), std::nullopt);
}

// Covers list elements that need care: a negative number, NaN written as a string, and
// 18446744073709551615, the largest std::uint64_t, which neither a signed 64-bit integer nor a
// double holds exactly.
TEST_F(ValueJsonTest, ListsOfNumbersReadAsTheirElementTypes) {
    Write("SaveData", R"({"ints":"[1,-2,3]","floats":"[1.5,\"NaN\"]","big":"[18446744073709551615]"})");
    bool valid;
    // The fixture opened the store before this file was written, so it must be initialized again
    // to see the new content.
    store->InitSaveData(valid);
    EXPECT_EQ(store->GetValue<std::vector<int>>("ints"), (std::vector<int>{1, -2, 3}));
    const auto floats = store->GetValue<std::vector<float>>("floats");
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0], 1.5f);
    EXPECT_TRUE(std::isnan(floats[1]));
    EXPECT_EQ(store->GetValue<std::vector<std::uint64_t>>("big"),
              (std::vector<std::uint64_t>{18446744073709551615u}));
}

TEST_F(ValueJsonTest, AStoredNullGivesTheDefaultOrNamesTheRequestedType) {
    Write("SaveData", R"({"k":"null"})");
    bool valid;
    store->InitSaveData(valid);
    EXPECT_EQ(store->GetValue<std::string>("k", "fallback"), "fallback");
    EXPECT_EQ(store->GetValue<std::string>("absent"), "");
    // Counted before the read without a default below, which logs this very text. Up to here a
    // given default and an absent key must not have produced it.
    EXPECT_EQ(
        log.Count(
            "OMBREVALE LITE: Trying to get value of type std::string from save system. The saved value and "
            "default value was null"),
        0);
    // Without a default the type's default stands in, and the warning names the requested type.
    EXPECT_EQ(store->GetValue<std::string>("k"), "");
    EXPECT_TRUE(
        log.Contains("OMBREVALE LITE: Trying to get value of type std::string from save system. The saved "
                     "value and default value "
                     "was null",
                     platform::LogLevel::Warning));
    EXPECT_EQ(store->GetValue<LiteTest::Profile>("k"), LiteTest::Profile{});
    EXPECT_TRUE(
        log.Contains("OMBREVALE LITE: Trying to get value of type LiteTest::Profile from save system. The "
                     "saved value and default "
                     "value was null",
                     platform::LogLevel::Warning));
}

TEST_F(ValueJsonTest, PolymorphicMembersCarryTypeTagsAndReadBackAsTheirClass) {
    // The names registered here are the "$type" values checked below. "Hexagon" is deliberately
    // not among them.
    TypeTags<LiteTest::Shape>::Register<LiteTest::Shape>("Shape");
    TypeTags<LiteTest::Shape>::Register<LiteTest::Circle>("Circle");
    TypeTags<LiteTest::Shape>::Register<LiteTest::Square>("Square");

    auto circle = std::make_shared<LiteTest::Circle>();
    circle->label = "c";
    circle->radius = 1.5f;
    auto square = std::make_shared<LiteTest::Square>();
    square->label = "s";
    square->side = 4;
    auto plain = std::make_shared<LiteTest::Shape>();
    plain->label = "p";
    // The same circle is used twice: in shapes it is declared as Shape and needs a tag, while in
    // the circle member its declared type already says what it is.
    LiteTest::Drawing d{square, {circle, plain}, circle};
    store->SetValue("drawing", d);

    const nlohmann::json stored = nlohmann::json::parse(Stored("drawing"));
    EXPECT_EQ(stored["main"]["$type"], "Square");
    EXPECT_EQ(stored["shapes"][0]["$type"], "Circle");
    EXPECT_FALSE(stored["shapes"][1].contains("$type"));  // run-time type is the declared one
    EXPECT_FALSE(stored["circle"].contains("$type"));
    EXPECT_EQ(stored["main"].begin().key(), "$type");  // the tag leads its object

    const auto back = store->GetValue<LiteTest::Drawing>("drawing");
    auto* backSquare = dynamic_cast<LiteTest::Square*>(back.main.get());
    ASSERT_NE(backSquare, nullptr);
    EXPECT_EQ(backSquare->side, 4);
    ASSERT_EQ(back.shapes.size(), 2u);
    ASSERT_NE(dynamic_cast<LiteTest::Circle*>(back.shapes[0].get()), nullptr);
    // Compares the exact class. A dynamic_cast to Shape would also succeed for a Circle or a
    // Square.
    EXPECT_EQ(typeid(*back.shapes[1]), typeid(LiteTest::Shape));
    EXPECT_EQ(back.circle->radius, 1.5f);

    // The top-level value carries no tag.
    store->SetValue("top", std::shared_ptr<LiteTest::Shape>(square));
    EXPECT_FALSE(nlohmann::json::parse(Stored("top")).contains("$type"));

    // An unknown tag is a format error.
    Write("SaveData",
          nlohmann::json({{"k", R"({"main":{"$type":"Hexagon","label":"h"},"shapes":[],"circle":null})"}})
              .dump());
    bool valid;
    store->InitSaveData(valid);
    // The error in main makes the whole value unreadable, so the type's default comes back, with
    // its empty list.
    EXPECT_TRUE(store->GetValue<LiteTest::Drawing>("k").shapes.empty());
    EXPECT_TRUE(log.Contains(
        "OMBREVALE LITE: Trying to get value of type LiteTest::Drawing from save system. The saved "
        "value of \"k\" could not be read: Unknown type tag \"Hexagon\" for LiteTest::Shape",
        platform::LogLevel::Warning));
    EXPECT_TRUE(store->GetValue<LiteTest::Drawing>("k", LiteTest::Drawing{}).shapes.empty());
}

// While a is being written, b is written inside it, and b's next leads back to a. That link is
// dropped with its key, which ends the recursion.
TEST_F(ValueJsonTest, AMemberReferringBackToAnObjectBeingWrittenIsLeftOut) {
    TypeTags<LiteTest::Node>::Register<LiteTest::Node>("Node");
    auto a = std::make_shared<LiteTest::Node>();
    auto b = std::make_shared<LiteTest::Node>();
    a->id = "a";
    b->id = "b";
    a->next = b;
    b->next = a;  // loop
    EXPECT_EQ(ValueJson::Write(a), R"({"id":"a","next":{"id":"b"}})");
    // Two shared pointers that own each other never reach a use count of zero, so the loop is
    // broken by hand to free both nodes.
    b->next = nullptr;
    a->next = nullptr;
}

}  // namespace
