// The tracking-authorisation info: defaults, loading once, and merging ad-network ids.
#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/idfa/IdfaAuthorizationInfoContainer.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using Ombrevale::Analytics::IdfaAuthorization::IdfaAuthorizationInfoContainer;

namespace {

// The two ids a new container already holds, in this order. The expected lists below start with
// them.
const std::string first = "v9wttpbfk9.skadnetwork";
const std::string second = "n38lu8286q.skadnetwork";

// added is what is merged into a fresh container; expected is the whole list afterwards, defaults
// included.
struct MergeCase {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> expected;
};

class SkadMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SkadMergeTest, AppendsNewIdsOnceInOrder) {
    IdfaAuthorizationInfoContainer container;
    container.AddNewItemsToSkadNetworkIds(GetParam().added);
    EXPECT_EQ(container.SkadNetworkIds(), GetParam().expected);
}

// In the first case "x" is new and goes to the end, first is already there, the empty id is
// dropped and the second "x" is a duplicate, so one id is added. Comparison is exact, so an
// upper-case copy of a known id counts as new. New ids keep the order they came in: "b" stays
// before "a".
INSTANTIATE_TEST_SUITE_P(
    Merges, SkadMergeTest,
    ::testing::Values(
        MergeCase{"NewDuplicateEmpty", {"x", first, "", "x"}, {first, second, "x"}},
        MergeCase{"Nothing", {}, {first, second}},
        MergeCase{"CaseMatters", {"V9WTTPBFK9.SKADNETWORK"}, {first, second, "V9WTTPBFK9.SKADNETWORK"}},
        MergeCase{"SeveralNew", {"b", "a", second, "b"}, {first, second, "b", "a"}}),
    testsupport::CaseName());

TEST(IdfaContainer, TheIdListIsTheContainersOwn) {
    IdfaAuthorizationInfoContainer container;
    container.SkadNetworkIds().push_back("y");
    // The id was already pushed straight into the list, so merging it again must leave a single
    // "y".
    container.AddNewItemsToSkadNetworkIds({"y"});
    EXPECT_EQ(container.SkadNetworkIds(), (std::vector<std::string>{first, second, "y"}));
    EXPECT_EQ(container.UserTrackingUsageDescription(),
              "Your data may be used by our team and our partners for personalized advertising and analytics "
              "purposes.");
}

class IdfaInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The engine has no assets folder of its own: start from the shipped one.
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        // Read after the shipped path is set, so TearDown goes back to the shipped folder and not
        // to whatever was set before the test.
        _previous = platform::Application::AssetsPath();
        // The instance and the resource cache both outlive a test. Without clearing both, a test
        // could be handed a container loaded from another test's folder.
        IdfaAuthorizationInfoContainer::ResetInstance();
        platform::Resources::ClearCache();
    }
    void TearDown() override {
        platform::Application::SetAssetsPath(_previous);
        IdfaAuthorizationInfoContainer::ResetInstance();
        platform::Resources::ClearCache();
    }
    std::string _previous;
    platform::LogCapture log;
};

TEST_F(IdfaInstanceTest, WithoutTheAssetDefaultsAreMadeOnceWithOneMessage) {
    // An empty folder, so the lookup finds no container asset and the defaults have to be used.
    const testsupport::TempDir noAssets("analytics-idfa");
    platform::Application::SetAssetsPath(noAssets.String());
    auto a = IdfaAuthorizationInfoContainer::Instance();
    auto b = IdfaAuthorizationInfoContainer::Instance();
    EXPECT_EQ(a.get(), b.get());
    // Two calls to Instance() but one message: the second call returns the container made by the
    // first.
    EXPECT_EQ(
        log.Count("OMBREVALE ANALYTICS: There's no Idfa authorization info container. Creating a new one."),
        1);
    EXPECT_EQ(a->SkadNetworkIds(), (std::vector<std::string>{first, second}));
}

TEST_F(IdfaInstanceTest, TheShippedAssetLoadsOnce) {
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    auto a = IdfaAuthorizationInfoContainer::Instance();
    // With the cache emptied, a second load could not hand back the cached object. The same
    // pointer therefore shows that Instance() keeps the container itself, and since a still holds
    // the first one, its address can't have been reused.
    platform::Resources::ClearCache();
    EXPECT_EQ(IdfaAuthorizationInfoContainer::Instance().get(), a.get());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(a->SkadNetworkIds(), (std::vector<std::string>{first, second}));
}

}  // namespace
