/*
 * Keeps analytics events in an SQLite file, from the append through the upload marks to deletion
 * or the move to `rejected`. The constructor opens and checks the file and tries once more with a
 * fresh one when it is damaged; if no open succeeds, _db stays null and later calls report failure
 * or return nothing. Slot runs that constructor on a worker thread and hands the result over when
 * it is ready. Writes run in immediate transactions that roll back on an error. Columns are
 * matched by position, so schema, select lists and Read must change together.
 */
#include "platform/sdk/Outbox.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace platform::sdk {

namespace {

// IF NOT EXISTS leaves the tables of an existing file as they are, so a column added here does not
// reach outboxes already on disk. AUTOINCREMENT never gives out a deleted row's id again;
// `rejected` takes over ids from `events` and relies on that to avoid clashes.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " service TEXT NOT NULL, category TEXT NOT NULL, event_id TEXT NOT NULL,"
    " user_id TEXT NOT NULL, session_id TEXT NOT NULL, client_ts INTEGER NOT NULL,"
    " score INTEGER, value REAL, payload TEXT NOT NULL,"
    " sent INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS rejected ("
    " id INTEGER PRIMARY KEY,"
    " service TEXT NOT NULL, category TEXT NOT NULL, event_id TEXT NOT NULL,"
    " user_id TEXT NOT NULL, session_id TEXT NOT NULL, client_ts INTEGER NOT NULL,"
    " score INTEGER, value REAL, payload TEXT NOT NULL,"
    " sent INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// Read picks the columns by index, 0 for id up to 11 for attempts, so this order is fixed. Callers
// append their own WHERE and ORDER BY.
constexpr const char* columns =
    "SELECT id, service, category, event_id, user_id, session_id, client_ts, score, value, payload, sent, "
    "attempts "
    "FROM events ";

// The byte count is asked for after the text, since the text call may convert the value and change
// its length. SQL NULL becomes an empty string.
std::string Text(sqlite3_stmt* s, int column) {
    const auto* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

bool IsDamage(int code) {
    // Extended codes carry detail in the higher bits: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives 11,
    // which is SQLITE_CORRUPT.
    code &= 0xff;  // the primary result code
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Finalises the statement however the scope is left.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;  // one owner finalizes it
    Statement& operator=(const Statement&) = delete;
    // Finalising a null pointer does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

std::string Outbox::DefaultPath() { return Application::PersistentDataPath() + "/" + defaultFileName; }

Outbox::Outbox(std::string path) : _path(std::move(path)) {
    const OpenResult first = Open();
    // Failed, for example on a locked file or a missing folder, leaves the file where it is; only
    // damage justifies replacing it.
    if (first != OpenResult::Damaged) return;
    // A damaged file would lose every later run's events: keep it for inspection and start a
    // fresh one beside it.
    const std::string aside = _path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    std::filesystem::rename(_path, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(_path + suffix, ec);
    // The removes above overwrite ec, so whether the path is free again decides if a fresh
    // database can be created.
    if (!std::filesystem::exists(_path)) {
        Log::Warning("Analytics outbox " + _path + " is damaged; it is kept as " + aside +
                     " and a fresh outbox is started");
        Open();
    } else {
        Log::Error("Analytics outbox " + _path + " is damaged and could not be moved aside");
    }
}

Outbox::OpenResult Outbox::Open() {
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // The handle can be null when SQLite could not allocate it; the code then counts as an
        // ordinary failure, not as damage. The code and the message must be read before Close
        // drops the handle.
        const int code = _db ? sqlite3_errcode(_db) : SQLITE_CANTOPEN;
        LogError("cannot open");
        Close();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Another process holding the lock makes us wait at most this long, never seconds.
    sqlite3_busy_timeout(_db, busyTimeoutMs);
    // Readers (the uploader) never block the game's appends. NORMAL in WAL mode: a commit
    // survives the process; only a power failure can take back the last few (see the header).
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(schema)) {
        const int code = sqlite3_errcode(_db);
        Close();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Damage in pages no query has read yet shows up here, not at some later upload.
    Statement check;
    std::string verdict;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check(1);", -1, &check.s, nullptr);
    // After this line rc holds either the prepare error or the step's result, so one test below
    // covers both. The argument 1 stops the check at the first problem, which is enough for a
    // verdict.
    if (rc == SQLITE_OK && (rc = sqlite3_step(check.s)) == SQLITE_ROW) verdict = Text(check.s, 0);
    if (rc != SQLITE_ROW || verdict != "ok") {
        // A row with any text but "ok" is a finding of damage although the query itself succeeded,
        // so the corrupt code is supplied here. Without a row the database's own error decides,
        // and a lock, for instance, stays a plain failure.
        const int code = rc == SQLITE_ROW ? SQLITE_CORRUPT : sqlite3_errcode(_db);
        if (rc == SQLITE_ROW)
            Log::Error("Analytics outbox " + _path + ": integrity check: " + JsonLimits::Cut(verdict));
        else
            LogError("cannot check");
        Close();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Open;
}

void Outbox::Close() {
    sqlite3_close_v2(_db);  // a statement still being finalised closes it after
    _db = nullptr;
}

Outbox* Outbox::Slot::Get() {
    // An outbox that failed to open does not count as present, so the next call starts another
    // open.
    if (_outbox && _outbox->IsOpen()) return _outbox.get();
    // The future is valid from the start of an open until its result is taken, so repeated calls
    // wait on the same open instead of starting a second one.
    if (!_opening.valid()) _opening = OpenInBackground(_path.empty() ? DefaultPath() : _path);
    if (_opening.wait_for(std::chrono::milliseconds(openWaitMs)) != std::future_status::ready) return nullptr;
    // Taking the result makes the future invalid. The object returned may be a closed one after a
    // failed open; its Append then logs and returns false, so the caller keeps its events.
    _outbox = _opening.get();
    return _outbox.get();
}

std::future<std::unique_ptr<Outbox>> Outbox::OpenInBackground(std::string path) {
    // A future from std::async waits for its task when destroyed, so dropping it, or a Slot that
    // is still opening, blocks until the open ends.
    return std::async(std::launch::async,
                      [path = std::move(path)] { return std::make_unique<Outbox>(path); });
}

Outbox::~Outbox() { Close(); }

void Outbox::LogError(const std::string& what) const {
    Log::Error("Analytics outbox " + _path + ": " + what + ": " +
               (_db ? sqlite3_errmsg(_db) : "no database"));
}

// Runs one or more statements and stops at the first that fails; those before it stay in effect,
// so callers with an open transaction must roll back themselves. The message is allocated by
// SQLite and freed here.
bool Outbox::Exec(const char* sql) const {
    if (_db == nullptr) return false;
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::Error("Analytics outbox " + _path + ": " + (message ? message : "error"));
    sqlite3_free(message);
    return false;
}

bool Outbox::Append(OutboxEvent& event) {
    // Works on a copy through the batch version, so the id has to be carried back to the caller's
    // event.
    std::vector<OutboxEvent> one{event};
    if (!Append(one)) return false;
    event.id = one[0].id;
    return true;
}

bool Outbox::Append(std::vector<OutboxEvent>& events) {
    if (_db == nullptr) {
        LogError("cannot store events");
        return false;
    }
    // An empty batch succeeds without a transaction, but only on an open database; a closed one
    // has already returned false.
    if (events.empty()) return true;
    Statement insert;
    // Prepared before the transaction begins, so a failure here has nothing to roll back.
    if (sqlite3_prepare_v2(
            _db,
            "INSERT INTO events (service, category, event_id, user_id, session_id, client_ts, score, "
            "value, payload) VALUES (?,?,?,?,?,?,?,?,?);",
            -1, &insert.s, nullptr) != SQLITE_OK) {
        LogError("cannot store events");
        return false;
    }
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // halfway through the inserts.
    if (!Exec("BEGIN IMMEDIATE;")) return false;
    std::vector<std::int64_t> ids;
    ids.reserve(events.size());
    for (const OutboxEvent& e : events) {
        sqlite3_reset(insert.s);
        // A reset keeps the old bindings. Without the clear, an event with no score that follows
        // one with score 120 would be stored with 120; cleared parameters are NULL.
        sqlite3_clear_bindings(insert.s);
        sqlite3_bind_text(insert.s, 1, e.service.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 2, e.category.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 3, e.eventId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 4, e.userId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.s, 5, e.sessionId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.s, 6, e.clientTs);
        if (e.score) sqlite3_bind_int(insert.s, 7, *e.score);
        if (e.value) sqlite3_bind_double(insert.s, 8, *e.value);
        sqlite3_bind_text(insert.s, 9, e.payload.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.s) != SQLITE_DONE) {
            LogError("cannot store events");
            Exec("ROLLBACK;");
            return false;
        }
        // Ids are held back until the commit succeeds, so a rolled-back batch leaves the caller's
        // events untouched and ready to be stored again.
        ids.push_back(sqlite3_last_insert_rowid(_db));
    }
    if (!Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        return false;
    }
    for (std::size_t i = 0; i < events.size(); ++i) events[i].id = ids[i];
    return true;
}

// Shared by the row queries. A limit of 0 or more is bound as parameter 1 and the service as
// parameter 2; a negative limit means the SQL has no such parameter.
std::vector<OutboxEvent> Outbox::Read(const char* sql, int limit, const std::string* service) const {
    std::vector<OutboxEvent> out;
    if (_db == nullptr) return out;
    Statement select;
    if (sqlite3_prepare_v2(_db, sql, -1, &select.s, nullptr) != SQLITE_OK) {
        LogError("cannot read events");
        return out;
    }
    if (limit >= 0) sqlite3_bind_int(select.s, 1, limit);
    if (service != nullptr) sqlite3_bind_text(select.s, 2, service->c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(select.s)) == SQLITE_ROW) {
        OutboxEvent e;
        e.id = sqlite3_column_int64(select.s, 0);
        e.service = Text(select.s, 1);
        e.category = Text(select.s, 2);
        e.eventId = Text(select.s, 3);
        e.userId = Text(select.s, 4);
        e.sessionId = Text(select.s, 5);
        e.clientTs = sqlite3_column_int64(select.s, 6);
        // The NULL test keeps "no score" apart from a score of 0, which the integer read alone
        // would return for both.
        if (sqlite3_column_type(select.s, 7) != SQLITE_NULL) e.score = sqlite3_column_int(select.s, 7);
        if (sqlite3_column_type(select.s, 8) != SQLITE_NULL) e.value = sqlite3_column_double(select.s, 8);
        e.payload = Text(select.s, 9);
        e.sent = sqlite3_column_int(select.s, 10) != 0;
        e.attempts = sqlite3_column_int(select.s, 11);
        out.push_back(std::move(e));
    }
    // An error partway through is logged, and the rows read before it are still returned.
    if (rc != SQLITE_DONE) LogError("cannot read events");
    return out;
}

std::vector<OutboxEvent> Outbox::ReadAll() const {
    return Read((std::string(columns) + "ORDER BY id;").c_str(), -1);
}

std::vector<OutboxEvent> Outbox::ReadPending(int limit) const {
    // SQLite takes a negative LIMIT as no limit, so 0 and below are answered here with an empty
    // batch.
    if (limit <= 0) return {};
    return Read((std::string(columns) + "WHERE sent = 0 ORDER BY id LIMIT ?;").c_str(), limit);
}

std::vector<OutboxEvent> Outbox::ReadPending(int limit, const std::string& service) const {
    if (limit <= 0) return {};
    // The parameters are numbered because the service comes first in the text while Read binds the
    // limit as 1.
    return Read((std::string(columns) + "WHERE sent = 0 AND service = ?2 ORDER BY id LIMIT ?1;").c_str(),
                limit, &service);
}

// Every statement runs once per id (bound as ?1, the status as ?2 where a statement has it),
// all ids in one transaction: either every row changes or none.
bool Outbox::UpdateRows(std::initializer_list<const char*> sqls, const std::vector<std::int64_t>& ids,
                        int status) {
    if (_db == nullptr) {
        LogError("cannot update events");
        return false;
    }
    // Sized once and never grown, as a Statement cannot be copied or moved. Every statement is
    // prepared before the transaction starts.
    std::vector<Statement> statements(sqls.size());
    std::size_t n = 0;
    for (const char* sql : sqls) {
        if (sqlite3_prepare_v2(_db, sql, -1, &statements[n++].s, nullptr) != SQLITE_OK) {
            LogError("cannot update events");
            return false;
        }
    }
    if (!Exec("BEGIN IMMEDIATE;")) return false;
    for (std::int64_t id : ids) {
        for (Statement& statement : statements) {
            sqlite3_reset(statement.s);
            sqlite3_bind_int64(statement.s, 1, id);
            // Statements without ?2 would refuse a second binding, so the count is asked first.
            // Bindings need no clearing, since each one used is set again for every id.
            if (sqlite3_bind_parameter_count(statement.s) >= 2) sqlite3_bind_int(statement.s, 2, status);
            // An id with no matching row changes nothing and still counts as success. An id listed
            // twice runs twice, which MarkFailed would count as two attempts.
            if (sqlite3_step(statement.s) != SQLITE_DONE) {
                LogError("cannot update events");
                Exec("ROLLBACK;");
                return false;
            }
        }
    }
    if (!Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        return false;
    }
    return true;
}

bool Outbox::MarkSent(const std::vector<std::int64_t>& ids) {
    return UpdateRows({"UPDATE events SET sent = 1 WHERE id = ?1;"}, ids);
}

bool Outbox::MarkFailed(const std::vector<std::int64_t>& ids) {
    return UpdateRows({"UPDATE events SET attempts = attempts + 1 WHERE id = ?1;"}, ids);
}

bool Outbox::Reject(const std::vector<std::int64_t>& ids, int status) {
    // The copy and the delete share one transaction: a row is in exactly one table.
    return UpdateRows({"INSERT OR REPLACE INTO rejected SELECT id, service, category, event_id, user_id, "
                       "session_id, client_ts, score, value, payload, 0, ?2 FROM events WHERE id = ?1;",
                       "DELETE FROM events WHERE id = ?1;"},
                      ids, status);
}

std::vector<OutboxEvent> Outbox::ReadRejected() const {
    return Read(
        "SELECT id, service, category, event_id, user_id, session_id, client_ts, score, value, payload, "
        "sent, "
        "attempts FROM rejected ORDER BY id;",
        -1);
}

// Returns the first column of the first row, or -1 on failure, which cannot be mistaken for a
// count; PendingCount passes that -1 on.
std::int64_t Outbox::Scalar(const char* sql) const {
    if (_db == nullptr) return -1;
    Statement select;
    if (sqlite3_prepare_v2(_db, sql, -1, &select.s, nullptr) != SQLITE_OK) {
        LogError("cannot read events");
        return -1;
    }
    if (sqlite3_step(select.s) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(select.s, 0);
}

std::int64_t Outbox::PendingCount() const { return Scalar("SELECT count(*) FROM events WHERE sent = 0;"); }

std::int64_t Outbox::Prune(const OutboxCap& cap, std::int64_t nowSeconds) {
    if (_db == nullptr) return -1;
    const std::string oldest = std::to_string(nowSeconds - cap.maxAgeSeconds);
    // A negative LIMIT would keep every row, so a negative cap is treated as 0, which empties both
    // tables.
    const std::string rows = std::to_string(cap.maxRows < 0 ? 0 : cap.maxRows);
    if (!Exec("BEGIN IMMEDIATE;")) return -1;
    std::int64_t dropped = 0;
    // Delivered rows go first, so that what is counted below is only undelivered events.
    const std::string steps[] = {
        "DELETE FROM events WHERE sent = 1;",
        "DELETE FROM events WHERE client_ts < " + oldest + ";",
        "DELETE FROM events WHERE id NOT IN (SELECT id FROM events ORDER BY id DESC LIMIT " + rows + ");",
        "DELETE FROM rejected WHERE client_ts < " + oldest + ";",
        "DELETE FROM rejected WHERE id NOT IN (SELECT id FROM rejected ORDER BY id DESC LIMIT " + rows + ");",
    };
    for (int i = 0; i < 5; ++i) {
        if (!Exec(steps[i].c_str())) {
            Exec("ROLLBACK;");
            return -1;
        }
        // sqlite3_changes covers only the latest statement, so it is read before the next step.
        // Steps 1 and 2 drop undelivered events; delivered and rejected rows are not counted. With
        // maxRows 2 and recent ids 1 to 4 of which 1 is sent, step 0 removes 1, step 2 removes 2,
        // and the result is 1.
        if (i == 1 || i == 2) dropped += sqlite3_changes(_db);
    }
    if (!Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        return -1;
    }
    // Logged only after the commit, so the warning never reports rows that a rollback brought
    // back. The default age of 2592000 seconds prints as 30 days.
    if (dropped > 0)
        Log::Warning("Analytics outbox " + _path + ": dropped the " + std::to_string(dropped) +
                     " oldest undelivered events (it keeps at most " + rows + " events of the last " +
                     std::to_string(cap.maxAgeSeconds / 86400) + " days)");
    return dropped;
}

std::int64_t Outbox::NextSessionNumber() {
    // The insert seeds the counter with 0 only when it is absent, and the update then raises it,
    // so a new database yields 1 and the next call 2. On failure the rollback ends a transaction
    // that may still be open.
    if (!Exec("BEGIN IMMEDIATE;"
              "INSERT OR IGNORE INTO meta (key, value) VALUES ('session_num', 0);"
              "UPDATE meta SET value = value + 1 WHERE key = 'session_num';"
              "COMMIT;")) {
        Exec("ROLLBACK;");
        return 0;
    }
    const std::int64_t n = Scalar("SELECT value FROM meta WHERE key = 'session_num';");
    return n < 0 ? 0 : n;
}

}  // namespace platform::sdk
