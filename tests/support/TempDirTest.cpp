// Temporary folders: where they are made, that each is new, and that nothing of them outlives
// their owner.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "CaseName.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// The is_directory test comes first because is_empty throws on a path that does not exist; a
// missing folder thus gives false instead of an exception.
bool IsEmptyFolder(const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }

// TMPDIR pointed at a folder of the test's own, put back as it was afterwards.
class UnderOwnTmpdir : public ::testing::Test {
protected:
    // _root is a member, so it is made before this runs and lies under the previous TMPDIR;
    // folders made from here on land inside it.
    void SetUp() override {
        if (const char* old = ::getenv("TMPDIR")) _old = old;
        ::setenv("TMPDIR", _root.String().c_str(), 1);
    }
    void TearDown() override {
        if (_old)
            ::setenv("TMPDIR", _old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    testsupport::TempDir _root{"tempdir-test"};
    // A copy, since setenv may invalidate the text getenv returned. Empty means TMPDIR was unset,
    // which TearDown keeps apart from a TMPDIR set to "".
    std::optional<std::string> _old;
};

TEST_F(UnderOwnTmpdir, EachFolderIsNewAndEmptyUnderTmpdirWithItsPrefix) {
    testsupport::TempDir a("lite-save"), b("lite-save");
    EXPECT_NE(a.Path(), b.Path());
    for (const auto* d : {&a, &b}) {
        EXPECT_EQ(d->Path().parent_path(), _root.Path());
        // Searching back from position 0 can match only at the start, so 0 means the name begins
        // with the prefix.
        EXPECT_EQ(d->Path().filename().string().rfind("lite-save-", 0), 0u) << d->Path();
        EXPECT_TRUE(IsEmptyFolder(d->Path())) << d->Path();
    }
    EXPECT_EQ(a / "prefs.json", a.Path() / "prefs.json");
    EXPECT_EQ(a.String(), a.Path().string());
}

TEST_F(UnderOwnTmpdir, DestructionRemovesEverythingInsideEvenWhatWasMadeReadOnly) {
    fs::path kept;
    {
        testsupport::TempDir d("nested");
        kept = d.Path();
        fs::create_directories(d / "a" / "b");
        std::ofstream(d / "a" / "b" / "file") << "x";
        std::ofstream(d / "top") << "y";
        fs::create_directory(d / "locked");
        std::ofstream(d / "locked" / "inside") << "z";
        // Without write permission "inside" cannot be unlinked by an ordinary user, so the first
        // remove_all fails and Remove falls back on GrantOwner.
        fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        fs::create_directory(d / "closed");
        std::ofstream(d / "closed" / "inside") << "z";
        // This folder cannot even be listed, so GrantOwner must add the permissions before it
        // iterates.
        fs::permissions(d / "closed", fs::perms::none);
        // The link leads back to the parent of d: if GrantOwner followed it, it would come round
        // to d again.
        fs::create_directory_symlink(_root.Path(), d / "link-outside");
    }
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(IsEmptyFolder(_root.Path())) << "a link to a folder outside is removed, not followed";
}

TEST_F(UnderOwnTmpdir, AFolderRemovedByTheTestItselfIsNoError) {
    testsupport::TempDir d("gone");
    // The destructor still holds the path; remove_all counts a missing path as 0 removed, without
    // an error.
    fs::remove_all(d.Path());
}

TEST_F(UnderOwnTmpdir, MovingHandsTheFolderOverAndTheOldOwnerLetsItBe) {
    // The optional lets reset destroy the moved-from owner while second still holds the folder.
    std::optional<testsupport::TempDir> first(std::in_place, "moved");
    const fs::path path = first->Path();
    testsupport::TempDir second(std::move(*first));
    EXPECT_TRUE(first->Path().empty());
    EXPECT_EQ(second.Path(), path);
    first.reset();
    EXPECT_TRUE(fs::is_directory(path)) << "the moved-from owner removed the folder";

    testsupport::TempDir third("replaced");
    const fs::path replaced = third.Path();
    third = std::move(second);
    EXPECT_FALSE(fs::exists(replaced)) << "the folder a TempDir held is removed when it takes another";
    EXPECT_EQ(third.Path(), path);
}

TEST_F(UnderOwnTmpdir, AnExplicitParentIsUsedInsteadOfTmpdir) {
    fs::create_directory(_root / "elsewhere");
    testsupport::TempDir d("bench", _root / "elsewhere");
    EXPECT_EQ(d.Path().parent_path(), _root / "elsewhere");
}

TEST_F(UnderOwnTmpdir, AFolderThatCannotBeMadeThrowsNamingIt) {
    try {
        // mkdtemp makes only the last folder of a path, so a missing parent makes it fail.
        testsupport::TempDir d("bench", _root / "missing");
        FAIL() << "made " << d.Path();
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find((_root / "missing" / "bench-XXXXXX").string()),
                  std::string::npos)
            << e.what();
    }
}

struct BadPrefix {
    const char* name;
    const char* prefix;
};

class BadPrefixes : public ::testing::TestWithParam<BadPrefix> {};

TEST_P(BadPrefixes, AreRefused) {
    EXPECT_THROW(testsupport::TempDir{GetParam().prefix}, std::invalid_argument);
}

// Both "a/b" and "../x" are refused for their slash; joined to the parent, "../x" would name a
// folder beside it.
INSTANTIATE_TEST_SUITE_P(Support, BadPrefixes,
                         ::testing::Values(BadPrefix{"Empty", ""}, BadPrefix{"WithASlash", "a/b"},
                                           BadPrefix{"ClimbingOut", "../x"}),
                         testsupport::CaseName());

}  // namespace
