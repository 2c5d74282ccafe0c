#pragma once
// A part of the game kept in a shared object of its own and opened with dlopen only when it
// is needed (the video decoder, the window), so that runs that never need it never load its
// libraries.
//
// A module is looked for where the game is installed (<prefix>/<libdir>/grower/<file>, beside
// <prefix>/bin/grower) and, for the executable the build just made and no other copy, at its
// path in the build folder. Open() keeps the module for the rest of the process (what it made
// may live until exit) and returns the address of the asked symbol, or nullptr with the
// reason, which names the file:
//   "the <what> module <path> is missing"
//   "the <what> module <path> cannot be loaded: <the loader's error>"
//   "the <what> module <path> has no <symbol>"
#include <string>

class AppModule {
public:
    // what: the module's name in messages ("video"); fileName: the installed file's name;
    // builtPath: where the build writes it ("" when it is not built here).
    AppModule(std::string what, std::string fileName, std::string builtPath)
        : _what(std::move(what)), _fileName(std::move(fileName)), _builtPath(std::move(builtPath)) {}

    // Where the installed game keeps the module for an executable at this path.
    std::string InstalledPath(const std::string& executablePath) const;
    // The path the module is opened from for this executable, or "" (and the reason) when
    // there is none.
    std::string Find(const std::string& executablePath, std::string& reason) const;
    // Opens the module (symbols bound at once, so that a module that does not fit this
    // executable fails here rather than later) and looks up `symbol`.
    void* Open(const std::string& executablePath, const char* symbol, std::string& reason) const;

private:
    std::string _what;
    std::string _fileName;
    std::string _builtPath;
};
