/*
 * Checks that the build number is read from an asset under the assets path, and that a missing
 * asset gives zero and one log line. Each test points the path at another folder before it first
 * asks for the instance.
 */
#include <gtest/gtest.h>

#include "lite/utils/BuildNumberContainer.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

using Ombrevale::Lite::Utils::BuildNumberContainer;

namespace {

class BuildNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        // The instance and the resource cache both outlive a test, so both are emptied; otherwise
        // the container found under one assets path would answer for the next.
        BuildNumberContainer::ResetInstance();
        platform::Resources::ClearCache();
    }
    void TearDown() override {
        BuildNumberContainer::ResetInstance();
        platform::Resources::ClearCache();
    }
    platform::LogCapture log;
};

const char* const missingLine = "OMBREVALE LITE: There's no build number container. Creating a new one.";

}  // namespace

TEST_F(BuildNumberTest, AMissingAssetIsLoggedOnceAndReadsAsZero) {
    platform::Application::SetAssetsPath(std::string(GROWER_FIXTURES_DIR) + "/platform/video");
    EXPECT_EQ(BuildNumberContainer::Instance()->BuildNumber(), 0);
    EXPECT_EQ(BuildNumberContainer::Instance()->BuildNumber(), 0);
    // Two reads give one line because the container made by the first is kept.
    EXPECT_EQ(log.Count(missingLine), 1);
    EXPECT_EQ(BuildNumberContainer::Instance(), BuildNumberContainer::Instance());
}

TEST_F(BuildNumberTest, TheAuthoredAssetGivesItsNumber) {
    platform::Application::SetAssetsPath(std::string(GROWER_FIXTURES_DIR) + "/lite/bootstrap");
    EXPECT_EQ(BuildNumberContainer::Instance()->BuildNumber(), 42);
    EXPECT_EQ(log.Count(missingLine), 0);
}
