#pragma once
// A temporary folder that a test, benchmark or fuzz target owns for as long as it needs it.
//
//   testsupport::TempDir dir("lite-save");                  // <TMPDIR or /tmp>/lite-save-Ab12Cd
//   platform::Application::SetPersistentDataPath(dir.String());
//   std::ofstream(dir / "prefs.json") << "{}";
//
// Contract:
// - The constructor makes a new, empty folder with a unique name "<prefix>-XXXXXX" (mkdtemp, mode
//   0700) under `parent`, by default std::filesystem::temp_directory_path(): $TMPDIR when it is
//   set (every CTest run points it at build/<preset>/test-tmp), /tmp otherwise.
// - The destructor removes the folder and everything in it, folders the test made read-only or
//   unreadable included. It never throws; what cannot be removed is left (the suite's final
//   check names it).
// - Movable, not copyable: a moved-from TempDir owns nothing, its path is empty and its
//   destructor does nothing. A folder shared by the tests of one suite lives in a
//   std::optional<TempDir> made in SetUpTestSuite and reset in TearDownTestSuite.
// - Whatever else works in the folder must be done with it before the TempDir goes: declare the
//   TempDir before the engine, session or SDK that writes there, so it is destroyed after them.
//
// Failures: a prefix that is empty or holds a '/' throws std::invalid_argument; a folder that
// cannot be made throws std::system_error "cannot make a temporary folder <parent>/<prefix>-XXXXXX:
// <reason>" (GoogleTest reports it as the test's failure).
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(std::string_view prefix,
                     const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        if (prefix.empty() || prefix.find('/') != std::string_view::npos)
            throw std::invalid_argument("a temporary folder's prefix must be one name: \"" +
                                        std::string(prefix) + "\"");
        const std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
        std::string name = pattern;  // mkdtemp fills in the X's, on failure too
        if (::mkdtemp(name.data()) == nullptr) {
            const int error = errno;
            throw std::system_error(error, std::generic_category(),
                                    "cannot make a temporary folder " + pattern);
        }
        _path = std::move(name);
    }
    ~TempDir() { Remove(); }

    TempDir(TempDir&& other) noexcept : _path(std::exchange(other._path, {})) {}
    TempDir& operator=(TempDir&& other) noexcept {
        if (this != &other) {
            Remove();
            _path = std::exchange(other._path, {});
        }
        return *this;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string String() const { return _path.string(); }
    // A path inside the folder (nothing is made).
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

private:
    void Remove() noexcept {
        if (_path.empty()) return;
        std::error_code ec;
        if (std::filesystem::remove_all(_path, ec) == static_cast<std::uintmax_t>(-1) || ec) {
            // A test that took the write or search permission from a folder inside (to check
            // how a write fails) has left it that way: give the owner's permissions back, then
            // try again.
            GrantOwner(_path);
            std::filesystem::remove_all(_path, ec);
        }
        _path.clear();
    }
    static void GrantOwner(const std::filesystem::path& folder) noexcept {
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) GrantOwner(it->path());
    }

    std::filesystem::path _path;
};

}  // namespace testsupport
