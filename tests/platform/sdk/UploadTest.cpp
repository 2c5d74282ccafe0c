// Delivery of the GameAnalytics outbox to a collector run inside the test on 127.0.0.1: the
// collector checks the gzip body, the Authorization header and the event schema, and answers
// as each case asks (errors, throttling, slowness, refusal, a disabled game).
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "SdkFixture.h"
#include "platform/sdk/CollectorProtocol.h"
#include "platform/sdk/CollectorSettings.h"
#include "platform/sdk/GameAnalytics.h"
#include "tests/support/CaseName.h"

using platform::sdk::CollectorOptions;
using platform::sdk::CollectorProtocol;
using platform::sdk::GameAnalytics;

namespace {

// Runs the whole upload path against an HTTP server living in the test process. A test sets the
// collector's hooks and the options, starts a session, plays a few events and ends the session,
// which gives the uploader a bounded time to deliver. The result is then judged from two sides:
// what the collector recorded on its server threads under its mutex, and what is still pending in
// the outbox file. Later cases add certificate and URL checks, a reset connection, and a game
// process killed in mid-upload.
constexpr const char* gameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* secretKey = "16cc472e91296c839529e85491535e7e48899a1d";

// The collector. `answer(n)` gives the status of the n-th events request (0-based).
class Collector {
public:
    // Port 0 takes any free port, while a given port lets a test bring a collector up at an
    // address the client already uses. If that port cannot be bound, port becomes -1, which the
    // callers check before going on.
    explicit Collector(int port = 0) {
        server.Post(R"(/v2/([^/]+)/(init|events))",
                    [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        this->port = port == 0 ? server.bind_to_any_port("127.0.0.1")
                               : (server.bind_to_port("127.0.0.1", port) ? port : -1);
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the listening loop runs would be lost: wait for it (bounded).
        for (int i = 0; i < 2000 && this->port > 0 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop makes the listening loop return, and only then can join finish. Without the join,
    // destroying a running std::thread would end the process.
    ~Collector() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // These hooks run on the server's threads, so a test sets them before it starts the session.
    // answer and decorate are called with the mutex held; delay is called without it, so that it
    // may sleep.
    std::function<int(int)> answer = [](int) { return 200; };
    std::function<void(int, httplib::Response&)> decorate = [](int, httplib::Response&) {};
    std::function<void(int)> delay = [](int) {};
    bool enabled = true;
    int garbageInits = 0;  // this many init requests get an answer that is not JSON

    // Guards the lists and counters below, which several request threads may change at once.
    std::mutex mutex;
    std::vector<nlohmann::json> accepted;           // events of 2xx answers, in arrival order
    std::vector<std::string> posted;                // event_uuid of every event received, whatever the answer
    std::vector<std::vector<std::string>> batches;  // the same, per request
    std::vector<std::string> problems;
    std::vector<double> eventRequestTimes;
    int initRequests = 0;
    int eventRequests = 0;

    int port = 0;

private:
    // Failures are collected as text because the checks run on server threads; the test prints the
    // list at its end. The caller must hold the mutex, as this appends to a shared vector.
    void Check(bool ok, const std::string& what) {
        if (!ok) problems.push_back(what);
    }

    // Called for events of batches answered with a 2xx status, with the mutex held. Reading
    // through value() with a default turns a missing field into a failed check instead of an
    // exception on a server thread.
    void CheckEvent(const nlohmann::json& e) {
        static const std::regex progression("^(Start|Complete|Fail):[^:]+$");
        Check(e.value("v", 0) == 2, "v");
        for (const char* key : {"user_id", "sdk_version", "os_version", "manufacturer", "device", "platform",
                                "session_id", "build", "category", "event_uuid"})
            Check(e.contains(key) && e[key].is_string() && !e[key].get<std::string>().empty(), key);
        Check(e.contains("client_ts") && e["client_ts"].is_number_integer(), "client_ts");
        Check(e.contains("session_num") && e["session_num"].is_number_integer() && e["session_num"] >= 1,
              "session_num");
        // The version has to start with the platform and a space, as in "linux 6.1" for "linux".
        // The fallback "?" makes an event without a platform fail here as well.
        Check(e.value("os_version", "").rfind(e.value("platform", "?") + " ", 0) == 0, "os_version form");
        const std::string category = e.value("category", "");
        if (category == "progression")
            Check(std::regex_match(e.value("event_id", ""), progression), "progression event_id");
        else if (category == "design")
            Check(!e.value("event_id", "").empty(), "design event_id");
        else if (category == "session_end")
            Check(e.contains("length") && e["length"].is_number_integer(), "length");
        else
            Check(category == "user", "category " + category);
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        const bool init = req.matches[2] == "init";
        int n = 0;
        {
            // The lock covers the header checks and the counters and is released before the delay.
            // Held through a sleeping hook, it would block other requests and any test that wants
            // to look at the results.
            const std::lock_guard<std::mutex> lock(mutex);
            Check(req.matches[1] == gameKey, "game key in the path");
            Check(req.get_header_value("Content-Encoding") == "gzip", "gzip encoding");
            // The server has inflated the body; the signature covers the gzip bytes sent,
            // which a deterministic gzip of the same JSON reproduces.
            Check(req.get_header_value("Authorization") ==
                      CollectorProtocol::Authorization(*CollectorProtocol::Gzip(req.body), secretKey),
                  "Authorization");
            if (init) {
                // With garbageInits at 1, the first init compares 0 < 1 and gets HTML, and the
                // second compares 1 < 1 and gets proper JSON. The counter goes up in both cases.
                if (initRequests++ < garbageInits) {
                    res.set_content("<html>busy</html>", "text/html");
                    return;
                }
                // With exceptions turned off, a broken body parses to a discarded value. is_object
                // is then false and the problem is recorded, where a throw would be lost in the
                // server.
                const auto body = nlohmann::json::parse(req.body, nullptr, false);
                Check(body.is_object() && body.value("platform", "") == "linux" &&
                          body.value("sdk_version", "") == "rest api v2",
                      "init body");
                // The server's clock is set 100 seconds ahead on purpose, so that a test can see
                // whether the client shifts its event times by the difference.
                res.set_content(nlohmann::json{{"enabled", enabled},
                                               {"server_ts", std::time(nullptr) + 100},
                                               {"flags", nlohmann::json::array()}}
                                    .dump(),
                                "application/json");
                return;
            }
            // The request number is taken under the lock, so that two requests cannot share one.
            // The time is noted before the delay and so marks the arrival, not the answer.
            n = eventRequests++;
            eventRequestTimes.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        }
        delay(n);
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        const std::lock_guard<std::mutex> lock(mutex);
        // A batch may hold 1 to 500 events, and the size limit of 1,000,000 bytes applies to the
        // inflated JSON, not to the gzip bytes sent.
        Check(body.is_array() && !body.empty() && body.size() <= 500 && req.body.size() <= 1000000,
              "batch shape");
        if (body.is_array()) {
            batches.emplace_back();
            for (const auto& e : body) {
                // Ids are noted before the status is chosen, so posted also counts events that are
                // refused. Comparing it with accepted is how the tests see repeats.
                posted.push_back(e.value("event_uuid", ""));
                batches.back().push_back(posted.back());
            }
        }
        res.status = answer(n);
        decorate(n, res);
        if (res.status / 100 == 2 && body.is_array())
            for (const auto& e : body) {
                CheckEvent(e);
                accepted.push_back(e);
            }
    }

    httplib::Server server;
    std::thread thread;
};

// QuickOptions is public and static because the killed game's test, which does not derive from
// this fixture, needs the same settings.
class UploadTest : public SdkFixture {
public:
    // Short intervals, so that retries and backoff happen within a test.
    static CollectorOptions QuickOptions() {
        CollectorOptions o;
        // The values depend on each other: a request gives up after 0.3 s and retries wait between
        // 0.02 and 0.1 s, so several tries fit into the 3 s allowed at quit.
        o.batchIntervalSeconds = 0.05;
        o.requestTimeoutSeconds = 0.3;
        o.backoffInitialSeconds = 0.02;
        o.backoffMaxSeconds = 0.1;
        o.flushOnQuitSeconds = 3.0;
        return o;
    }

protected:
    void StartSession(const std::string& url, const std::string& key = gameKey,
                      const std::string& secret = secretKey) {
        // Keys, collector options and the user id are all set before Initialize starts the
        // session. Changes a test makes to options must therefore come before this call.
        options.url = url;
        GameAnalytics::ConfigureKeys({key, secret, "1.0.0"});
        GameAnalytics::ConfigureCollector(options);
        GameAnalytics::SetCustomId("player-1");
        GameAnalytics::Initialize();
    }
    // Makes the three middle entries of session: status 1 becomes "Start:1", the design event
    // carries the value 300, and status 2 becomes "Complete:1" with the score 12.
    void PlayALevel() {
        GameAnalytics::NewProgressionEvent(1, "1");
        GameAnalytics::NewDesignEvent("coins", 300.0f);
        GameAnalytics::NewProgressionEvent(2, "1", 12);
    }
    // An event without an event_id gives its category and a trailing space, which is why the
    // expected lists contain "user " and "session_end ". Pending builds its strings in the same
    // form, so both can be compared with session.
    static std::vector<std::string> Ids(const std::vector<nlohmann::json>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.value("category", "") + " " + e.value("event_id", ""));
        return out;
    }
    std::vector<std::string> Pending() const {
        std::vector<std::string> out;
        for (const auto& e : platform::sdk::Outbox(platform::sdk::Outbox::DefaultPath()).ReadAll())
            if (!e.sent) out.push_back(e.category + " " + e.eventId);
        return out;
    }

    // What one played level must produce, in order. The first and last entries are added by the
    // SDK around the three events of PlayALevel.
    const std::vector<std::string> session{"user ", "progression Start:1", "design coins",
                                           "progression Complete:1", "session_end "};
    CollectorOptions options = QuickOptions();
};

TEST_F(UploadTest, ANormalSessionArrivesWholeInOrderSignedAndWithTheAnnotations) {
    Collector collector;
    StartSession(collector.Url());
    PlayALevel();
    GameAnalytics::EndSession();

    EXPECT_TRUE(collector.problems.empty()) << ::testing::PrintToString(collector.problems);
    EXPECT_EQ(collector.initRequests, 1);
    EXPECT_EQ(Ids(collector.accepted), session);
    std::set<std::string> uuids;
    for (const auto& e : collector.accepted) {
        uuids.insert(e.value("event_uuid", ""));
        EXPECT_EQ(e["user_id"], "player-1");
        EXPECT_EQ(e["session_id"], collector.accepted[0]["session_id"]);
        // client_ts moved by the server's offset (+100 s).
        EXPECT_NEAR(e["client_ts"].get<double>(), static_cast<double>(std::time(nullptr) + 100), 5.0);
    }
    EXPECT_EQ(uuids.size(), collector.accepted.size());
    // Positions follow session: index 3 is the completed level with its score, and index 2 is the
    // design event with its value.
    EXPECT_EQ(collector.accepted[3]["score"], 12);
    EXPECT_EQ(collector.accepted[2]["value"], 300.0);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(gameKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(secretKey), std::string::npos) << line.text;
    }
    EXPECT_TRUE(Pending().empty()) << "delivered rows are pruned";
    // Pending skips sent rows, so it would also be empty if they were merely marked. Reading all
    // rows shows that they were really removed.
    EXPECT_TRUE(platform::sdk::Outbox(platform::sdk::Outbox::DefaultPath()).ReadAll().empty());
}

// Answers that must be retried: the session still arrives whole, in order, once.
struct RetryCase {
    const char* name;
    std::function<void(Collector&)> arrange;
    // A lower bound on the time from the first events request to the second. It shows that the
    // client waited before retrying instead of sending again at once.
    double minSecondsBetweenFirstTwo;
};

class UploadRetryTest : public UploadTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(UploadRetryTest, IsRetriedUntilDeliveredWithoutLossOrCopy) {
    Collector collector;
    GetParam().arrange(collector);
    StartSession(collector.Url());
    PlayALevel();
    GameAnalytics::EndSession();

    EXPECT_TRUE(collector.problems.empty()) << ::testing::PrintToString(collector.problems);
    EXPECT_EQ(Ids(collector.accepted), session);
    EXPECT_GE(collector.eventRequests, 2);
    ASSERT_GE(collector.eventRequestTimes.size(), 2u);
    // The times come from the steady clock, so a change of the system time during the test cannot
    // upset the difference.
    EXPECT_GE(collector.eventRequestTimes[1] - collector.eventRequestTimes[0],
              GetParam().minSecondsBetweenFirstTwo);
    EXPECT_TRUE(Pending().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UploadRetryTest,
    ::testing::Values(RetryCase{"ServerError",
                                [](Collector& c) { c.answer = [](int n) { return n < 2 ? 500 : 200; }; },
                                0.005},
                      RetryCase{"ThrottledWithRetryAfter",
                                [](Collector& c) {
                                    // The first request is throttled with a Retry-After of one
                                    // second, ten times the largest backoff in the quick options.
                                    // A client that ignored the header would come back too early
                                    // for the 0.95 bound.
                                    c.answer = [](int n) { return n == 0 ? 429 : 200; };
                                    c.decorate = [](int n, httplib::Response& r) {
                                        if (n == 0) r.set_header("Retry-After", "1");
                                    };
                                },
                                0.95},
                      RetryCase{"GarbageInitAnswer",
                                [](Collector& c) {
                                    c.garbageInits = 1;
                                    // The bad init answer alone would leave a single events
                                    // request. The 503 on the first one is there because the
                                    // shared test body asks for at least two, with a wait between
                                    // them.
                                    c.answer = [](int n) { return n == 0 ? 503 : 200; };
                                },
                                0.005},
                      RetryCase{"Timeout",
                                [](Collector& c) {
                                    // Only the first request is held, for 600 ms, twice the
                                    // client's timeout of 0.3 s. The client therefore gives up on
                                    // it and sends another.
                                    c.delay = [](int n) {
                                        if (n == 0)
                                            std::this_thread::sleep_for(std::chrono::milliseconds(600));
                                    };
                                },
                                0.25}),
    testsupport::CaseName());

TEST_F(UploadTest, ABatchRefusedWith400IsKeptAsRejectedAndNotRetried) {
    Collector collector;
    collector.answer = [](int) { return 400; };
    StartSession(collector.Url());
    PlayALevel();
    GameAnalytics::EndSession();

    // Each batch is refused once and never sent again.
    EXPECT_EQ(std::set<std::string>(collector.posted.begin(), collector.posted.end()).size(), 5u);
    // Five different ids and five in total mean that each event was posted exactly once. The set
    // alone would hide a repeat, and the total alone would hide a missing event.
    EXPECT_EQ(collector.posted.size(), 5u);
    EXPECT_TRUE(Pending().empty());
    const auto rejected = platform::sdk::Outbox(platform::sdk::Outbox::DefaultPath()).ReadRejected();
    ASSERT_EQ(rejected.size(), 5u);
    EXPECT_EQ(rejected[0].attempts, 400);
    // How the five events are split into batches depends on timing, so the number of log lines is
    // compared with the number of requests instead of a fixed figure.
    EXPECT_EQ(log.CountPrefix("GameAnalytics: the collector refused a batch of "), collector.eventRequests);
    // The prefix counted above stops at the number of events, which varies. This loop checks the
    // rest of the message, including the status and the table the rows went to.
    int explained = 0;
    for (const auto& line : log.Lines())
        if (line.text.find(" events (HTTP 400); kept in the outbox table `rejected`") != std::string::npos)
            ++explained;
    EXPECT_EQ(explained, collector.eventRequests);
}

TEST_F(UploadTest, ADisabledGameSendsNothingAndKeepsItsEvents) {
    Collector collector;
    collector.enabled = false;
    StartSession(collector.Url());
    PlayALevel();
    GameAnalytics::EndSession();

    EXPECT_EQ(collector.initRequests, 1);
    EXPECT_EQ(collector.eventRequests, 0);
    EXPECT_EQ(Pending(), session);
    EXPECT_TRUE(log.Contains(
        "GameAnalytics: the collector has disabled this game; nothing is uploaded this session"));
}

TEST_F(UploadTest, EventsOfARunOfflineAreDeliveredByTheNextRunOnline) {
    int port = 0;
    {
        // Destroying the probe at the end of the scope closes its port, so the first run gets
        // refused connections at an address the second collector can take over.
        Collector probe;  // a free port, then nothing listens there
        port = probe.port;
    }
    options.flushOnQuitSeconds = 0.3;
    StartSession("http://127.0.0.1:" + std::to_string(port));
    PlayALevel();
    GameAnalytics::EndSession();
    EXPECT_EQ(Pending(), session);

    // The next run, with the collector up.
    Collector collector(port);
    // Another process could have taken the port in between. Stopping here shows that as a setup
    // problem instead of a failed delivery.
    ASSERT_EQ(collector.port, port);
    {
        // A new engine in the same data folder plays the part of the next run. The inner scope
        // shuts it down before the results are read.
        platform::Engine next;
        options.flushOnQuitSeconds = 3.0;
        StartSession(collector.Url());
        GameAnalytics::EndSession();
    }
    // The rows left by the offline run come first, followed by the new run's own framing rows. No
    // level is played the second time, so nothing else is added.
    std::vector<std::string> expected = session;
    expected.push_back("user ");
    expected.push_back("session_end ");
    EXPECT_EQ(Ids(collector.accepted), expected);
    EXPECT_TRUE(collector.problems.empty()) << ::testing::PrintToString(collector.problems);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(UploadTest, ACollectorThatNeverAnswersBlocksNeitherTheGameNorItsQuit) {
    Collector collector;
    collector.delay = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    options.requestTimeoutSeconds = 5.0;  // longer than the flush: the quit must cut it short
    options.flushOnQuitSeconds = 0.3;
    StartSession(collector.Url());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a request is under way
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) GameAnalytics::NewDesignEvent("while_hanging");
    const double queueing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    GameAnalytics::EndSession();
    // start was taken before the queueing, so that part is subtracted and only the time spent in
    // EndSession remains.
    const double quit =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - queueing;

    EXPECT_LT(queueing, 0.5) << "queueing waited on the network";
    // The limit lies above the 0.3 s flush but below the collector's delay of 1.5 s, so a quit
    // that waited for the answer would fail.
    EXPECT_LT(quit, 1.2) << "the quit outlived its flush time";
    EXPECT_TRUE(collector.accepted.empty());
    // 102 is the 100 design events plus the "user" and "session_end" rows. The request that was
    // cut short must not mark its events as sent.
    EXPECT_EQ(Pending().size(), 102u) << "everything stays for the next run";
}

// Writes a self-signed certificate for 127.0.0.1 and its key; false when OpenSSL fails.
bool WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key != nullptr && cert != nullptr;
    if (ok) {
        // The certificate is valid from now for 3600 seconds, which keeps expiry from being the
        // reason for its refusal.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Subject and issuer are the same name and the certificate is signed with its own key. No
        // authority vouches for it, although its name matches the host.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    // Files are opened only when signing worked. Everything after that runs on success and failure
    // alike: open files are closed, and the OpenSSL free functions accept null.
    FILE* certFile = ok ? std::fopen(certPath.c_str(), "w") : nullptr;
    FILE* keyFile = ok ? std::fopen(keyPath.c_str(), "w") : nullptr;
    ok = ok && certFile && keyFile && PEM_write_X509(certFile, cert) == 1 &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (certFile) std::fclose(certFile);
    if (keyFile) std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST_F(UploadTest, AnHttpsCollectorWithoutATrustedCertificateGetsNothing) {
    const std::string certPath = dataDir + "/cert.pem", keyPath = dataDir + "/key.pem";
    ASSERT_TRUE(WriteSelfSignedCertificate(certPath, keyPath));
    httplib::SSLServer server(certPath.c_str(), keyPath.c_str());
    ASSERT_TRUE(server.is_valid());
    // Atomic because the handler counts on a server thread while the test reads the total on its
    // own.
    std::atomic<int> requests{0};
    server.Post(R"(/v2/.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        // The handler would give a usable init answer, so if the client let the certificate pass,
        // requests would follow and the count would show it.
        res.set_content("{\"enabled\":true,\"server_ts\":1}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    options.flushOnQuitSeconds = 0.5;
    StartSession("https://127.0.0.1:" + std::to_string(port));
    PlayALevel();
    GameAnalytics::EndSession();
    server.stop();
    thread.join();

    EXPECT_EQ(requests.load(), 0) << "no request passed the certificate check";
    EXPECT_GE(log.CountPrefix("GameAnalytics: init failed ("), 1);
    EXPECT_EQ(Pending(), session);
}

// Keys and URLs that must not lead to any upload: one clear line, events kept, no key logged.
struct RefusedSetup {
    const char* name;
    std::string gameKey;
    std::string secretKey;
    std::string url;  // "COLLECTOR": the test's collector
    std::string line;
};

class UploadRefusedTest : public UploadTest, public ::testing::WithParamInterface<RefusedSetup> {};

TEST_P(UploadRefusedTest, NothingIsSentAndOneLineSaysWhy) {
    Collector collector;
    const RefusedSetup& p = GetParam();
    // The collector runs even for setups whose URL points elsewhere, so that its counters can show
    // that nothing reached it.
    StartSession(p.url == "COLLECTOR" ? collector.Url() : p.url, p.gameKey, p.secretKey);
    PlayALevel();
    GameAnalytics::EndSession();

    EXPECT_EQ(collector.initRequests + collector.eventRequests, 0);
    EXPECT_EQ(Pending(), session);
    EXPECT_EQ(log.Count(p.line), 1);
    for (const auto& line : log.Lines()) {
        // Searching for an empty string succeeds at position 0 of every line, so a case without a
        // key has to skip this check or it would always fail.
        if (!p.gameKey.empty()) {
            EXPECT_EQ(line.text.find(p.gameKey), std::string::npos) << line.text;
        }
        if (!p.secretKey.empty()) {
            EXPECT_EQ(line.text.find(p.secretKey), std::string::npos) << line.text;
        }
    }
}

const std::string malformed =
    "GameAnalytics: the game key or secret key is missing or malformed; nothing is uploaded and events stay "
    "in "
    "the outbox";

// Each case breaks one part of a setup that would otherwise work: missing keys, a game key of 8
// characters, a secret with letters outside hex, no URL, and plain http to a named host. The three
// key cases share one message.
INSTANTIATE_TEST_SUITE_P(
    Setups, UploadRefusedTest,
    ::testing::Values(
        RefusedSetup{"IgnoredKeys", "", "", "COLLECTOR", malformed},
        RefusedSetup{"ShortGameKey", "5c6bcb54", secretKey, "COLLECTOR", malformed},
        RefusedSetup{"SecretNotHex", gameKey, "zz09e201139003ae0c471a613f3d7126af459fb9", "COLLECTOR",
                     malformed},
        RefusedSetup{"NoUrl", gameKey, secretKey, "",
                     "GameAnalytics: no collector URL is set; events stay in the outbox"},
        RefusedSetup{"PlainHttpToAnotherHost", gameKey, secretKey, "http://collector.invalid",
                     "GameAnalytics: plain http is allowed only to a loopback address; use https; nothing is "
                     "uploaded and events stay in the outbox"}),
    testsupport::CaseName());

struct UrlCase {
    const char* name;
    const char* url;
    bool accepted;
};

class CollectorUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CollectorUrlTest, OnlyHttpsOrLoopbackHttpIsAccepted) {
    // CheckUrl returns its objection as text, so an empty result means the URL is accepted.
    EXPECT_EQ(CollectorProtocol::CheckUrl(GetParam().url).empty(), GetParam().accepted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, CollectorUrlTest,
    ::testing::Values(UrlCase{"Https", "https://api.gameanalytics.com", true},
                      UrlCase{"HttpsWithPortAndPath", "https://example.org:8443/ga/", true},
                      UrlCase{"HttpLoopback", "http://127.0.0.1:8080", true},
                      UrlCase{"HttpLoopbackRange", "http://127.10.0.3", true},
                      UrlCase{"HttpLocalhost", "http://localhost:9", true},
                      UrlCase{"HttpIpv6Loopback", "http://[::1]:9", true},
                      UrlCase{"HttpPrivateAddress", "http://192.168.1.4", false},
                      UrlCase{"HttpLookalikeHost", "http://127.0.0.1.example.org", false},
                      UrlCase{"CredentialsInUrl", "https://user:pw@example.org", false},
                      UrlCase{"OtherScheme", "ftp://example.org", false},
                      UrlCase{"NoHost", "https://", false},
                      UrlCase{"BadPort", "https://example.org:99999", false},
                      UrlCase{"Query", "https://example.org/?x=1", false}),
    testsupport::CaseName());

TEST(CollectorProtocolTest, GzipRoundTripsAndTheSignatureIsTheKnownHmac) {
    const std::string body = R"([{"category":"user"}])";
    // Gzip output is not compared with fixed bytes; what matters is that inflating it gives the
    // body back. Input that is not gzip must yield nullopt instead of an exception or partial
    // text.
    EXPECT_EQ(CollectorProtocol::Gunzip(*CollectorProtocol::Gzip(body)), body);
    EXPECT_EQ(CollectorProtocol::Gunzip("not gzip"), std::nullopt);
    // RFC 4231 test case 2: HMAC-SHA256("Jefe", "what do ya want for nothing?"), Base64.
    EXPECT_EQ(CollectorProtocol::Authorization("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

// Accepts one connection on 127.0.0.1, reads a little of the request and resets it.
class ConnectionResetter {
public:
    ConnectionResetter() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The socket was bound to port 0, so the system picked one. getsockname reads it back, and
        // length must hold the size of the buffer going in.
        socklen_t length = sizeof address;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(_listen, 4);
        _thread = std::thread([this] {
            // accept blocks until a client connects, so Join has to come after a session has been
            // started with this port. Otherwise it would wait without end.
            const int connection = ::accept(_listen, nullptr, nullptr);
            if (connection >= 0) {
                char buffer[64];
                (void)::recv(connection, buffer, sizeof buffer, 0);
                // Lingering switched on with a time of zero makes close drop the connection with a
                // reset instead of the normal shutdown, which is the failure this class has to
                // produce.
                const linger reset{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(connection);
            }
            ::close(_listen);
        });
    }
    // Must be called before the object is destroyed, since a std::thread that is still joinable
    // ends the process. After it returns, the listening socket is closed as well.
    void Join() { _thread.join(); }

    int port = 0;

private:
    int _listen = -1;
    std::thread _thread;
};

TEST_F(UploadTest, AResetConnectionIsRetriedAndTheSessionStillArrivesWhole) {
    ConnectionResetter resetter;
    StartSession("http://127.0.0.1:" + std::to_string(resetter.port));
    PlayALevel();
    resetter.Join();  // the first request has been reset; the port is free again
    // The client keeps the URL it was given, so the real collector has to take over the same port,
    // and that is possible only after Join.
    Collector collector(resetter.port);
    ASSERT_EQ(collector.port, resetter.port);
    GameAnalytics::EndSession();

    EXPECT_EQ(Ids(collector.accepted), session);
    EXPECT_TRUE(collector.problems.empty()) << ::testing::PrintToString(collector.problems);
    EXPECT_GE(log.CountPrefix("GameAnalytics: init failed ("), 1);
}

// A game process killed at a random moment of its upload loses nothing, and the next run
// sends at most the one batch that was in flight a second time.
TEST_F(UploadTest, AKillDuringTheUploadLosesNothingAndRepeatsAtMostOneBatch) {
    // With at most 300 events in a batch this gives at least four requests of 40 ms each, about
    // 160 ms in all. A kill 0 to 150 ms after storing can then fall inside the upload.
    constexpr int events = 1200;
    std::mt19937 random(12345);
    int interrupted = 0;
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string trialDir = dataDir + "/trial" + std::to_string(trial);
        std::filesystem::create_directories(trialDir);
        // Each trial has its own data folder, so that rows of an earlier trial cannot be counted
        // in this one. The started process receives the same path through its environment.
        platform::Application::SetPersistentDataPath(trialDir);
        Collector collector;
        collector.delay = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
        options.url = collector.Url();
        options.maxBatchEvents = 300;

        // The game runs in a process of its own: this test binary started again with only
        // the game's part (KillTrialGame). A bare fork would copy a process whose collector
        // threads may hold locks (the allocator's among them) and could hang the child.
        int ready[2];
        // The child writes one byte to this pipe once its events are stored. That is the earliest
        // moment from which a kill must lose nothing.
        ASSERT_EQ(::pipe(ready), 0);
        const std::vector<std::string> extra = {"GROWER_KILL_TRIAL_DIR=" + trialDir,
                                                "GROWER_KILL_TRIAL_URL=" + collector.Url(),
                                                "GROWER_KILL_TRIAL_FD=" + std::to_string(ready[1])};
        // Built before the fork because a child of a process with several threads should do little
        // more than exec. The pointers refer into extra, which must stay unchanged until then, and
        // execve needs the closing null.
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
        for (const std::string& e : extra) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        // The game's part has the DISABLED_ prefix, so ordinary runs pass over it. This flag
        // together with the filter runs that one test and no other.
        char disabled[] = "--gtest_also_run_disabled_tests";
        char filter[] = "--gtest_filter=UploadKillTrial.DISABLED_Game";
        char* argv[] = {exe, disabled, filter, nullptr};
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::execve(exe, argv, env.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        char signal = 0;
        pollfd wait{ready[0], POLLIN, 0};
        // If the child dies early, the pipe closes and read returns 0, so stored is false without
        // waiting the full 60 seconds. This works because the parent has already closed its own
        // writing end.
        const bool stored = ::poll(&wait, 1, 60'000) == 1 && ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
        if (!stored) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            FAIL() << "the game process never stored its events";
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        {
            const std::lock_guard<std::mutex> lock(collector.mutex);
            // Fewer accepted events than were stored means the kill came before the upload was
            // complete. The check after the loop needs at least one such trial, or the test would
            // have proved nothing.
            if (collector.accepted.size() < static_cast<std::size_t>(events)) ++interrupted;
        }

        {
            // Opens the killed process's data folder in this process and delivers what is left.
            // The longer flush time leaves room for several delayed batches.
            platform::Engine next;  // the next run delivers the rest
            options.flushOnQuitSeconds = 10.0;
            StartSession(collector.Url());
            GameAnalytics::EndSession();
        }
        const std::lock_guard<std::mutex> lock(collector.mutex);
        std::set<std::string> delivered;
        // The set removes repeats, so its size answers one question: did each of the 1200 names
        // arrive? The framing rows of both runs are left out by the category.
        for (const auto& e : collector.accepted)
            if (e.value("category", "") == "design") delivered.insert(e.value("event_id", ""));
        EXPECT_EQ(delivered.size(), static_cast<std::size_t>(events)) << "every event arrived";
        // Repeats are counted by event_uuid over everything received. A batch that was in flight
        // at the kill may come a second time, so a count of 2 is allowed and 3 is not.
        std::map<std::string, int> copies;
        for (const auto& uuid : collector.posted) ++copies[uuid];
        std::set<std::string> repeated;
        for (const auto& [uuid, n] : copies) {
            EXPECT_LE(n, 2) << uuid;
            if (n > 1) repeated.insert(uuid);
        }
        // Whatever came twice was one batch.
        bool inOneBatch = repeated.empty();
        for (const auto& batch : collector.batches)
            if (!repeated.empty() && std::includes(std::set<std::string>(batch.begin(), batch.end()).begin(),
                                                   std::set<std::string>(batch.begin(), batch.end()).end(),
                                                   repeated.begin(), repeated.end()))
                inOneBatch = true;
        EXPECT_TRUE(inOneBatch) << repeated.size() << " events came twice";
        EXPECT_TRUE(Pending().empty());
    }
    EXPECT_GT(interrupted, 0) << "no kill fell inside an upload";
    // The last trial left the global data path in its own folder, so the fixture's path is put
    // back before the teardown.
    platform::Application::SetPersistentDataPath(dataDir);
}

// The game's part of the kill test above, in the process it starts; skipped elsewhere. Not an
// UploadTest: that fixture's own data folder would be left behind by the kill.
TEST(UploadKillTrial, DISABLED_Game) {
    const char* dir = std::getenv("GROWER_KILL_TRIAL_DIR");
    const char* url = std::getenv("GROWER_KILL_TRIAL_URL");
    const char* fd = std::getenv("GROWER_KILL_TRIAL_FD");
    // All three variables come from the kill test. Without them there is no collector or pipe to
    // use, so a run with disabled tests turned on ends here as skipped.
    if (dir == nullptr || url == nullptr || fd == nullptr) GTEST_SKIP() << "started by the kill test only";
    // Must match the count in the kill test, which expects this many different event ids to
    // arrive.
    constexpr int events = 1200;
    platform::Log::SetConsoleEnabled(false);
    platform::Application::SetPersistentDataPath(dir);
    CollectorOptions options = UploadTest::QuickOptions();
    options.url = url;
    options.maxBatchEvents = 300;
    options.flushOnQuitSeconds = 10.0;
    // Its events wait in memory until Initialize stores them in one go.
    platform::Engine game;
    // The events are queued before Initialize, and each gets its own number in the name so that
    // the parent can tell a lost event from a repeated one.
    for (int i = 0; i < events; ++i) GameAnalytics::NewDesignEvent("kill:e" + std::to_string(i));
    GameAnalytics::ConfigureKeys({gameKey, secretKey, "1.0.0"});
    GameAnalytics::ConfigureCollector(options);
    GameAnalytics::Initialize();
    // Must come before the byte is written to the pipe. Signalling earlier would let the parent
    // kill the process while events were still only in memory, and they would count as lost.
    GameAnalytics::Flush();  // stored: from here on nothing may be lost
    (void)!::write(std::atoi(fd), "s", 1);
    // Reached only when the kill comes late. It uploads what is left for up to 10 seconds, and the
    // process then leaves without running destructors.
    GameAnalytics::EndSession();
    ::_exit(0);
}

}  // namespace
