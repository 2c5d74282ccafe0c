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

TEST_F(OutboxTest, PruneDropsDeliveredRowsThenTheOldestBeyondTheCapOfEveryService) {
    Outbox outbox(Outbox::DefaultPath());
    std::vector<OutboxEvent> rows;
    for (int i = 0; i < 8; ++i) {
        OutboxEvent e = Event("e" + std::to_string(i));
        if (i % 2 == 1) e.service = "facebook";  // kept, never sent, but under the same cap
        e.clientTs = 1700000000 + i;
        rows.push_back(e);
    }
    rows[0].clientTs = 1700000000 - 40 * 86400;  // older than the age cap
    ASSERT_TRUE(outbox.Append(rows));
    ASSERT_TRUE(outbox.MarkSent({rows[1].id, rows[2].id}));

    // Delivered rows go uncounted; then the old one and, of five left, the oldest one.
    EXPECT_EQ(outbox.Prune({4, 30 * 86400}, 1700000100), 2);
    std::vector<std::string> left;
    for (const auto& e : outbox.ReadAll()) left.push_back(e.eventId);
    EXPECT_EQ(left, (std::vector<std::string>{"e4", "e5", "e6", "e7"}));
    EXPECT_EQ(
        log.CountPrefix("Analytics outbox " + Outbox::DefaultPath() + ": dropped the 2 oldest undelivered"),
        1);
    EXPECT_EQ(outbox.Prune({4, 30 * 86400}, 1700000100), 0);
    EXPECT_EQ(log.CountPrefix("Analytics outbox "), 1) << "nothing dropped, nothing logged";
}

TEST_F(OutboxTest, RejectedRowsMoveToTheirOwnTableWithTheStatus) {
    Outbox outbox(Outbox::DefaultPath());
    std::vector<OutboxEvent> rows{Event("a"), Event("b"), Event("c")};
    ASSERT_TRUE(outbox.Append(rows));
    ASSERT_TRUE(outbox.Reject({rows[0].id, rows[1].id}, 400));

    ASSERT_EQ(outbox.ReadAll().size(), 1u);
    EXPECT_EQ(outbox.ReadAll()[0].eventId, "c");
    const auto rejected = outbox.ReadRejected();
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0].eventId, "a");
    EXPECT_EQ(rejected[1].attempts, 400);
    EXPECT_EQ(outbox.PendingCount(), 1);
}

TEST_F(OutboxTest, SessionNumbersCountUpAcrossReopening) {
    EXPECT_EQ(Outbox(Outbox::DefaultPath()).NextSessionNumber(), 1);
    Outbox outbox(Outbox::DefaultPath());
    EXPECT_EQ(outbox.NextSessionNumber(), 2);
    EXPECT_EQ(outbox.NextSessionNumber(), 3);
}

}  // namespace
