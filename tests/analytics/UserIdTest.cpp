// SHA-256 against independent reference values, and the user id kept in the "Analytics" store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analytics/SHA256Util.h"
#include "analytics/UserIdManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using Ombrevale::Analytics::SHA256Util;
using Ombrevale::Analytics::UserIdManager;

namespace {

// hex is the full digest in lower case; the comparison is literal, so upper-case digits would
// fail.
struct DigestCase {
    const char* name;
    std::string text;
    std::string hex;
};

class Sha256Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Test, MatchesTheReferenceDigest) {
    EXPECT_EQ(SHA256Util::Hash(GetParam().text), GetParam().hex);
}

// The last text is spelled as escaped bytes, so what is hashed doesn't depend on the encoding of
// the source file. Two of its bytes pairs and one triple lie outside ASCII, which checks that
// bytes above 127 are hashed unchanged.
INSTANTIATE_TEST_SUITE_P(
    Reference, Sha256Test,
    ::testing::Values(
        DigestCase{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"DeviceId", "4f1c2f7be0e54d6c9a4b7b0d2a9c1e55",
                   "a349c7e10e7f352bed77acc8382d2eed228cdca71d4247ac9d04ccf7eb52b8d2"},
        DigestCase{"Utf8", "\xc3\xa9\xc3\xa0\xe2\x9c\x93",
                   "0f0d2bbc351d9c18e07b8a03987134930487e43c168be09594c14e497d15ed33"}),
    testsupport::CaseName());

// The same pair as the DeviceId case above: the digest is taken over the id as text. Change one
// and the other must be computed anew.
const std::string deviceId = "4f1c2f7be0e54d6c9a4b7b0d2a9c1e55";
const std::string deviceDigest = "a349c7e10e7f352bed77acc8382d2eed228cdca71d4247ac9d04ccf7eb52b8d2";

class UserIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The device id is global to the process, so the old value is kept for TearDown to put
        // back.
        _previousDevice = platform::Application::DeviceUniqueIdentifier();
        platform::Application::SetPersistentDataPath(_dir);
        platform::Application::SetDeviceUniqueIdentifier(deviceId);
    }
    void TearDown() override { platform::Application::SetDeviceUniqueIdentifier(_previousDevice); }
    std::string File() const { return _dir + "/Analytics"; }
    // Reads the file afresh on each call. If the file isn't there the text is empty, and parse
    // throws, which fails the test.
    nlohmann::json ReadFile() const {
        std::ifstream in(File());
        std::stringstream s;
        s << in.rdbuf();
        return nlohmann::json::parse(s.str());
    }
    // The store keeps a value as JSON text inside a JSON string, so the argument must itself be
    // JSON: an id needs its own quotes, and "42" stands for a number. The file written here has no
    // "_v" entry.
    void WriteStoredValue(const std::string& valueJsonText) const {
        std::ofstream(File(), std::ios::trunc) << nlohmann::json{{"userId", valueJsonText}}.dump();
    }

    // Has to stay above _dir, which is initialised from it.
    testsupport::TempDir _folder{"analytics-userid"};
    std::string _dir = _folder.String();
    std::string _previousDevice;
    platform::LogCapture log;
};

TEST_F(UserIdTest, FirstLaunchStoresTheDigestOfTheDeviceId) {
    const std::string id = UserIdManager().GetUserId();
    EXPECT_EQ(id, deviceDigest);
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_FALSE(std::filesystem::exists(File() + "_hash"));
    // The inner quotes belong to the stored value, because the id is saved as JSON text.
    EXPECT_EQ(ReadFile()["userId"], "\"" + deviceDigest + "\"");
}

// Each temporary UserIdManager stands for one launch; the two have nothing in common but the file.
TEST_F(UserIdTest, NextLaunchReadsTheStoredIdBackAndWritesItAgain) {
    UserIdManager().GetUserId();
    const std::string firstVersion = ReadFile()["_v"];
    // Another device id now: the stored id still wins, so it was read, not derived again.
    platform::Application::SetDeviceUniqueIdentifier("another-device");
    EXPECT_EQ(UserIdManager().GetUserId(), deviceDigest);
    const nlohmann::json after = ReadFile();
    EXPECT_EQ(after["userId"], "\"" + deviceDigest + "\"");
    // The id is unchanged, so the new "_v" is what shows that the file was saved again.
    EXPECT_NE(after["_v"], firstVersion);
}

TEST_F(UserIdTest, AStoredValueThatIsNoIdIsDerivedAgain) {
    // Null, an empty string and a number: all valid JSON, yet none usable as an id. The manager
    // has to derive the id again and also replace the bad value in the file.
    for (const std::string stored : {"null", "\"\"", "42"}) {
        WriteStoredValue(stored);
        EXPECT_EQ(UserIdManager().GetUserId(), deviceDigest) << stored;
        EXPECT_EQ(ReadFile()["userId"], "\"" + deviceDigest + "\"") << stored;
    }
}

TEST_F(UserIdTest, ADeletedFileGivesTheSameIdOnTheSameDevice) {
    const std::string first = UserIdManager().GetUserId();
    std::filesystem::remove(File());
    // The id depends on the device id alone, with no random part, so losing the file doesn't
    // change the user.
    EXPECT_EQ(UserIdManager().GetUserId(), first);
}

}  // namespace
