/*
 * Runs the upload worker: the constructor starts Run on a thread, which repeats Init until the
 * collector has answered and then calls SendBatch over and over. The Outcome they return steers
 * the loop: Sent goes straight on, Retry comes back after a delay, and Stop ends the run or, from
 * SendBatch with nothing left to send, leads to an idle wait. `_mutex` guards the stop state, the
 * notified flag and the client pointer, while the counters are atomics that other threads can
 * read. `_wake` serves both directions: it cuts the worker's waits short and tells Stop that the
 * worker has ended.
 */
#include "platform/sdk/Uploader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/sdk/CollectorProtocol.h"
#include "platform/sdk/HttpClient.h"
#include "platform/sdk/Outbox.h"

namespace platform::sdk {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the system clock because the result is compared with the server's time; the waits and the
// stop deadline use the steady clock, which a clock change cannot move.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "scheme://host:port" and the path after it, without a trailing "/".
std::pair<std::string, std::string> SplitUrl(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    const std::size_t slash = url.find('/', start);
    std::string origin = url.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : url.substr(slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return {origin, path};
}

}  // namespace

Uploader::Uploader(UploaderConfig config) : _config(std::move(config)), _jitterState(std::random_device{}()) {
    // Set before the thread starts, because the worker reads it without a lock.
    _pathPrefix = SplitUrl(_config.baseUrl).second;
    _thread = std::thread([this] { Run(); });
}

Uploader::~Uploader() { Stop(0.0); }

void Uploader::Notify() {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _notified = true;
    }
    _wake.notify_all();
}

void Uploader::Stop(double flushSeconds) {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Only the first call sets the deadline; a later one, such as the destructor's, cannot
        // move it.
        if (!_stopping) {
            _stopping = true;
            _stopDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, flushSeconds)));
        }
    }
    _wake.notify_all();
    if (!_thread.joinable()) return;
    // A request cannot outlive the deadline: past it the socket is shut down.
    std::unique_lock<std::mutex> lock(_mutex);
    while (_running.load()) {
        if (_wake.wait_until(lock, _stopDeadline) == std::cv_status::timeout) {
            // Run clears `_client` under this mutex before the client is destroyed, so a pointer
            // that is not null is still valid here. Once the deadline has passed, the loop repeats
            // the abort about every 50 ms until `_running` is false, which also catches a request
            // begun after the previous abort.
            if (_client != nullptr) _client->Stop();
            _wake.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    lock.unlock();
    _thread.join();
}

bool Uploader::Wait(double seconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(0.0, seconds)));
    // While stopping, a delay that would end after the deadline gives up at once: with 3 s left, a
    // 5 s wait returns false immediately. Shorter waits run in full, as their condition ignores
    // Notify.
    if (_stopping) {
        // While flushing at quit only delays that end before the deadline are worth waiting.
        if (until > _stopDeadline) return false;
        _wake.wait_until(lock, until, [this] { return Clock::now() >= _stopDeadline; });
        return Clock::now() < _stopDeadline;
    }
    _wake.wait_until(lock, until, [this] { return _notified || _stopping; });
    // Notify leaves a flag, so one that arrives during a request ends the next wait at once.
    // Clearing it here makes each wake-up count for one wait.
    _notified = false;
    // If Stop arrives during the wait, the worker still gets another pass as long as flush time is
    // left.
    return !_stopping || Clock::now() < _stopDeadline;
}

// Expects `failures` to be at least 1, so callers count the failure first. With an initial 2 s and
// a cap of 60 s, the fourth failure gives a base of 16 s and a wait between 8 and 16 s.
double Uploader::Backoff(int failures) {
    const CollectorOptions& s = _config.settings;
    const double base =
        std::min(s.backoffMaxSeconds, s.backoffInitialSeconds * std::pow(2.0, std::min(failures - 1, 30)));
    // Equal jitter: half fixed, half random, so that many clients spread out after an outage.
    _jitterState = _jitterState * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 53 bits divided by 2^53 give a value from 0 up to, but not including, 1, which a
    // double holds exactly.
    const double unit = static_cast<double>(_jitterState >> 11) / 9007199254740992.0;
    return base * (0.5 + 0.5 * unit);
}

void Uploader::Post(HttpClient& client, const std::string& path, const std::string& json, int& status,
                    std::string& body, std::string& retryAfter, std::string& error) {
    // Status 0 means that no HTTP answer came, and only then is `error` filled in.
    status = 0;
    const std::optional<std::string> gz = CollectorProtocol::Gzip(json);
    if (!gz) {
        error = "gzip failed";
        return;
    }
    // The signature is computed over the compressed bytes, so exactly these bytes must be posted.
    const HttpClient::Headers headers{
        {"Authorization", CollectorProtocol::Authorization(*gz, _config.secretKey)},
        {"Content-Encoding", "gzip"}};
    HttpClient::Response res = client.Post(path, headers, *gz, "application/json");
    if (res.status == 0) {
        error = res.error;
        return;
    }
    status = res.status;
    body = std::move(res.body);
    retryAfter = std::move(res.retryAfter);
}

Uploader::Outcome Uploader::Init(HttpClient& client, double& offset, int& failures) {
    int status = 0;
    std::string body, retryAfter, error;
    Post(client, _pathPrefix + "/v2/" + _config.gameKey + "/init", _config.initBody, status, body, retryAfter,
         error);
    if (status >= 200 && status < 300) {
        // Parsing without exceptions turns a malformed body into a value that is not an object,
        // which ends in the retry path below.
        const auto answer = nlohmann::json::parse(body, nullptr, false);
        if (answer.is_object() && answer.value("enabled", true) == false) {
            Log::Warning(
                "GameAnalytics: the collector has disabled this game; nothing is uploaded this session");
            _disabled = true;
            return Outcome::Stop;
        }
        if (answer.is_object() && answer.contains("server_ts") && answer["server_ts"].is_number()) {
            // Server time minus local time: a server at 1000 and a local clock at 990 give +10,
            // which SendBatch adds to each event's time.
            offset = answer["server_ts"].get<double>() - WallSeconds();
            failures = 0;
            return Outcome::Sent;
        }
        error = "unreadable init answer";
    } else if (status == 401 || status == 403) {
        Log::Warning("GameAnalytics: the collector refused the keys (HTTP " + std::to_string(status) +
                     "); nothing is uploaded this session");
        _disabled = true;
        return Outcome::Stop;
    } else if (status != 0) {
        error = "HTTP " + std::to_string(status);
    }
    ++failures;
    const double delay = Backoff(failures);
    // Logs attempts 1, 10, 20 and so on, so a long outage does not flood the log.
    if (failures == 1 || failures % 10 == 0)
        Log::Warning("GameAnalytics: init failed (" + error + "), attempt " + std::to_string(failures) +
                     "; retrying");
    return Wait(delay) ? Outcome::Retry : Outcome::Stop;
}

Uploader::Outcome Uploader::SendBatch(HttpClient& client, Outbox& outbox, double offset, int& maxEvents,
                                      double& retryAfter) {
    const CollectorOptions& s = _config.settings;
    std::vector<OutboxEvent> rows = outbox.ReadPending(maxEvents, "gameanalytics");
    std::vector<std::int64_t> ids;
    std::string json = "[";
    for (const OutboxEvent& row : rows) {
        auto event = nlohmann::json::parse(row.payload, nullptr, false);
        if (!event.is_object()) {
            // Taken out right away, so that an unreadable row does not come back with each read.
            outbox.Reject({row.id}, 0);
            Log::Warning("GameAnalytics: outbox row " + std::to_string(row.id) +
                         " is unreadable; moved to rejected");
            continue;
        }
        // The correction goes into the outgoing copy only; a batch sent again is computed afresh
        // from the row's own time.
        event["client_ts"] =
            static_cast<std::int64_t>(std::llround(static_cast<double>(row.clientTs) + offset));
        const std::string text = event.dump();
        // The two added bytes are the comma and the closing bracket: with a limit of 100 and 60
        // bytes so far, a 38-byte event fits and a 39-byte one waits. The first event skips the
        // check, so an oversized one goes out alone instead of blocking the queue.
        if (!ids.empty() && json.size() + 1 + text.size() + 1 > static_cast<std::size_t>(s.maxBatchBytes))
            break;
        if (!ids.empty()) json += ',';
        json += text;
        ids.push_back(row.id);
    }
    json += ']';
    // Stop without `_disabled` tells Run that there was nothing to send, not that uploading is
    // over.
    if (ids.empty()) {
        if (_batchesSincePrune > 0) {
            _batchesSincePrune = 0;
            outbox.Prune({s.maxRows, static_cast<std::int64_t>(s.maxAgeDays) * 86400},
                         static_cast<std::int64_t>(WallSeconds()));
        }
        return Outcome::Stop;
    }

    int status = 0;
    std::string body, retryAfterText, error;
    Post(client, _pathPrefix + "/v2/" + _config.gameKey + "/events", json, status, body, retryAfterText,
         error);
    if (status >= 200 && status < 300) {
        if (!outbox.MarkSent(ids)) return Outcome::Retry;  // delivered again next time: at most one copy
        // Each prune is a commit of its own: once the backlog is drained, or every tenth batch.
        if (++_batchesSincePrune >= 10 || static_cast<int>(ids.size()) < maxEvents) {
            _batchesSincePrune = 0;
            outbox.Prune({s.maxRows, static_cast<std::int64_t>(s.maxAgeDays) * 86400},
                         static_cast<std::int64_t>(WallSeconds()));
        }
        _batchesSent += 1;
        _eventsSent += static_cast<int>(ids.size());
        // Back to the full size after a success, in case a 413 had reduced it.
        maxEvents = s.maxBatchEvents;
        return Outcome::Sent;
    }
    if (status == 429) {
        outbox.MarkFailed(ids);
        char* end = nullptr;
        const double seconds = std::strtod(retryAfterText.c_str(), &end);
        // Accepts the header only if all of it is a number. Otherwise `retryAfter` stays negative
        // and Run falls back to Backoff.
        if (!retryAfterText.empty() && end != nullptr && *end == '\0' && seconds >= 0.0)
            retryAfter = std::min(seconds, s.retryAfterMaxSeconds);
        Log::Warning("GameAnalytics: the collector is busy (HTTP 429); retrying in " +
                     std::to_string(static_cast<int>(std::ceil(retryAfter >= 0 ? retryAfter : 0))) + " s");
        return Outcome::Retry;
    }
    if (status == 401 || status == 403) {
        Log::Warning("GameAnalytics: the collector refused the keys (HTTP " + std::to_string(status) +
                     "); nothing more is uploaded this session");
        _disabled = true;
        return Outcome::Stop;
    }
    // Returns Sent although nothing was delivered, so that Run tries the smaller batch without a
    // delay: 50 events become 25, then 12, down to 1. A single event that is still too large falls
    // through to the rejection below.
    if (status == 413 && ids.size() > 1) {
        maxEvents = std::max(1, static_cast<int>(ids.size()) / 2);
        return Outcome::Sent;
    }
    if (status >= 400 && status < 500) {
        outbox.Reject(ids, status);
        Log::Warning("GameAnalytics: the collector refused a batch of " + std::to_string(ids.size()) +
                     " events (HTTP " + std::to_string(status) + "); kept in the outbox table `rejected`");
        return Outcome::Sent;
    }
    outbox.MarkFailed(ids);  // bookkeeping only: the rows stay pending
    Log::Warning("GameAnalytics: upload failed (" + (status != 0 ? "HTTP " + std::to_string(status) : error) +
                 "); retrying");
    return Outcome::Retry;
}

void Uploader::Run() {
    const CollectorOptions& s = _config.settings;
    Outbox outbox(_config.outboxPath);
    std::string reason;
    const std::unique_ptr<HttpClient> made =
        HttpClient::Create(SplitUrl(_config.baseUrl).first, s.requestTimeoutSeconds, reason);
    if (!made) {
        Log::Error("GameAnalytics: cannot upload: " + reason + "; events stay in the outbox");
        const std::lock_guard<std::mutex> lock(_mutex);
        // Set under the mutex and followed by a notify, so a Stop that is already waiting sees the
        // end.
        _running = false;
        _wake.notify_all();
        return;
    }
    HttpClient& client = *made;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _client = &client;
    }
    double offset = 0.0;
    int failures = 0;
    bool initialised = false;
    int maxEvents = s.maxBatchEvents;
    // Bounded: every pass either sends, waits or ends.
    while (outbox.IsOpen()) {
        if (!initialised) {
            const Outcome outcome = Init(client, offset, failures);
            if (outcome == Outcome::Stop) break;
            initialised = outcome == Outcome::Sent;
            continue;
        }
        double retryAfter = -1.0;
        const Outcome outcome = SendBatch(client, outbox, offset, maxEvents, retryAfter);
        if (outcome == Outcome::Sent) {
            failures = 0;
            const std::lock_guard<std::mutex> lock(_mutex);
            // The Sent path never calls Wait, so the deadline has to be checked here or a long
            // backlog would run past it.
            if (_stopping && Clock::now() >= _stopDeadline) break;
            continue;
        }
        // Must come before the Stop case, which would otherwise treat a refusal as an empty outbox
        // and keep polling.
        if (_disabled) break;
        if (outcome == Outcome::Stop) {
            {
                const std::lock_guard<std::mutex> lock(_mutex);
                if (_stopping) break;  // all delivered
            }
            if (!Wait(s.batchIntervalSeconds)) break;
            continue;
        }
        ++failures;
        if (!Wait(retryAfter >= 0.0 ? retryAfter : Backoff(failures))) break;
    }
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Withdrawn before `made` goes out of scope, so Stop cannot reach a destroyed client.
        _client = nullptr;
        _running = false;
    }
    _wake.notify_all();
}

}  // namespace platform::sdk
