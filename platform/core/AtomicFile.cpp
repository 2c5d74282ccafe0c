#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

std::function<bool(const std::string&)>& BeforeRename() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string tmp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();

    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path);
    ::fchmod(fd, 0644);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot write " + tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (BeforeRename() && !BeforeRename()(path)) {
        ::unlink(tmp.c_str());
        if (error != nullptr) *error = "the write of " + path + " was interrupted before the rename";
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename " + tmp + " to " + path);
        ::unlink(tmp.c_str());
        return false;
    }
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AtomicFile::CreateEmpty(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST || Fail(error, "cannot create " + path);
    // The mode Write gives its files, whatever the umask.
    ::fchmod(fd, 0644);
    ::close(fd);
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out) {
    // A folder opens as a stream that reads as empty: that is not a file with no content.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One read of the size the file has now (copying through a string stream goes a byte at
    // a time); whatever it has beyond that (a file that grows meanwhile, or one that reports
    // no size) is read on to its end.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    out.clear();
    if (size > 0 && in) {
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), size);
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    in.clear();
    if (out.empty()) in.seekg(0, std::ios::beg);  // a file with no size may have failed the seeks
    if (in.peek() != std::char_traits<char>::eof()) {
        std::ostringstream rest;
        rest << in.rdbuf();
        out += rest.str();
    }
    return true;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters, nothing more: other files that merely start alike stay.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

void AtomicFile::SetBeforeRenameHook(std::function<bool(const std::string&)> hook) {
    BeforeRename() = std::move(hook);
}

}  // namespace platform
