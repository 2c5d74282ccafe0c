// The entry point of the HTTP module: a shared object holding HttplibClient alone, so that the
// game loads cpp-httplib, OpenSSL's TLS library and the compressors they bring (and runs their
// start-up work) only in a run that uploads, when its uploader starts (see app/HttpModule.h).
#include "platform/sdk/http/HttpModule.h"

#include "platform/sdk/http/HttplibClient.h"

extern "C" platform::sdk::HttpClient* grower_http_create(const char* origin, double timeoutSeconds) {
    return new platform::sdk::HttplibClient(origin, timeoutSeconds);
}
