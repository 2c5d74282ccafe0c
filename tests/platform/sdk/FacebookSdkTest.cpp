// The Facebook SDK stand-in: asynchronous start on a later frame, failure without an app
// id, and app activations in the outbox.
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "platform/sdk/Facebook.h"

using platform::sdk::Facebook;

namespace {

class FacebookSdkTest : public SdkFixture {
protected:
    int completions = 0;
    // The callback holds a pointer to the fixture, so it must not be run after the test has ended.
    std::function<void()> Count() {
        return [this] { ++completions; };
    }
};

TEST_F(FacebookSdkTest, StartsOnALaterFrameAndRecordsActivations) {
    Facebook::Configure({"100000000000001", "client-token-xyz"});
    Facebook::Init(Count());
    // Init merely schedules the start: neither the flag nor the handler may change before the next
    // tick, so callers cannot rely on the SDK right after the call.
    EXPECT_FALSE(Facebook::IsInitialized());
    EXPECT_EQ(completions, 0);

    engine.Tick(0.02f);
    EXPECT_TRUE(Facebook::IsInitialized());
    EXPECT_EQ(completions, 1);
    Facebook::ActivateApp();
    engine.Tick(0.02f);
    EXPECT_EQ(completions, 1);

    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].service, "facebook");
    EXPECT_EQ(rows[0].category, "activate_app");
    EXPECT_EQ(rows[0].eventId, "fb_mobile_activate_app");
    // The app id and the client token must stay out of stored payloads and log lines.
    EXPECT_EQ(rows[0].payload.find("100000000000001"), std::string::npos);
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.text.find("100000000000001"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("client-token-xyz"), std::string::npos) << l.text;
    }
}

TEST_F(FacebookSdkTest, WithoutAnAppIdTheStartFailsAndTheHandlerStillRunsOnce) {
    // Configure is left out here, which is what makes the start fail.
    Facebook::Init(Count());
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_FALSE(Facebook::IsInitialized());
    // The handler means that the start is over, not that it succeeded; a caller has to ask
    // IsInitialized. The second tick shows that it is not repeated.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains("Facebook: the SDK settings have no app id; initialisation failed",
                             platform::LogLevel::Warning));

    Facebook::ActivateApp();
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(log.Contains("Facebook: ActivateApp before the SDK is initialised is not recorded"));
}

TEST_F(FacebookSdkTest, ASecondInitWhileStartingIsIgnored) {
    Facebook::Configure({"1", ""});
    Facebook::Init(Count());
    // The second handler is dropped and not queued behind the first, so the count below is 1 and
    // not 2.
    Facebook::Init(Count());
    engine.Tick(0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains("Facebook: Init called again; ignored"));
}

}  // namespace
