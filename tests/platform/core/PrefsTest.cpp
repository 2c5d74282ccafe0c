// The preference store and atomic file writes, in a private data folder per test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/support/CaseName.h"
#include "tests/support/KillTrial.h"
#include "tests/support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Checks the preference store and the file writer beneath it through a shared fixture that gives
// each test its own folder. Values are set, saved, reloaded and read, so that what is compared
// came from disk and not from memory. Failures are provoked by damaged files, by a hook that stops
// a write just before its rename, and by killing a writer at drawn moments. The data path, the
// hook and the loaded values are static state, so the fixture sets or resets them around each
// test.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        Application::SetPersistentDataPath(dir.string());
        // Must follow the path change: it drops the values held in memory from the test before, so
        // that the next access reads this test's folder.
        Prefs::Reload();
    }
    void TearDown() override {
        // The hook is static, so a failing one left in place would make the writes of later tests
        // fail too.
        AtomicFile::SetBeforeRenameHook(nullptr);
        Prefs::Reload();
    }
    static std::string ReadAll(const fs::path& p) {
        std::string s;
        EXPECT_TRUE(AtomicFile::Read(p.string(), s)) << p;
        return s;
    }
    // Files in the folder other than the one named (temporary files left behind).
    int StrayFiles(const std::string& keep) const {
        int n = 0;
        // Looks at the folder's own entries without descending, and counts subfolders and links as
        // well as files.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != keep) ++n;
        return n;
    }

    testsupport::TempDir _folder{"grower-core"};
    // Members are initialised in the order they are declared, so the folder must stay above this
    // line, which reads its path.
    const fs::path dir = _folder.Path();
};

using PrefsTest = DataFolderTest;
using AtomicFileTest = DataFolderTest;

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    EXPECT_FALSE(Prefs::HasKey("LVL")) << "a missing file is an empty store";
    EXPECT_EQ(Prefs::GetInt("LVL", 7), 7);
    Prefs::SetInt("LVL", 3);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "Zoë \"quoted\"");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(StrayFiles("prefs.json"), 0);

    // Without this the values below would come from memory and prove nothing about the file.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("LVL"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "Zoë \"quoted\"");

    // Parsing the file apart from the store pins its layout: one object per kind of value, with
    // the keys inside. A change to that layout would leave existing files unread even if the round
    // trip above still passed.
    const auto doc = nlohmann::json::parse(ReadAll(dir / "prefs.json"));
    EXPECT_EQ(doc["int"]["LVL"], 3);
    EXPECT_EQ(doc["string"]["name"], "Zoë \"quoted\"");
}

TEST_F(PrefsTest, KeyHoldsOneKindAndDeleteRemovesIt) {
    Prefs::SetInt("k", 1);
    Prefs::SetString("k", "text");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1) << "the string replaced the integer";
    EXPECT_EQ(Prefs::GetString("k"), "text");
    Prefs::DeleteKey("k");
    EXPECT_FALSE(Prefs::HasKey("k"));
    Prefs::SetInt("a", 1);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("a"));
    // Saving after the deletion and reading back shows that an emptied store overwrites the file,
    // so the deleted key does not return.
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(PrefsTest, DataFolderChangeReadsTheOtherFile) {
    Prefs::SetInt("LVL", 4);
    ASSERT_TRUE(Prefs::Save());
    const fs::path other = dir / "other";
    Application::SetPersistentDataPath(other.string());
    // No reload is called here: the change of path alone makes the store drop the values of the
    // first folder and look in the second, which has no preference file yet.
    EXPECT_FALSE(Prefs::HasKey("LVL"));
    Application::SetPersistentDataPath(dir.string());
    EXPECT_EQ(Prefs::GetInt("LVL"), 4);
}

struct CorruptFile {
    const char* name;
    std::string contents;
};

class CorruptPrefsTest : public DataFolderTest, public ::testing::WithParamInterface<CorruptFile> {};

TEST_P(CorruptPrefsTest, IsLoggedAsWarningReadAsEmptyAndReplacedOnSave) {
    const std::string path = (dir / "prefs.json").string();
    // The damaged file has to be there before the store is first asked for a key. The store reads
    // its file at that first access, so the log capture opened in between sees the warning.
    ASSERT_TRUE(AtomicFile::Write(path, GetParam().contents));
    LogCapture log;
    EXPECT_FALSE(Prefs::HasKey("LVL"));
    EXPECT_EQ(Prefs::GetInt("LVL", 0), 0);
    // Two lookups were made but there is one line: a failed read counts as loaded and is not tried
    // again at each access.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.CountPrefix("The preference file " + path + " could not be read ("), 1);
    // The deeply nested case holds 120,000 brackets, so this bound fails if the message ever
    // quotes the file's contents.
    EXPECT_LT(log.Lines()[0].text.size(), 1000u);

    Prefs::SetInt("LVL", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("LVL"), 1);
}

// The Array and String cases are valid JSON: parsing without an error is not enough, the top level
// must be an object. The DeeplyNested case is well formed too, and is there for its depth of
// 60,000 arrays.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPrefsTest,
    ::testing::Values(CorruptFile{"CutShort", "{\"int\": {\"LVL\": 2"},
                      CorruptFile{"NotJson", "not json at all"}, CorruptFile{"Array", "[1, 2, 3]"},
                      CorruptFile{"String", "\"LVL\""}, CorruptFile{"BinaryBytes", "\xff\xfe\x00garbage"},
                      CorruptFile{"DeeplyNested", "{\"float\": {\"a\": " + std::string(60000, '[') +
                                                      std::string(60000, ']') + "}}"}),
    testsupport::CaseName());

TEST_F(PrefsTest, WrongKindsInsideAValidFileAreIgnored) {
    // One bad entry costs only itself: the text under LVL and the number in place of the string
    // section are passed over, while ok still reads as 5. The value of huge, 99999999999, is
    // beyond the largest 32-bit int, 2147483647.
    ASSERT_TRUE(AtomicFile::Write((dir / "prefs.json").string(),
                                  R"({"int": {"LVL": "two", "ok": 5, "huge": 99999999999}, "string": 3})"));
    EXPECT_FALSE(Prefs::HasKey("LVL"));
    EXPECT_EQ(Prefs::GetInt("ok"), 5);
    EXPECT_FALSE(Prefs::HasKey("huge")) << "an integer outside the int range is not silently truncated";
}

TEST_F(PrefsTest, FailedSaveKeepsTheOldFileAndReportsIt) {
    Prefs::SetInt("LVL", 1);
    ASSERT_TRUE(Prefs::Save());
    const std::string before = ReadAll(dir / "prefs.json");
    Prefs::SetInt("LVL", 2);
    // Returning false makes the write fail at its last step, when the new content would otherwise
    // take the place of the old file.
    AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.CountPrefix("The preferences could not be saved: "), 1);
    EXPECT_EQ(ReadAll(dir / "prefs.json"), before);
    EXPECT_EQ(Prefs::GetInt("LVL"), 2) << "the value is still in memory for a later save";
}

TEST_F(AtomicFileTest, FailureAtRenameLeavesTheOldFileAndNoTemporary) {
    const std::string path = (dir / "data.txt").string();
    ASSERT_TRUE(AtomicFile::Write(path, "old"));
    std::string seen;
    // The hook is given the path of the final file, not that of the temporary one, as the
    // comparison with seen below requires.
    AtomicFile::SetBeforeRenameHook([&](const std::string& target) {
        seen = target;
        return false;
    });
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(path, "new", &error));
    EXPECT_EQ(seen, path);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(StrayFiles("data.txt"), 0);

    AtomicFile::SetBeforeRenameHook(nullptr);
    // The length is given because a bare literal would end at the NUL byte and hold 3 characters;
    // 3 + 1 + 5 makes the 9 bytes that must come back.
    ASSERT_TRUE(AtomicFile::Write(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(ReadAll(path), std::string("new\0bytes", 9));
}

TEST_F(AtomicFileTest, MissingFolderFailsWithAMessage) {
    std::string error;
    // The writer does not create missing parent folders; it reports the failure through the
    // optional error string.
    EXPECT_FALSE(AtomicFile::Write((dir / "no" / "such" / "file").string(), "x", &error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
    std::string out;
    EXPECT_FALSE(AtomicFile::Read((dir / "absent").string(), out));
}

// An empty store file is made in place, and one that is there already keeps its content.
TEST_F(AtomicFileTest, CreateEmptyMakesAFileWhereNoneIsAndLeavesAnExistingOne) {
    const std::string path = (dir / "store").string();
    // This mask would take all group and other rights from a newly created file. Finding read
    // rights for both below shows that the function sets the permissions itself. The mask belongs
    // to the whole process, so it is put back at once.
    const mode_t oldMask = ::umask(077);
    EXPECT_TRUE(AtomicFile::CreateEmpty(path));
    ::umask(oldMask);
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    ASSERT_TRUE(AtomicFile::Write(path, "kept"));
    // An existing file counts as success, so a caller can ask for the store without checking first
    // whether it is there.
    EXPECT_TRUE(AtomicFile::CreateEmpty(path));
    EXPECT_EQ(ReadAll(path), "kept");
    EXPECT_EQ(StrayFiles("store"), 0);

    std::string error;
    EXPECT_FALSE(AtomicFile::CreateEmpty((dir / "no" / "such" / "file").string(), &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

struct ReadCase {
    const char* name;
    std::string content;
};

class AtomicFileReadTest : public DataFolderTest, public ::testing::WithParamInterface<ReadCase> {};

// What is read is every byte of the file, whatever its size, and nothing left over from
// what the output string held before.
TEST_P(AtomicFileReadTest, ReadsTheWholeFileExactly) {
    const fs::path p = dir / "file.bin";
    ASSERT_TRUE(AtomicFile::Write(p.string(), GetParam().content));
    // Starts non-empty so that a read which appends, or which leaves the string alone for an empty
    // file, is caught.
    std::string out = "left over from before";
    ASSERT_TRUE(AtomicFile::Read(p.string(), out));
    EXPECT_EQ(out.size(), GetParam().content.size());
    EXPECT_TRUE(out == GetParam().content);
}

// Since 131 is odd, the step runs through all 256 byte values before it repeats: 7, 138, 13 and so
// on. A lost or shifted byte in a large read therefore shows up in the comparison.
std::string Patterned(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + 7) % 256);
    return s;
}

// The largest case is 1048576 + 3 bytes, so a read in power-of-two blocks ends with a partly
// filled one. The NUL case passes its length, 4, to keep both zero bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, AtomicFileReadTest,
                         ::testing::Values(ReadCase{"Empty", ""}, ReadCase{"OneByte", "x"},
                                           ReadCase{"NulBytes", std::string("a\0b\0", 4)},
                                           ReadCase{"OddMegabyte", Patterned((1u << 20) + 3)}),
                         testsupport::CaseName());

// Files the kernel makes report no size: their text is still read to the end. A folder is
// not a file.
TEST_F(AtomicFileTest, FilesWithoutASizeReadToTheirEndAndFoldersFail) {
    std::string out;
    ASSERT_TRUE(AtomicFile::Read("/proc/self/status", out));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(out.rfind("Name:", 0), 0u) << out.substr(0, 40);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_FALSE(AtomicFile::Read(dir.string(), out));
}

TEST_F(PrefsTest, DefaultDataFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Application::SetApplicationName("grower");
    // An empty path selects the default folder, which is worked out from the environment, so the
    // variable has to be set before this call.
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::PersistentDataPath(), (dir / "grower").string());
    EXPECT_TRUE(fs::is_directory(dir / "grower")) << "made on first use";
    // A variable that was not set is removed again rather than set to an empty string, so that
    // later tests find the environment as it was.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// Temporary files of writers killed in earlier runs go at the next start; nothing else does.
TEST_F(DataFolderTest, StaleTemporariesOfTheStoreAloneAreRemovedAtItsFirstUse) {
    // A name counts as a leftover when it is a dot, the store's file name, ".tmp-" and exactly six
    // letters or digits. Each name in the list below breaks one part of that.
    const std::vector<std::string> stale = {".prefs.json.tmp-a1B2c3", ".prefs.json.tmp-ZZZZZZ"};
    const std::vector<std::string> kept = {
        ".prefs.json.tmp-abc",      // not six characters
        ".prefs.json.tmp-abcdef1",  // seven
        "prefs.json.tmp-abcdef",    // no leading dot
        ".other.json.tmp-abcdef",   // another file's
        ".prefs.json.tmp-ab.def",   // not letters and digits
        ".prefs.json.bak-abcdef",
    };
    for (const auto& name : stale) ASSERT_TRUE(AtomicFile::Write((dir / name).string(), "x"));
    for (const auto& name : kept) ASSERT_TRUE(AtomicFile::Write((dir / name).string(), "x"));
    // The endings "folder" and "linked" are six letters each, so these two names do fit the
    // pattern; it is the kind of entry that must save them.
    fs::create_directory(dir / ".prefs.json.tmp-folder");  // not a file
    fs::create_symlink(dir / "elsewhere", dir / ".prefs.json.tmp-linked");
    ASSERT_TRUE(AtomicFile::Write((dir / "prefs.json").string(), R"({"int": {"LVL": 3}})"));

    LogCapture log;
    // The first access to the store triggers the clean-up as well as the read, so everything above
    // has to be in place before it.
    EXPECT_EQ(Prefs::GetInt("LVL"), 3);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".prefs.json.tmp-folder"));
    // The link points at nothing, so fs::exists, which follows links, would report false even with
    // the link still there.
    EXPECT_TRUE(fs::is_symlink(dir / ".prefs.json.tmp-linked"));
    EXPECT_TRUE(log.Contains("Removed 2 temporary file(s) of " + (dir / "prefs.json").string() +
                             " left by an interrupted write"));
}

// A writer killed at random moments never leaves a torn preference file: it is whole and
// holds the last acknowledged value or the one being written, and the next start removes the
// temporary file a kill left.
TEST_F(PrefsTest, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
    constexpr int kTrials = 150;
    // Small: the time of a save is then mostly the file's own steps, where the kills land.
    const std::string filler(4096, 'x');
    const std::string path = Prefs::FilePath();
    Prefs::SetInt("round", 0);
    ASSERT_TRUE(Prefs::Save());
    // The fixed seed keeps the drawn numbers repeatable; where a kill lands within a save still
    // depends on timing.
    std::mt19937 random(11);
    int round = 0;
    int interrupted = 0;
    for (int t = 0; t < kTrials; ++t) {
        const int before = round;
        const auto trial = testsupport::KillTrial::Run(
            [&](const testsupport::KillTrial::Ack& ack) {
                // The loop has no end of its own: the writer stops when it is killed, or by the
                // exit below if a save fails, which the check on killed then reports.
                for (int r = before + 1;; ++r) {
                    Prefs::SetInt("round", r);
                    Prefs::SetString("payload", filler + std::to_string(r));
                    if (!Prefs::Save()) ::_exit(1);
                    // Acknowledged only after the save has returned, so the count never runs ahead
                    // of what is on disk.
                    ack();
                }
            },
            std::uniform_int_distribution<int>(0, 2)(random),
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
        ASSERT_TRUE(trial.killed) << "trial " << t << ": the writer ended before the kill";
        // With before at 10 and three acknowledgements this is 13. The file must then hold 13, or
        // 14 if the kill came after the rename but before the acknowledgement.
        const int acknowledged = before + trial.acknowledged;
        // Has to be counted before the store is used again below, since that removes the leftover
        // file.
        if (StrayFiles("prefs.json") > 0) ++interrupted;

        const std::string text = ReadAll(path);
        ASSERT_TRUE(nlohmann::json::accept(text)) << "trial " << t << ": a torn file";
        const auto doc = nlohmann::json::parse(text);
        const int stored = doc["int"]["round"].get<int>();
        ASSERT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "trial " << t << ": round " << stored << " after " << acknowledged << " acknowledged";
        // Round 0 was saved before the loop without a payload, so there is none to compare if the
        // first writer dies before finishing a save.
        if (stored > 0) {
            EXPECT_EQ(doc["string"]["payload"], filler + std::to_string(stored)) << "trial " << t;
        }

        // The next start reads that file and clears what the kill left.
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("round", -1), stored) << "trial " << t;
        ASSERT_EQ(StrayFiles("prefs.json"), 0) << "trial " << t << ": temporary files pile up";
        // Goes on from the file and not from the acknowledged count, because one more save may
        // have landed. The next writer then starts at stored + 1 and the one-step check stays
        // exact.
        round = stored;
    }
    EXPECT_GT(interrupted, 0) << "no kill fell inside a write";
    // With 150 trials the round must pass 75, so a run whose writers are mostly killed before
    // saving anything does not count as a pass.
    EXPECT_GT(round, kTrials / 2) << "the writes hardly ran";
}

}  // namespace
