// `grower save show|verify|export` on the save store's files as a player's folder may hold
// them: written by the store, edited by hand, without a hash file, missing, not UTF-8.
// Whatever the files, no command prints the hash key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/SaveCommands.h"
#include "lite/utils/Base64.h"
#include "lite/utils/HmacMd5.h"
#include "lite/utils/SaveSystemJson.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Ombrevale::Lite::Utils::SaveSystemJson;

// Writes the store's files the way the game does.
void StoreWrites(const std::string& dir) {
    // The store below is given a file name without a folder, so the data path has to be set before
    // it is used.
    platform::Application::SetPersistentDataPath(dir);
    SaveSystemJson store("SaveData", false, 0.0f, true);
    bool valid = false;
    store.InitSaveData(valid);
    // The file holds this number as the quoted text "12", which the EditedByHand case relies on;
    // show prints it as coins = 12.
    store.SetValue("coins", 12, Ombrevale::Lite::Utils::SaveMode::Force);
    store.SetValue(std::string("name"), std::string("abc"), Ombrevale::Lite::Utils::SaveMode::Force);
}

// A save file of these bytes with a hash file that vouches for them.
void VouchedFile(const std::string& dir, const std::string& bytes) {
    platform::AtomicFile::Write(dir + "/SaveData", bytes);
    // The HMAC key is the decimal text of the key number, and the digest covers exactly the bytes
    // written above, so even content that is no valid save passes the hash check.
    const auto digest = Ombrevale::Lite::Utils::HmacMd5::Compute(
        std::to_string(SaveSystemJson::DefaultHashKeyNumber()), bytes);
    const std::string b64 = Ombrevale::Lite::Utils::Base64::Encode(digest.data(), digest.size());
    // The hash value is a JSON string inside a JSON string: after one parse it still carries its
    // own quotes around the Base64 text. Base64 has no character that needs escaping, so it can be
    // pasted in directly.
    platform::AtomicFile::Write(
        dir + "/SaveData_hash",
        "{\"_timestamp\":\"12/24/2026 10:00:00\",\"_v\":\"0\",\"hash\":\"\\\"" + b64 + "\\\"\"}");
}

// Changes the first match only and leaves the hash file alone, which is what makes the digest stop
// matching. The assertion catches a pattern that is absent, when the file would stay valid and the
// case would test nothing. It leaves only this function, not the caller.
void Replace(const std::string& path, const std::string& from, const std::string& to) {
    std::string text;
    platform::AtomicFile::Read(path, text);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, from.size(), to);
    platform::AtomicFile::Write(path, text);
}

// One state of the folder, and what the commands must make of it. The cases use code 0 for
// success, 1 for a save that show cannot read or verify rejects, and 2 for no save file. The two
// commands can differ: after a hand edit show still lists the keys and gives 0, while verify gives
// 1.
struct Folder {
    const char* name;
    std::function<void(const std::string& dir)> make;
    int showCode;
    const char* showSays;  // in what show prints (stdout and stderr)
    int verifyCode;
    const char* verifySays;
};

void PrintTo(const Folder& f, std::ostream* os) { *os << f.name; }

class SaveCommand : public ::testing::TestWithParam<Folder> {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // Runs anew for each test in a fresh temporary folder, so what one test does to the files
        // cannot reach another.
        GetParam().make(dir);
    }

    int Run(const std::string& command, std::string& said, const std::string& exportPath = "") {
        AppOptions options;
        options.dataDir = dir;
        options.saveCommand = command;
        options.exportPath = exportPath;
        std::ostringstream out, err;
        const int code = RunSaveCommand(options, out, err);
        // Joins the two streams one after the other, so a text to look for must lie within one of
        // them.
        said = out.str() + err.str();
        // Placed here so that each command run by either test is checked for the key, whatever the
        // state of the folder.
        EXPECT_EQ(said.find(std::to_string(SaveSystemJson::DefaultHashKeyNumber())), std::string::npos)
            << "the key was printed: " << said;
        return code;
    }
    testsupport::TempDir _folder{"save-commands"};
    std::string dir = _folder.String();
};

TEST_P(SaveCommand, ShowAndVerifyReportTheFolderAsItIs) {
    std::string shown, verified;
    EXPECT_EQ(Run("show", shown), GetParam().showCode) << shown;
    EXPECT_NE(shown.find(GetParam().showSays), std::string::npos) << shown;
    EXPECT_EQ(Run("verify", verified), GetParam().verifyCode) << verified;
    EXPECT_NE(verified.find(GetParam().verifySays), std::string::npos) << verified;
}

TEST_P(SaveCommand, ExportCopiesBothFilesByteForByteAndChangesNothing) {
    std::string before, hashBefore, said;
    // Taken before the command runs, so that the later comparisons can show a change made by the
    // export itself.
    const bool exists = platform::AtomicFile::Read(dir + "/SaveData", before);
    const bool hashed = platform::AtomicFile::Read(dir + "/SaveData_hash", hashBefore);
    const std::string target = dir + "/report/copy";
    fs::create_directories(dir + "/report");
    const int code = Run("export", said, target);
    if (!exists) {
        EXPECT_EQ(code, 2) << said;
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(dir + "/SaveData")) << "a command created the save file";
        return;
    }
    EXPECT_EQ(code, 0) << said;
    std::string copy, hashCopy, after;
    ASSERT_TRUE(platform::AtomicFile::Read(target, copy));
    EXPECT_EQ(copy, before);
    // The copy must have a hash file exactly when the original had one; for report/copy it is
    // report/copy_hash.
    EXPECT_EQ(platform::AtomicFile::Read(target + "_hash", hashCopy), hashed);
    EXPECT_EQ(hashCopy, hashBefore);
    ASSERT_TRUE(platform::AtomicFile::Read(dir + "/SaveData", after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(fs::exists(dir + "/SaveData_hash"), hashed) << "a command created the hash file";
}

INSTANTIATE_TEST_SUITE_P(
    Save, SaveCommand,
    ::testing::Values(
        Folder{"WrittenByTheStore", StoreWrites, 0, "hash: valid\nkeys:\n  coins = 12\n  name = \"abc\"\n", 0,
               "SaveData: valid"},
        Folder{"EditedByHand",
               [](const std::string& d) {
                   StoreWrites(d);
                   // The quotes are part of the pattern, so a bare 12 elsewhere, as in a
                   // timestamp, is not hit.
                   Replace(d + "/SaveData", "\"12\"", "\"99\"");
               },
               0, "hash: not valid (the file differs from what its digest vouches for)", 1, "not valid"},
        Folder{"HashFileMissing",
               [](const std::string& d) {
                   StoreWrites(d);
                   fs::remove(d + "/SaveData_hash");
               },
               0, "hash: not valid (there is no hash file)", 1, "not valid (there is no hash file)"},
        Folder{"HashFileWithoutDigest",
               [](const std::string& d) {
                   StoreWrites(d);
                   // Still valid JSON, but without a hash field, so this case is told apart from a
                   // missing hash file.
                   platform::AtomicFile::Write(d + "/SaveData_hash", "{\"_v\":\"3\"}");
               },
               0, "not valid (the hash file holds no digest)", 1, "not valid"},
        Folder{"Missing", [](const std::string&) {}, 2, "there is no save file", 2, "there is no save file"},
        Folder{"EmptyFileFromAFirstStart",
               [](const std::string& d) { platform::AtomicFile::Write(d + "/SaveData", ""); }, 0,
               "_v: (none)\n_timestamp: (none)\nhash: valid\nkeys:\n", 0, "valid"},
        // Vouched for by its digest, but the store cannot read it: it would start empty.
        Folder{"NotUtf8",
               [](const std::string& d) { VouchedFile(d, "{\"coins\":\"\xff\xfe\",\"_v\":\"1\"}"); }, 1,
               "cannot be read as a save file", 1, "not valid"},
        Folder{"NotAnObject", [](const std::string& d) { VouchedFile(d, "[1, 2]"); }, 1, "not a JSON object",
               1, "not valid (it is not a JSON object)"},
        Folder{
            "ControlCodesInAValue",
            [](const std::string& d) { VouchedFile(d, "{\"name\":\"\\\"\\u001b[2Jx\\\"\",\"_v\":\"4\"}"); },
            0, "  name = \"\\x1b[2Jx\"", 0, "valid"}),
    testsupport::CaseName());

}  // namespace
