// The content fingerprint changes with any change a replay could notice, and only then.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/replay/ContentChecksum.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an ofstream does not create them. An existing file is
// truncated, so the same call adds a file or replaces one, and the temporary stream closes at the
// end of the statement, before a sum can be taken.
void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ContentFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Put(root / "ProjectSettings.json", R"({"scenes": ["Boot.json", "Main.json"]})");
        Put(root / "Scenes/Main.json", R"({"objects": []})");
        Put(root / "Resources/Levels/Level1.json", R"({"waves": [3, 4]})");
    }
    std::string Sum() const { return platform::ContentChecksum::Of(root.string()); }
    testsupport::TempDir _folder{"content-checksum"};
    // Initialised from _folder, so it must stay declared after it.
    fs::path root = _folder.Path();
};

TEST_F(ContentFolder, SameContentSameSumWhereverItLies) {
    const std::string first = Sum();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(Sum(), first);
    // The suffix is added to the string, not joined as a path, so the copy lies beside the root
    // and not inside the tree being copied.
    const fs::path copy = root.string() + "-copy";
    fs::copy(root, copy, fs::copy_options::recursive);
    EXPECT_EQ(platform::ContentChecksum::Of(copy.string()), first);
    // The copy is outside the test's own folder and is removed by hand. The checks above are
    // EXPECTs, so this still runs when one fails.
    fs::remove_all(copy);
}

struct Change {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

// The parameter comes from WithParamInterface because ContentFolder already derives from Test;
// TestWithParam would bring in a second Test base.
class ContentChange : public ContentFolder, public ::testing::WithParamInterface<Change> {};

TEST_P(ContentChange, ChangesTheSum) {
    const std::string before = Sum();
    GetParam().apply(root);
    EXPECT_NE(Sum(), before);
}

// The changed Main.json keeps its length, so a sum over names and sizes alone would miss it. The
// renamed and moved files keep their bytes, so there only the path can make the difference.
INSTANTIATE_TEST_SUITE_P(
    Content, ContentChange,
    ::testing::Values(Change{"OneByteOfAFile",
                             [](const fs::path& r) { Put(r / "Scenes/Main.json", R"({"objects": {}})"); }},
                      Change{"AFileAdded", [](const fs::path& r) { Put(r / "Scenes/Extra.json", "{}"); }},
                      Change{"AnEmptyFileAdded", [](const fs::path& r) { Put(r / "Resources/empty", ""); }},
                      Change{"AFileRenamed",
                             [](const fs::path& r) {
                                 fs::rename(r / "Scenes/Main.json", r / "Scenes/Main2.json");
                             }},
                      Change{"AFileMovedToAnotherFolder",
                             [](const fs::path& r) {
                                 // A rename does not create the target's folder.
                                 fs::create_directories(r / "Other");
                                 fs::rename(r / "Scenes/Main.json", r / "Other/Main.json");
                             }}),
    testsupport::CaseName());

TEST(ContentChecksum, MissingFolderGivesNoSumAndSaysWhy) {
    std::string error;
    EXPECT_EQ(platform::ContentChecksum::Of("/nonexistent/content", &error), "");
    EXPECT_NE(error.find("/nonexistent/content"), std::string::npos) << error;
}

}  // namespace
