// The save store: first start, loading damaged files, the hash file, the cooldown, the
// write counter, key rules, callbacks and crash safety of the writes.
#include <functional>
#include <optional>
#include <regex>
#include <vector>

#include "SaveStoreFixture.h"
#include "lite/utils/Base64.h"
#include "lite/utils/HmacMd5.h"
#include "lite/utils/SaveSystemJson.h"
#include "lite/utils/ValueJson.h"  // lists of ints are stored in the general form
#include "tests/support/CaseName.h"
#include "tests/support/KillTrial.h"

using Ombrevale::Lite::Utils::Base64;
using Ombrevale::Lite::Utils::HmacMd5;
using Ombrevale::Lite::Utils::SaveMode;
using Ombrevale::Lite::Utils::SaveSystemJson;
using Ombrevale::Lite::Utils::ValueJson;

namespace {

// Logged when the store starts without a save file. Its "true" is in small letters, unlike the
// "True" and "False" of the line logged for a file that was already there, so the two cases can be
// told apart in the log.
constexpr const char* noHashLine =
    "OMBREVALE LITE: Save data valid: true - no hashing in use or save file is null";

// Records every callback result.
struct Calls {
    std::vector<bool> results;
    auto Callback() {
        return [this](bool saved) { results.push_back(saved); };
    }
};

class SaveSystemJsonTest : public SaveStoreFixture {
protected:
    // A store loaded from the data folder; validity goes to `valid`.
    std::unique_ptr<SaveSystemJson> Open(bool useHash = true, bool cooldown = false) {
        auto store = std::make_unique<SaveSystemJson>("SaveData", cooldown, 1.0f, useHash);
        store->InitSaveData(valid);
        return store;
    }
    // The expected "hash" member: an HMAC over all bytes of the save file, keyed with the decimal
    // text of the number. The quotation marks belong to the value, because members hold JSON text;
    // 24 Base64 characters and two marks make 26.
    std::string DigestText(const std::string& fileBytes, int key = 917413) const {
        const auto d = HmacMd5::Compute(std::to_string(key), fileBytes);
        return "\"" + Base64::Encode(d.data(), d.size()) + "\"";
    }
    bool valid = false;
};

TEST_F(SaveSystemJsonTest, FirstStartCreatesAnEmptyFileAndTheFirstWriteStampsAndHashesIt) {
    auto store = Open();
    EXPECT_TRUE(valid);
    EXPECT_TRUE(store->IsEmptySave());
    EXPECT_TRUE(Exists("SaveData"));
    EXPECT_EQ(Read("SaveData"), "");
    EXPECT_FALSE(Exists("SaveData_hash"));
    EXPECT_TRUE(log.Contains(noHashLine, platform::LogLevel::Info));
    // The counter is not there until something is written, which is why the first write below
    // gives version 0 and not 1.
    EXPECT_FALSE(store->HasKey("_v"));

    Calls calls;
    store->SetValue("name", std::string("abc"), SaveMode::Normal, calls.Callback());
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    EXPECT_FALSE(store->IsEmptySave());

    const nlohmann::json file = ReadJson("SaveData");
    EXPECT_EQ(file.size(), 3u);
    EXPECT_EQ(file["name"], "\"abc\"");  // the five characters "abc" with their quotation marks
    EXPECT_EQ(file["_v"], "0");
    EXPECT_TRUE(std::regex_match(file["_timestamp"].get<std::string>(),
                                 std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")));
    // Compact writing: no spaces between tokens; the members that change on every write last.
    EXPECT_EQ(Read("SaveData"), nlohmann::ordered_json::parse(Read("SaveData")).dump());
    // rfind from position 0 tests for a prefix. "name" sorts after "_timestamp" and "_v", so
    // finding it first shows that those two were moved to the end.
    EXPECT_EQ(Read("SaveData").rfind("{\"name\":", 0), 0u);

    const nlohmann::json hash = ReadJson("SaveData_hash");
    EXPECT_EQ(hash["hash"], DigestText(Read("SaveData")));
    EXPECT_EQ(hash["_v"], "0");
    EXPECT_TRUE(hash.contains("_timestamp"));
}

TEST_F(SaveSystemJsonTest, AnExistingEmptyFileIsValidWithoutReadingTheHashFile) {
    Write("SaveData", "");
    auto store = Open();
    EXPECT_TRUE(valid);
    // The file has no bytes, just as after a first start, but here it existed before the store
    // did, so the store does not report an empty save.
    EXPECT_FALSE(store->IsEmptySave());
    EXPECT_TRUE(log.Contains("OMBREVALE LITE: Save data valid: True", platform::LogLevel::Info));
    EXPECT_FALSE(Exists("SaveData_hash"));
}

TEST_F(SaveSystemJsonTest, AReloadedFileIsValidAndAHandEditedOneIsReportedButStillUsed) {
    // Each of these stores lives for one statement. The first writes version 0; the second loads
    // it and writes version 1 with both values, so the counter and the data carry over between
    // sessions.
    Open()->SetValue("coins", 120);
    Open()->SetValue("name", std::string("Ann"));  // second session, second write
    auto reloaded = Open();
    EXPECT_TRUE(valid);
    EXPECT_EQ(reloaded->GetValue<int>("coins"), 120);
    EXPECT_EQ(reloaded->GetValue<std::string>("name"), "Ann");
    EXPECT_EQ(ReadJson("SaveData")["_v"], "1");
    EXPECT_EQ(ReadJson("SaveData_hash")["_v"], "1");

    nlohmann::json edited = ReadJson("SaveData");
    // Values are stored as JSON text inside a string, so an int has to be edited as "99999". The
    // digest in the hash file still belongs to the old bytes, which makes the file invalid, yet
    // the value is read as it stands.
    edited["coins"] = "99999";
    Write("SaveData", edited.dump());
    log.Clear();
    auto cheated = Open();
    EXPECT_FALSE(valid);
    EXPECT_TRUE(log.Contains("OMBREVALE LITE: Save data valid: False", platform::LogLevel::Info));
    EXPECT_EQ(cheated->GetValue<int>("coins"), 99999);
}

TEST_F(SaveSystemJsonTest, ContentWithoutAReadableDigestIsNotValid) {
    Open()->SetValue("coins", 5);
    // In turn: no content, broken JSON, an object without "hash", and a "hash" that is not Base64.
    // None of them stops the values from loading, and opening the store does not repair the hash
    // file, so each pass depends only on what it wrote itself.
    for (const char* hashFile : {"", "{broken", "{\"_v\":\"0\"}", "{\"hash\":\"\\\"***\\\"\"}"}) {
        Write("SaveData_hash", hashFile);
        auto store = Open();
        EXPECT_FALSE(valid) << hashFile;
        EXPECT_EQ(store->GetValue<int>("coins"), 5) << hashFile;
    }
    // An absent hash file counts as valid only when the save file has nothing in it or did not
    // exist; here it has content.
    std::filesystem::remove(PathOf("SaveData_hash"));
    Open();
    EXPECT_FALSE(valid);
}

TEST_F(SaveSystemJsonTest, TheHashKeyNumberIsASettingOfTheStore) {
    SaveSystemJson custom("SaveData");
    custom.SetHashKeyNumber(4242);
    bool ignored;
    custom.InitSaveData(ignored);
    custom.SetValue("k", 1);
    EXPECT_EQ(ReadJson("SaveData_hash")["hash"], DigestText(Read("SaveData"), 4242));

    Open();
    EXPECT_FALSE(valid);  // the default key 917413 does not vouch for it
    // The default is shared by the whole process, so it has to be put back below or later tests
    // would expect other digests. The check in between is an EXPECT, which lets the test run on to
    // that reset when it fails.
    SaveSystemJson::SetDefaultHashKeyNumber(4242);
    Open();
    EXPECT_TRUE(valid);
    SaveSystemJson::SetDefaultHashKeyNumber(SaveSystemJson::defaultHashKeyNumber);

    EXPECT_THROW(custom.SetHashKeyNumber(0), std::invalid_argument);
    EXPECT_THROW(SaveSystemJson::SetDefaultHashKeyNumber(-5), std::invalid_argument);
}

TEST_F(SaveSystemJsonTest, AByteOrderMarkIsAcceptedOnReading) {
    // Hashing is off because no hash file goes with these bytes. The stored version 4 must survive
    // the mark, so that the next write gives 5.
    Write("SaveData", "\xEF\xBB\xBF{\"name\":\"\\\"Bo\\\"\",\"_v\":\"4\"}");
    auto store = Open(/*useHash=*/false);
    EXPECT_EQ(store->GetValue<std::string>("name"), "Bo");
    store->SaveData();
    EXPECT_EQ(Read("SaveData").substr(0, 1), "{");  // written back without the mark
    EXPECT_EQ(ReadJson("SaveData")["_v"], "5");
}

struct UnreadableCase {
    const char* name;
    std::string contents;
};

class UnreadableSaveFile : public SaveSystemJsonTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSaveFile, IsLoggedReadAsEmptyAndReplacedByTheNextWrite) {
    Write("SaveData", GetParam().contents);
    auto store = Open();
    // The fatal check comes first because the lines below take the last log line to be the error,
    // which is logged after the validity line.
    ASSERT_EQ(log.CountPrefix("OMBREVALE LITE: "), 2) << "the validity line and the error line";
    const auto& error = log.Lines().back();
    EXPECT_EQ(error.level, platform::LogLevel::Error);
    EXPECT_EQ(error.text.rfind("OMBREVALE LITE: ", 0), 0u);
    EXPECT_NE(error.text.find("The save file " + PathOf("SaveData") + " "), std::string::npos) << error.text;
    // Keeps a parser message from carrying the file's content into the log: the HugeString case
    // alone holds 100000 characters.
    EXPECT_LT(error.text.size(), 1000u);
    EXPECT_FALSE(store->HasKey("_v"));

    store->SetValue("fresh", true);
    const nlohmann::json file = ReadJson("SaveData");
    EXPECT_EQ(file["fresh"], "true");
    // The contents were dropped as a whole, version included, so the counter starts again at 0.
    EXPECT_EQ(file["_v"], "0");
    // This store is loaded from the rewritten files, so the check of `valid` after it covers the
    // new hash file as well.
    EXPECT_TRUE(Open()->GetValue<bool>("fresh"));
    EXPECT_TRUE(valid);
}

// Array and Number are valid JSON but not objects, so parsing alone does not catch them. CutShort
// lacks its closing brace, as a file that was only partly written would.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableSaveFile,
    ::testing::Values(UnreadableCase{"CutShort", "{\"coins\":\"12\""},
                      UnreadableCase{"NotJson", "not json at all"}, UnreadableCase{"Array", "[\"a\",\"b\"]"},
                      UnreadableCase{"Number", "42"},
                      // Re-serialising this member would exhaust the stack.
                      UnreadableCase{"DeeplyNested",
                                     "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') + "}"},
                      // The parser's message would carry the whole string.
                      UnreadableCase{"HugeString", "{\"a\":\"" + std::string(100000, 'x') + "\x01\"}"}),
    testsupport::CaseName());

// Texts that need escapes are written byte for byte as the JSON library writes them compactly
// (what files written before hold), hashed over those bytes, and read back unchanged.
struct EscapedTextCase {
    const char* name;
    std::string key;
    std::string text;
};

class EscapedText : public SaveSystemJsonTest, public ::testing::WithParamInterface<EscapedTextCase> {};

TEST_P(EscapedText, IsWrittenAsTheJsonLibraryWritesItAndReadsBack) {
    const auto& c = GetParam();
    {
        auto store = Open();
        // Skip keeps this value in memory, so the next call writes two members at once, one of
        // them in need of no escapes.
        store->SetValue("before", 1, SaveMode::Skip);
        store->SetValue(c.key, c.text);
    }
    const std::string bytes = Read("SaveData");
    EXPECT_EQ(bytes, nlohmann::ordered_json::parse(bytes).dump());
    // The text is encoded twice, once as the value's JSON and once as a member of the file. A
    // quotation mark becomes \" in the member and \\\" in the file's bytes.
    EXPECT_EQ(ReadJson("SaveData")[c.key], ValueJson::Write(c.text));
    EXPECT_EQ(ReadJson("SaveData_hash")["hash"], DigestText(bytes));
    auto reloaded = Open();
    EXPECT_TRUE(valid);
    EXPECT_EQ(reloaded->GetValue<std::string>(c.key), c.text);
}

// In the UTF-8 key the literal is split before the "e", because a hex escape takes in every hex
// digit that follows and \x9Fe would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapedText,
    ::testing::Values(EscapedTextCase{"Plain", "name", "plain text"},
                      EscapedTextCase{"QuotesAndBackslashes", "say \"hi\"", "a \"quoted\" \\path\\"},
                      EscapedTextCase{"ShortEscapes", "tabs\tand\nlines", "\b\f\n\r\t"},
                      EscapedTextCase{"OtherControlCharacters", "k\x01", std::string("\x01\x1f\x00end", 6)},
                      EscapedTextCase{"Utf8AndDelete",
                                      "gr\xC3\xBC\xC3\x9F"
                                      "e",
                                      "\xE2\x82\xAC \x7F \xF0\x9F\x8C\xB1"},
                      // Every byte grows sixfold, far past the buffer kept from the write before.
                      EscapedTextCase{"LongAndFullyEscaped", "long", std::string(200000, '\x02')}),
    testsupport::CaseName());

TEST_F(SaveSystemJsonTest, ADeeplyNestedHashFileIsNamedAndTheDataIsNotVouchedFor) {
    Open()->SetValue("coins", 12);
    // Well-formed JSON, but 60000 levels deep against a limit of 128. The save file itself is
    // untouched, so its values load and only the verdict on them is lost.
    Write("SaveData_hash", "{\"hash\":" + std::string(60000, '[') + std::string(60000, ']') + "}");
    auto store = Open();
    EXPECT_FALSE(valid);
    EXPECT_EQ(store->GetValue<int>("coins"), 12);
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: The save file " + PathOf("SaveData_hash") +
                              " is not valid JSON (nested deeper than 128 levels"),
              1);
}

TEST_F(SaveSystemJsonTest, AFolderWhereTheSaveFileShouldBeIsNeitherValidNorWritable) {
    std::filesystem::create_directory(PathOf("SaveData"));
    for (bool useHash : {true, false}) {
        auto store = Open(useHash);
        EXPECT_FALSE(valid) << useHash;
        // The log is not cleared between the passes, so the second one finds its own line and that
        // of the first.
        EXPECT_EQ(log.Count("OMBREVALE LITE: Could not read the save file " + PathOf("SaveData")),
                  useHash ? 1 : 2);
        Calls calls;
        store->SetValue("coins", 1, SaveMode::Normal, calls.Callback());
        // A write cannot replace the folder. The failure reaches the caller as false through the
        // callback and not as an exception.
        EXPECT_EQ(calls.results, std::vector<bool>{false});
    }
}

TEST_F(SaveSystemJsonTest, HandWrittenMembersThatAreNotStringsReadAsTheirJsonText) {
    // The store writes its members as strings, but a bare 12 or [1,2] is taken as the text it
    // would have had inside one. A null gives the caller's default, 7 here, as an absent key
    // would.
    Write("SaveData", R"({"coins":12,"flags":[1,2],"none":null})");
    auto store = Open(/*useHash=*/false);
    EXPECT_EQ(store->GetValue<int>("coins"), 12);
    EXPECT_EQ(store->GetValue<std::vector<int>>("flags"), (std::vector<int>{1, 2}));
    EXPECT_EQ(store->GetValue<int>("none", 7), 7);
}

struct CooldownStep {
    double at;  // real time of the request
    SaveMode mode;
    bool writes;  // the file is rewritten
};

void PrintTo(const CooldownStep& s, std::ostream* os) {
    // Indexed by the enumerator's value, so the names must stay in the order of SaveMode: Normal
    // 0, Force 1, Skip 2.
    static const char* kModes[] = {"Normal", "Force", "Skip"};
    *os << kModes[static_cast<int>(s.mode)] << "@" << s.at;
}

struct CooldownCase {
    const char* name;
    std::vector<CooldownStep> steps;
};

void PrintTo(const CooldownCase& c, std::ostream* os) {
    *os << c.name << " " << ::testing::PrintToString(c.steps);
}

class SaveCooldown : public SaveSystemJsonTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(SaveCooldown, HoldsBackNormalWritesInsideTheWindowOnly) {
    auto store = Open(/*useHash=*/true, /*cooldown=*/true);
    // Starts at -1 so that the first write brings it to 0, the version a new file gets. A negative
    // value also means that nothing has been written yet.
    int expectedVersion = -1;
    int step = 0;
    for (const CooldownStep& s : GetParam().steps) {
        // The fixture's clock reads this member, so the request that follows happens at the step's
        // time without any waiting.
        now = s.at;
        Calls calls;
        store->SetValue("step", step, s.mode, calls.Callback());
        if (s.writes) ++expectedVersion;
        // A request that is held back or skipped does not call back at all, so a caller must not
        // wait for a result of it.
        EXPECT_EQ(calls.results, s.writes ? std::vector<bool>{true} : std::vector<bool>{}) << "step " << step;
        if (expectedVersion >= 0) {
            EXPECT_EQ(ReadJson("SaveData")["_v"], std::to_string(expectedVersion)) << "step " << step;
            EXPECT_EQ(ReadJson("SaveData_hash")["_v"], std::to_string(expectedVersion)) << "step " << step;
            if (s.writes) {
                EXPECT_EQ(ReadJson("SaveData")["step"], std::to_string(step));  // held changes included
            }
        } else {
            // Until the first write the save file is the empty one made at start, which could not
            // be parsed as JSON.
            EXPECT_EQ(Read("SaveData"), "");
        }
        ++step;
    }
    EXPECT_EQ(store->GetValue<int>("step"), step - 1);  // nothing held back is lost in memory
}

// The window is 1 second from the last write, not from the last request: 11.1 is only 0.6 after
// the request held back at 10.5 but 1.1 after the write at 10.0, so it writes. After the Force at
// 10.5, 11.2 is 0.7 later and is held back, while 11.6 is 1.1 later and writes. A Skip starts no
// window, as the Normal at the same 10.0 shows.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SaveCooldown,
    ::testing::Values(
        // Two Normal writes half a second apart: only the first; the next outside the window writes both.
        CooldownCase{"NormalInsideTheWindowIsHeldBack",
                     {{10.0, SaveMode::Normal, true},
                      {10.5, SaveMode::Normal, false},
                      {11.1, SaveMode::Normal, true}}},
        // Force writes inside the window and starts a new one.
        CooldownCase{"ForceWritesAndStartsANewWindow",
                     {{10.0, SaveMode::Normal, true},
                      {10.5, SaveMode::Force, true},
                      {11.2, SaveMode::Normal, false},
                      {11.6, SaveMode::Normal, true}}},
        // Skip never writes, inside or outside the window.
        CooldownCase{"SkipNeverWrites",
                     {{10.0, SaveMode::Skip, false},
                      {10.0, SaveMode::Normal, true},
                      {10.2, SaveMode::Skip, false},
                      {20.0, SaveMode::Skip, false},
                      {20.0, SaveMode::Normal, true}}}),
    testsupport::CaseName());

TEST_F(SaveSystemJsonTest, WithoutCooldownEveryNormalWriteWrites) {
    auto store = Open();
    for (int i = 0; i < 3; ++i) store->SetValue("i", i);
    // Three writes count 0, 1, 2, although the clock stands still at 10.0 throughout.
    EXPECT_EQ(ReadJson("SaveData")["_v"], "2");
}

TEST_F(SaveSystemJsonTest, RemoveAllDataLeavesOnlyTheStampAndRestartsTheCounter) {
    auto store = Open();
    store->SetValue("a", 1);
    store->SetValue("b", 2);
    EXPECT_EQ(ReadJson("SaveData")["_v"], "1");
    Calls calls;
    // The version is removed along with the user's values, so the write that follows starts from 0
    // again even though the file was at 1. That write renews the hash file too, and the reload at
    // the end finds the pair valid.
    store->RemoveAllData(calls.Callback());
    EXPECT_EQ(calls.results, std::vector<bool>{true});
    const nlohmann::json file = ReadJson("SaveData");
    EXPECT_EQ(file.size(), 2u);
    EXPECT_EQ(file["_v"], "0");
    EXPECT_TRUE(file.contains("_timestamp"));
    EXPECT_FALSE(store->HasKey("a"));
    Open();
    EXPECT_TRUE(valid);
}

TEST_F(SaveSystemJsonTest, ReservedAndEmptyKeysAreRefusedWithTheirTexts) {
    auto store = Open();
    store->SetValue("keep", 1);
    const std::string before = Read("SaveData");
    // `callbackFalse` says whether the callback gets false before the exception is thrown. Where
    // it is not set, the callback must not have been called at all.
    struct Misuse {
        std::function<void(SaveSystemJson&, Calls&)> call;
        std::string text;
        bool callbackFalse;
    };
    // 0xC3 opens a two-byte UTF-8 sequence, but '(' cannot continue it, so that key is not UTF-8
    // text. A list with a reserved key calls back with false, while a list with an empty key
    // throws without calling back.
    const std::vector<Misuse> cases = {
        {[](SaveSystemJson& s, Calls& c) { s.SetValue("_v", 3, SaveMode::Force, c.Callback()); },
         "_v is reserved for SaveSystem and cannot be set by user", true},
        {[](SaveSystemJson& s, Calls& c) { s.SetValue("_timestamp", 3, SaveMode::Force, c.Callback()); },
         "_timestamp is reserved for SaveSystem and cannot be set by user", true},
        {[](SaveSystemJson& s, Calls& c) { s.SetValue("", 3, SaveMode::Force, c.Callback()); },
         "Key must have a value", true},
        {[](SaveSystemJson& s, Calls& c) { s.SetValue("bad \xC3(", 3, SaveMode::Force, c.Callback()); },
         "Key must be UTF-8 text", true},
        {[](SaveSystemJson& s, Calls& c) { s.RemoveKey("_timestamp", SaveMode::Force, c.Callback()); },
         "_timestamp is reserved for SaveSystem and cannot be removed by user", true},
        {[](SaveSystemJson& s, Calls& c) { s.RemoveKey("", SaveMode::Force, c.Callback()); },
         "Key must have a value", true},
        {[](SaveSystemJson& s, Calls& c) {
             s.RemoveKeys({"keep", "_v"}, SaveMode::Force, c.Callback());
         },
         "_v is reserved for SaveSystem and cannot be removed by user", true},
        {[](SaveSystemJson& s, Calls& c) {
             s.RemoveKeys({"keep", ""}, SaveMode::Force, c.Callback());
         },
         "Key must have a value", false},
        {[](SaveSystemJson& s, Calls&) { s.HasKey(""); }, "Key must have a value", false},
        {[](SaveSystemJson& s, Calls&) { s.GetValue<int>(""); }, "Key must have a value", false},
    };
    for (const Misuse& m : cases) {
        Calls calls;
        try {
            m.call(*store, calls);
            // Reached only when the call returns without throwing; otherwise control goes straight
            // to the handler.
            ADD_FAILURE() << "no error for " << m.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), m.text);
        }
        EXPECT_EQ(calls.results, m.callbackFalse ? std::vector<bool>{false} : std::vector<bool>{}) << m.text;
    }
    // Each of the writing calls used Force, so an unchanged file shows that the refusal comes
    // before any write.
    EXPECT_EQ(Read("SaveData"), before);
    // Keys removed before the error stay removed in memory, unwritten.
    EXPECT_FALSE(store->HasKey("keep"));
    // The store's own keys can be read.
    EXPECT_TRUE(store->HasKey("_v"));
    // Only one write has succeeded so far, so the counter still stands at 0; the refused calls did
    // not raise it.
    EXPECT_EQ(store->GetValue<int>("_v"), 0);
    EXPECT_EQ(store->GetValue<std::string>("_timestamp", "?"), "?");  // plain text, not a JSON string
}

TEST_F(SaveSystemJsonTest, RemovingAbsentKeysWritesNothing) {
    auto store = Open();
    store->SetValue("a", 1);
    store->SetValue("b", 2);
    const std::string before = Read("SaveData");

    Calls one;
    store->RemoveKey("missing", SaveMode::Force, one.Callback());
    // A single absent key calls back with false, but a list in which no key is present, or an
    // empty list, does not call back at all, as the next two calls show.
    EXPECT_EQ(one.results, std::vector<bool>{false});
    Calls many;
    store->RemoveKeys({"missing", "gone"}, SaveMode::Force, many.Callback());
    store->RemoveKeys({}, SaveMode::Force, many.Callback());
    EXPECT_TRUE(many.results.empty());
    EXPECT_EQ(Read("SaveData"), before);

    Calls mixed;
    // Absent keys in a list are passed over when others are present. Both removals share one
    // write, so the version goes from 1 to 2 and not to 3.
    store->RemoveKeys({"missing", "a", "b"}, SaveMode::Normal, mixed.Callback());
    EXPECT_EQ(mixed.results, std::vector<bool>{true});
    const nlohmann::json file = ReadJson("SaveData");
    EXPECT_EQ(file["_v"], "2");
    EXPECT_FALSE(file.contains("a"));
    EXPECT_FALSE(file.contains("b"));

    Calls removed;
    store->SetValue("c", 3);
    store->RemoveKey("c", SaveMode::Normal, removed.Callback());
    EXPECT_EQ(removed.results, std::vector<bool>{true});
    EXPECT_FALSE(ReadJson("SaveData").contains("c"));
}

TEST_F(SaveSystemJsonTest, AVersionThatIsNotANumberRestartsTheCounter) {
    Write("SaveData", R"({"_v":"seven","a":"1"})");
    auto store = Open(/*useHash=*/false);
    store->SaveData();
    EXPECT_EQ(ReadJson("SaveData")["_v"], "0");
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: The save version \"seven\""), 1);

    // The largest 32-bit int. Adding one wraps around to the smallest, -2147483648, and the write
    // still goes through.
    Write("SaveData", R"({"_v":"2147483647"})");
    auto wrapping = Open(/*useHash=*/false);
    wrapping->SaveData();
    EXPECT_EQ(ReadJson("SaveData")["_v"], "-2147483648");
}

TEST_F(SaveSystemJsonTest, BeforeInitialisationReadsGiveDefaultsAndWritesAreRefused) {
    // Reads and writes differ here: reads answer as if the store were empty, while each of the
    // three writing calls reports false and creates no file, even with Force.
    SaveSystemJson store;
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetValue<int>("a", 3), 3);
    Calls calls;
    store.SetValue("a", 1, SaveMode::Force, calls.Callback());
    store.SaveData(SaveMode::Force, calls.Callback());
    store.RemoveAllData(calls.Callback());
    EXPECT_EQ(calls.results, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Exists("SaveData"));
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: SetValue on \"SaveData\" before InitSaveData"), 1);
}

TEST_F(SaveSystemJsonTest, HashInitLoadsWithoutTheValidityLine) {
    Open()->SetValue("a", 1);
    log.Clear();
    SaveSystemJson store;
    // Loads the file as InitSaveData does, but hands no verdict back to the caller and logs none.
    store.HashInit();
    EXPECT_EQ(store.GetValue<int>("a"), 1);
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: Save data valid"), 0);
}

// --- Crash safety -------------------------------------------------------------------------

TEST_F(SaveSystemJsonTest, AWriteThatFailsBeforeItsRenameLeavesThePreviousSaveIntactAndValid) {
    auto store = Open();
    store->SetValue("coins", 10);
    const std::string saved = Read("SaveData");
    const std::string hash = Read("SaveData_hash");

    // Returning false makes a write fail at the point where its finished temporary file would take
    // the real name, so the old file is still in place.
    platform::AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    Calls calls;
    store->SetValue("coins", 20, SaveMode::Normal, calls.Callback());
    platform::AtomicFile::SetBeforeRenameHook({});

    EXPECT_EQ(calls.results, std::vector<bool>{false});
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: the write of " + PathOf("SaveData")), 1);
    EXPECT_EQ(Read("SaveData"), saved);
    // The hash file has to stay as well: a digest of the new bytes beside the old save file would
    // make an intact save look invalid.
    EXPECT_EQ(Read("SaveData_hash"), hash);
    EXPECT_EQ(Open()->GetValue<int>("coins"), 10);
    EXPECT_TRUE(valid);

    // Nothing is lost in memory: the next write stores the change.
    store->SaveData();
    EXPECT_EQ(Open()->GetValue<int>("coins"), 20);
    EXPECT_TRUE(valid);
}

TEST_F(SaveSystemJsonTest, ACrashBetweenTheTwoRenamesKeepsTheNewDataWithTheOldDigest) {
    auto store = Open();
    store->SetValue("coins", 10);
    // Stops only paths that end in "_hash", so the save file is replaced and its digest is not.
    // The length test keeps substr from getting a start position that wrapped below zero.
    platform::AtomicFile::SetBeforeRenameHook(
        [](const std::string& path) { return path.size() < 5 || path.substr(path.size() - 5) != "_hash"; });
    Calls calls;
    store->SetValue("coins", 20, SaveMode::Normal, calls.Callback());
    platform::AtomicFile::SetBeforeRenameHook({});
    EXPECT_EQ(calls.results, std::vector<bool>{true});  // the save file itself was written

    auto reloaded = Open();
    EXPECT_FALSE(valid);
    // New data with an old digest looks just like a file edited by hand: it is reported as not
    // valid, but its values are used.
    EXPECT_EQ(reloaded->GetValue<int>("coins"), 20);
    // The next complete write vouches for the data again.
    reloaded->SaveData();
    Open();
    EXPECT_TRUE(valid);
}

TEST_F(SaveSystemJsonTest, KillingAWriterInTheMiddleOfALargeWriteLeavesACompleteSave) {
    constexpr int kKeys = 20000;
    const std::string filler(48, 'x');
    {
        auto store = Open();
        // Skip keeps 20000 values in memory, and the single write after the loop stores them all.
        // Writing on each call would rewrite the whole growing file 20000 times. The fillers alone
        // come to 960000 bytes, which makes each later write long enough for a kill to land inside
        // it.
        for (int k = 0; k < kKeys; ++k)
            store->SetValue("key" + std::to_string(k), filler + std::to_string(k), SaveMode::Skip);
        store->SetValue("round", 0);
    }
    // After three writes the kill lands somewhere inside the following ones.
    const auto trial = testsupport::KillTrial::Run(
        [&](const testsupport::KillTrial::Ack& ack) {
            auto store = Open();
            // The loop has no end of its own; the kill ends it. Each round is acknowledged only
            // after SetValue returns, and without a cooldown that means after its write, so an
            // acknowledged round is on disk.
            for (int round = 1;; ++round) {
                store->SetValue("round", round);
                ack();
            }
        },
        3);
    ASSERT_GE(trial.acknowledged, 3);
    ASSERT_TRUE(trial.killed);

    auto store = Open();
    // Either verdict is allowed, since the kill may fall between the two renames. What counts is
    // that the file was read and judged exactly once.
    EXPECT_EQ(log.Count("OMBREVALE LITE: Save data valid: True") +
                  log.Count("OMBREVALE LITE: Save data valid: False"),
              1);
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: The save file "), 0) << "no parse error";
    // The third round was acknowledged before the kill. Later rounds may have been finished too,
    // so the value can be higher.
    EXPECT_GE(store->GetValue<int>("round"), 3);
    // A sample of 21 keys, from 0 to 19940; the last key is checked separately below, because a
    // file cut short would lose its end first.
    for (int k = 0; k < kKeys; k += 997)
        EXPECT_EQ(store->GetValue<std::string>("key" + std::to_string(k)), filler + std::to_string(k));
    EXPECT_EQ(store->GetValue<std::string>("key" + std::to_string(kKeys - 1)),
              filler + std::to_string(kKeys - 1));
    // Whichever rename the kill fell between, one complete write makes it valid again.
    store->SaveData();
    Open();
    EXPECT_TRUE(valid);
}

TEST_F(SaveSystemJsonTest, TemporariesOfKilledWritesOfTheSaveAndHashFilesGoAtStart) {
    Open()->SetValue("coins", 3);
    // Two names end in six letters or digits after "tmp-", in small and capital letters, and
    // belong to the save file and the hash file. The third has a single character there, so the
    // clean-up must leave it alone.
    for (const char* name : {".SaveData.tmp-q1w2e3", ".SaveData_hash.tmp-Q1W2E3", ".SaveData.tmp-7"})
        Write(name, "x");
    auto store = Open();
    EXPECT_TRUE(valid);
    EXPECT_EQ(store->GetValue<int>("coins"), 3);
    EXPECT_FALSE(Exists(".SaveData.tmp-q1w2e3"));
    EXPECT_FALSE(Exists(".SaveData_hash.tmp-Q1W2E3"));
    EXPECT_TRUE(Exists(".SaveData.tmp-7")) << "not a name the writes use";
}

}  // namespace
