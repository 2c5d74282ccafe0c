#pragma once
// The game's HTTP client, loaded when the first analytics uploader starts: cpp-httplib, the
// TLS library and their compressors live in a module of their own (grower_http.so), so that a
// run that uploads nothing (no collector set) never loads them or runs their start-up work.
//
// Install() makes the module's loader the HttpClient factory. The module is looked for where
// AppModule looks (<libdir>/grower beside bin/, or the build folder for the build's own
// executable). When it cannot be found or loaded, the uploader logs "GameAnalytics: cannot
// upload: <AppModule's reason>; events stay in the outbox" and every event stays queued.
#include <string>

class HttpModule {
public:
    static constexpr const char* fileName = "grower_http.so";

    // Main thread, once, before any uploader starts.
    static void Install(const std::string& executablePath);
};
