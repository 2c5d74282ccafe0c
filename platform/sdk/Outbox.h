#pragma once
// The analytics services' durable event queue: an SQLite database (by default
// "analytics-outbox.sqlite" in the persistent data folder) with one row per event, in the
// order the events were sent, as the services' own SDKs keep them until an upload has
// delivered them. Each row carries the fields of the collector event and its JSON form
// (`payload`), plus the upload state (sent flag, attempts), so that an upload can take a
// batch, mark it sent and retry the rest. SQLite's journal makes every append atomic: a
// crash leaves the rows committed before it and nothing torn.
//
// Durability: commits go to the write-ahead log without waiting for the disk (SQLite's
// synchronous=NORMAL); only checkpoints, which copy the log into the database, flush it.
// A commit is in the operating system's hands once Append returns, so a crash or kill of the
// process keeps every committed row. A power failure or an operating-system crash may drop
// the last commits before the next checkpoint (the log's checksums make SQLite stop at the
// last whole transaction), but never damages the database: an upload then resends a batch
// whose sent mark was lost, or the last few analytics events of the session are missing.
// That loss is accepted for analytics; a flush per commit costs a disk round trip each time
// (milliseconds on a real disk), on the writer thread and at every session start and end.
//
// The journal is a write-ahead log, so an uploader on its own thread (with its own Outbox on
// the same file) reads and marks rows while the game appends. Rows a collector refused for
// good move to the table `rejected` (kept for inspection). Prune keeps both tables bounded:
// delivered rows go, then the oldest beyond the cap (rows or age), with a logged count.
//
// Failures (the file cannot be opened or written) are logged as errors and reported by the
// return value; the caller keeps what it could not store. A database locked by another
// process is waited for at most BusyTimeoutMs (250 ms), then the call fails. Opening runs
// SQLite's integrity check; a damaged file (the check fails, or SQLite finds it corrupt or not
// a database) is renamed to "<path>.corrupt-<unix time>" and a fresh outbox is started, with
// the warning "Analytics outbox <path> is damaged; it is kept as <aside> and a fresh outbox is
// started". OpenInBackground opens on a worker thread so that the frame never waits for the
// disk, a lock or the check. One Outbox object per thread.
#include <cstdint>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform::sdk {

struct OutboxEvent {
    std::int64_t id = 0;        // row id, set when stored; orders the events
    std::string service;        // "gameanalytics" or "facebook"
    std::string category;       // "progression", "design", "activate_app"
    std::string eventId;        // "Start:3", a design event's name, "fb_mobile_activate_app"
    std::string userId;         // the custom user id (empty when the service has none)
    std::string sessionId;      // the SDK's session
    std::int64_t clientTs = 0;  // seconds since the Unix epoch when the event was sent
    std::optional<std::int32_t> score;
    std::optional<double> value;
    std::string payload;  // the collector event as compact JSON
    bool sent = false;
    int attempts = 0;
};

// How much the outbox keeps at most: rows per table, and age by client timestamp.
struct OutboxCap {
    std::int64_t maxRows = 50000;
    std::int64_t maxAgeSeconds = 30 * 24 * 3600;
};

class Outbox {
public:
    static constexpr const char* defaultFileName = "analytics-outbox.sqlite";
    // PersistentDataPath() + "/analytics-outbox.sqlite".
    static std::string DefaultPath();

    static constexpr int busyTimeoutMs = 250;

    // Opens (creating when needed) the database; a failure is logged and IsOpen() is false.
    explicit Outbox(std::string path);
    // The same on a worker thread; the result is ready once the open has ended either way.
    static std::future<std::unique_ptr<Outbox>> OpenInBackground(std::string path);

    // The outbox a service writes to, opened in the background on first use (and again after
    // a failed open). Get waits at most OpenWaitMs for the open and returns nullptr while it
    // is still running: the caller keeps its events in memory and stores them next time.
    static constexpr int openWaitMs = 50;
    class Slot {
    public:
        explicit Slot(std::string path = {}) : _path(std::move(path)) {}
        Outbox* Get();

    private:
        std::string _path;  // empty: DefaultPath() at the time of the open
        std::unique_ptr<Outbox> _outbox;
        std::future<std::unique_ptr<Outbox>> _opening;
    };
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    bool IsOpen() const { return _db != nullptr; }
    const std::string& Path() const { return _path; }

    // Stores the events in one transaction, in order, and sets their ids; all or nothing.
    bool Append(std::vector<OutboxEvent>& events);
    bool Append(OutboxEvent& event);

    // Every row, oldest first (empty when the database cannot be read).
    std::vector<OutboxEvent> ReadAll() const;
    // Up to `limit` rows not yet sent, oldest first: the next upload batch.
    std::vector<OutboxEvent> ReadPending(int limit) const;
    // The same for one service's rows ("gameanalytics").
    std::vector<OutboxEvent> ReadPending(int limit, const std::string& service) const;
    // After an upload: marks rows delivered, or counts one more failed attempt.
    bool MarkSent(const std::vector<std::int64_t>& ids);
    bool MarkFailed(const std::vector<std::int64_t>& ids);
    // Moves rows a collector refused for good to `rejected`, with the HTTP status; one
    // transaction.
    bool Reject(const std::vector<std::int64_t>& ids, int status);
    // The rejected rows, oldest first (their `attempts` holds the status).
    std::vector<OutboxEvent> ReadRejected() const;
    // Rows not yet sent.
    std::int64_t PendingCount() const;

    // Deletes delivered rows, rows older than the cap's age and, beyond its row count, the
    // oldest rows (in `events` and in `rejected`). Returns how many undelivered rows were
    // dropped (logged as a warning when not zero), or -1 when the database failed.
    std::int64_t Prune(const OutboxCap& cap, std::int64_t nowSeconds);

    // A counter kept in the database: 1 for the first session on this device, then 2, ...
    // (0 when the database cannot be written).
    std::int64_t NextSessionNumber();

private:
    enum class OpenResult { Open, Failed, Damaged };
    OpenResult Open();
    void Close();
    std::vector<OutboxEvent> Read(const char* sql, int limit, const std::string* service = nullptr) const;
    bool UpdateRows(std::initializer_list<const char*> sqls, const std::vector<std::int64_t>& ids,
                    int status = 0);
    std::int64_t Scalar(const char* sql) const;
    bool Exec(const char* sql) const;
    void LogError(const std::string& what) const;

    std::string _path;
    sqlite3* _db = nullptr;
};

}  // namespace platform::sdk
