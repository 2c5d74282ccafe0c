#pragma once
// The HTTP module's one exported function (the module is built from HttplibClient and
// HttpModule.cpp alone): a new client for the origin, owned by the caller, who deletes it
// through the HttpClient interface. The loader finds it with dlsym under this name.
#include "platform/sdk/HttpClient.h"

#define GROWER_HTTP_CREATE "grower_http_create"

extern "C" __attribute__((visibility("default"))) platform::sdk::HttpClient* grower_http_create(
    const char* origin, double timeoutSeconds);
