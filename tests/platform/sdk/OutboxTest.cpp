// The outbox database: rows in order, upload bookkeeping, persistence and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SdkFixture.h"

using platform::sdk::Outbox;
using platform::sdk::OutboxEvent;

namespace {

OutboxEvent Event(const std::string& id, std::optional<std::int32_t> score = std::nullopt,
                  std::optional<double> value = std::nullopt) {
    OutboxEvent e;
    e.service = "gameanalytics";
    e.category = "design";
    e.eventId = id;
    e.userId = "u";
    e.sessionId = "s";
    e.clientTs = 1700000000;
    e.score = score;
    e.value = value;
    e.payload = "{}";
    return e;
}

class OutboxTest : public SdkFixture {};

TEST_F(OutboxTest, KeepsEveryFieldInOrderAcrossReopening) {
    {
        Outbox outbox(Outbox::DefaultPath());
        ASSERT_TRUE(outbox.IsOpen());
        std::vector<OutboxEvent> batch{Event("a", 7), Event("b", std::nullopt, 2.5), Event("c", 0)};
        ASSERT_TRUE(outbox.Append(batch));
        EXPECT_LT(batch[0].id, batch[1].id);
        EXPECT_LT(batch[1].id, batch[2].id);
        OutboxEvent d = Event("d");
        ASSERT_TRUE(outbox.Append(d));
        EXPECT_GT(d.id, batch[2].id);
    }
    const auto rows = Outbox(dataDir + "/analytics-outbox.sqlite").ReadAll();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].eventId, "a");
    EXPECT_EQ(rows[0].score, 7);
    EXPECT_EQ(rows[0].value, std::nullopt);
    EXPECT_EQ(rows[1].score, std::nullopt);
    EXPECT_EQ(rows[1].value, 2.5);
    EXPECT_EQ(rows[2].score, 0);
    EXPECT_EQ(rows[3].eventId, "d");
    EXPECT_EQ(rows[3].userId, "u");
    EXPECT_EQ(rows[3].sessionId, "s");
    EXPECT_EQ(rows[3].clientTs, 1700000000);
    EXPECT_FALSE(rows[3].sent);
}

TEST_F(OutboxTest, AnUploadTakesBatchesMarksThemAndRetriesTheRest) {
    Outbox outbox(Outbox::DefaultPath());
    std::vector<OutboxEvent> batch{Event("a"), Event("b"), Event("c")};
    ASSERT_TRUE(outbox.Append(batch));

    auto pending = outbox.ReadPending(2);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].eventId, "a");
    ASSERT_TRUE(outbox.MarkSent({pending[0].id}));
    ASSERT_TRUE(outbox.MarkFailed({pending[1].id}));

    pending = outbox.ReadPending(10);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].eventId, "b");
    EXPECT_EQ(pending[0].attempts, 1);
    EXPECT_EQ(pending[1].eventId, "c");
    EXPECT_TRUE(outbox.ReadAll()[0].sent);
    EXPECT_TRUE(outbox.ReadPending(0).empty());
}

TEST_F(OutboxTest, AFolderThatCannotHoldTheDatabaseIsReportedNotHidden) {
    Outbox outbox(dataDir + "/missing-folder/outbox.sqlite");
    EXPECT_FALSE(outbox.IsOpen());
    OutboxEvent e = Event("a");
    EXPECT_FALSE(outbox.Append(e));
    EXPECT_TRUE(outbox.ReadAll().empty());
    EXPECT_GE(log.CountPrefix("Analytics outbox " + dataDir + "/missing-folder/outbox.sqlite: "), 2);
}

}  // namespace
