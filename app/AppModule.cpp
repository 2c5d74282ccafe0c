#include "app/AppModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "app/ContentLocator.h"

#ifndef GROWER_INSTALL_LIBDIR
#define GROWER_INSTALL_LIBDIR "lib"
#endif

namespace fs = std::filesystem;

std::string AppModule::InstalledPath(const std::string& executablePath) const {
    return (fs::path(executablePath).parent_path().parent_path() / GROWER_INSTALL_LIBDIR / "grower" /
            _fileName)
        .string();
}

std::string AppModule::Find(const std::string& executablePath, std::string& reason) const {
    const std::string installed = InstalledPath(executablePath);
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed;
    // The build folder's copy serves only the executable built beside it: a copy of the
    // executable elsewhere must not pick up a module of another build.
    if (!_builtPath.empty() && ContentLocator::IsBuildExecutable(executablePath) &&
        fs::is_regular_file(_builtPath, ec))
        return _builtPath;
    reason = "the " + _what + " module " + installed + " is missing";
    return {};
}

void* AppModule::Open(const std::string& executablePath, const char* symbol, std::string& reason) const {
    const std::string path = Find(executablePath, reason);
    if (path.empty()) return nullptr;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        reason =
            "the " + _what + " module " + path + " cannot be loaded: " + (error ? error : "unknown error");
        return nullptr;
    }
    // Never closed, not even here: loading ran the module's registrations, which point into it.
    void* address = ::dlsym(handle, symbol);
    if (address == nullptr) reason = "the " + _what + " module " + path + " has no " + symbol;
    return address;
}
