// The outbox database: rows in order, upload bookkeeping, persistence and failures.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "SdkFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/KillTrial.h"

using platform::sdk::Outbox;
using platform::sdk::OutboxEvent;

namespace {

// Runs the outbox against a real SQLite file in a folder made fresh for the test. Rows come from
// one helper with fixed fields, so the cases tell them apart by event id. A case appends rows,
// changes them through the database ids that Append wrote back into the passed events, and reads
// the table again, at times after closing and reopening the file. The later cases hurt the file,
// lock it or kill its writer, and use a separate SQLite connection or the captured log to tell
// real damage from a passing failure.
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
        // The inner scope destroys this object before the rows are read, so what is checked below
        // comes from the file and not from state held in memory.
        Outbox outbox(Outbox::DefaultPath());
        ASSERT_TRUE(outbox.IsOpen());
        // The three shapes keep null apart from zero: "b" has no score and must read back as
        // nullopt, while "c" has a score of 0 and must read back as 0.
        std::vector<OutboxEvent> batch{Event("a", 7), Event("b", std::nullopt, 2.5), Event("c", 0)};
        ASSERT_TRUE(outbox.Append(batch));
        EXPECT_LT(batch[0].id, batch[1].id);
        EXPECT_LT(batch[1].id, batch[2].id);
        OutboxEvent d = Event("d");
        ASSERT_TRUE(outbox.Append(d));
        EXPECT_GT(d.id, batch[2].id);
    }
    // The path is spelled out instead of taken from DefaultPath, so this also pins the folder and
    // file name. Changing either would leave the events in existing files unread.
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

    // "a" is sent and gone from the pending rows. "b" failed once, so it returns with attempts 1,
    // still ahead of "c": a failed upload does not move a row to the back.
    pending = outbox.ReadPending(10);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].eventId, "b");
    EXPECT_EQ(pending[0].attempts, 1);
    EXPECT_EQ(pending[1].eventId, "c");
    // MarkSent sets a flag and leaves the row in the table, so ReadAll still shows it. Removing
    // delivered rows is the work of Prune.
    EXPECT_TRUE(outbox.ReadAll()[0].sent);
    EXPECT_TRUE(outbox.ReadPending(0).empty());
}

TEST_F(OutboxTest, AFolderThatCannotHoldTheDatabaseIsReportedNotHidden) {
    // SQLite creates a missing file but not a missing folder, so this open has to fail. The object
    // still exists afterwards, and its calls must return false or an empty list.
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
    // Prune is called with now = 1700000100 and an age of 30 days, so its cutoff is 1697408100.
    // This row's time is 1696544000, which lies before it.
    rows[0].clientTs = 1700000000 - 40 * 86400;  // older than the age cap
    ASSERT_TRUE(outbox.Append(rows));
    ASSERT_TRUE(outbox.MarkSent({rows[1].id, rows[2].id}));

    // Delivered rows go uncounted; then the old one and, of five left, the oldest one.
    EXPECT_EQ(outbox.Prune({4, 30 * 86400}, 1700000100), 2);
    std::vector<std::string> left;
    for (const auto& e : outbox.ReadAll()) left.push_back(e.eventId);
    // Of eight rows, the sent e1 and e2 go first. e0 then goes by age, which leaves e3 to e7, five
    // rows against a cap of 4, so e3 goes too. The returned 2 counts e0 and e3 but not the
    // delivered pair.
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
    // In a rejected row the attempts field carries the HTTP status given to Reject, not a number
    // of tries.
    EXPECT_EQ(rejected[1].attempts, 400);
    EXPECT_EQ(outbox.PendingCount(), 1);
}

TEST_F(OutboxTest, SessionNumbersCountUpAcrossReopening) {
    // The temporary Outbox is destroyed at the end of this statement. Getting 2 from the next
    // object therefore shows that the counter is stored in the file.
    EXPECT_EQ(Outbox(Outbox::DefaultPath()).NextSessionNumber(), 1);
    Outbox outbox(Outbox::DefaultPath());
    EXPECT_EQ(outbox.NextSessionNumber(), 2);
    EXPECT_EQ(outbox.NextSessionNumber(), 3);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// SQLite's own verdict on a database file, through a connection of its own.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    // Opening read-only without the create flag keeps the check from making a new empty database
    // when the file is missing; the verdict then stays "cannot open".
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    // SQLite can hand back a handle even when the open fails, so the close is outside the if.
    // Closing a null handle does nothing.
    sqlite3_close(db);
    return verdict;
}

struct DamageCase {
    const char* name;
    // Damages the outbox file at this path (it holds 3000 events).
    std::function<void(const std::string&)> damage;
};

class DamagedOutboxTest : public OutboxTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedOutboxTest, IsKeptAsideAndAFreshOneTakesTheEvents) {
    const std::string path = Outbox::DefaultPath();
    {
        Outbox outbox(path);
        std::vector<OutboxEvent> batch;
        // 3000 events make the file long enough for the case that overwrites 4096 bytes at offset
        // 81920. With few rows that write would land past the end and damage no stored page.
        for (int i = 0; i < 3000; ++i) batch.push_back(Event("e" + std::to_string(i)));
        ASSERT_TRUE(outbox.Append(batch));
    }
    GetParam().damage(path);
    // The bytes are taken after the damage and before the reopening, which moves the file aside.
    // The last check compares them with the kept copy to show that it was not altered.
    const std::string damaged = FileBytes(path);
    log.Clear();

    Outbox outbox(path);
    ASSERT_TRUE(outbox.IsOpen());
    EXPECT_TRUE(outbox.ReadAll().empty());
    OutboxEvent e = Event("after");
    EXPECT_TRUE(outbox.Append(e));
    EXPECT_EQ(IntegrityCheck(path), "ok");

    ASSERT_EQ(
        log.CountPrefix("Analytics outbox " + path + " is damaged; it is kept as " + path + ".corrupt-"), 1);
    std::vector<std::string> aside;
    for (const auto& f : std::filesystem::directory_iterator(dataDir))
        if (f.path().filename().string().rfind(Outbox::defaultFileName + std::string(".corrupt-"), 0) == 0)
            aside.push_back(f.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(FileBytes(aside[0]), damaged);
}

// Opening with both in and out keeps the existing content; out alone would truncate the file, and
// every case would become a missing header.
void Overwrite(const std::string& path, long offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedOutboxTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::string& p) { std::ofstream(p, std::ios::trunc) << std::string(8192, 'x'); }},
        DamageCase{"BrokenHeader", [](const std::string& p) { Overwrite(p, 0, std::string(16, '\0')); }},
        // A page in the middle that no open or insert reads: only a full check finds it.
        DamageCase{"GarbageInAnUnreadPage",
                   [](const std::string& p) { Overwrite(p, 4096 * 20, std::string(4096, '\x5a')); }}),
    testsupport::CaseName());

TEST_F(OutboxTest, ALockedOutboxNeverHoldsTheFrameAndIsNotTakenForDamage) {
    const std::string path = Outbox::DefaultPath();
    { Outbox created(path); }
    sqlite3* other = nullptr;
    // This second connection stands for another process that holds the lock until its COMMIT. The
    // file was created and closed beforehand, so the slot meets a sound but busy database.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    Outbox::Slot slot(path);
    Outbox* box = nullptr;
    // While the lock is held, Get may return null or a box that is not open, but each call must
    // come back within 200 ms. The loop ends early if the box opens anyway.
    for (int i = 0; i < 10 && (box == nullptr || !box->IsOpen()); ++i) {
        const auto start = std::chrono::steady_clock::now();
        box = slot.Get();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "call " << i;
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone the same slot has to recover by itself. It may take several calls, and
    // the bound of 100 keeps a slot that never recovers from hanging the test.
    for (int i = 0; i < 100 && (box == nullptr || !box->IsOpen()); ++i) box = slot.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(log.CountPrefix("Analytics outbox " + path + " is damaged"), 0);
}

// A writer killed at any moment leaves a sound database holding every acknowledged batch;
// only the batch being written when it died may be missing, and never in part.
TEST_F(OutboxTest, KillingAWriterLosesAtMostTheUnacknowledgedLastBatch) {
    constexpr int kBatch = 5;
    const std::string path = Outbox::DefaultPath();
    const auto trial = testsupport::KillTrial::Run(
        [&](const testsupport::KillTrial::Ack& ack) {
            Outbox outbox(path);
            // The loop has no end of its own: the writer stops when it is killed or when an Append
            // fails. In the second case it leaves through _exit, and the check on trial.killed
            // reports it.
            for (int n = 0;; ++n) {
                std::vector<OutboxEvent> batch;
                for (int i = 0; i < kBatch; ++i)
                    batch.push_back(Event(std::to_string(n) + ":" + std::to_string(i)));
                if (!outbox.Append(batch)) ::_exit(1);
                // The acknowledgement comes after Append has returned true, so the count covers
                // exactly the batches the outbox claimed to have stored.
                ack();
            }
        },
        20);
    ASSERT_GE(trial.acknowledged, 20);
    ASSERT_TRUE(trial.killed);
    const int acknowledged = trial.acknowledged;

    EXPECT_EQ(IntegrityCheck(path), "ok");
    const auto rows = Outbox(path).ReadAll();
    ASSERT_EQ(rows.size() % kBatch, 0u) << "a batch stored in part";
    const int batches = static_cast<int>(rows.size()) / kBatch;
    // One more batch than acknowledged is right when the kill fell between the commit and the ack.
    // With 23 acknowledged, 115 or 120 rows pass, and 110 would mean a lost batch.
    EXPECT_TRUE(batches == acknowledged || batches == acknowledged + 1) << batches << " vs " << acknowledged;
    // Row 7 must be "1:2", since 7 / 5 is 1 and 7 % 5 is 2. This catches gaps and swapped rows
    // that the count alone would miss.
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].eventId, std::to_string(r / kBatch) + ":" + std::to_string(r % kBatch));
    EXPECT_EQ(log.CountPrefix("Analytics outbox " + path + " is damaged"), 0);
}

}  // namespace
