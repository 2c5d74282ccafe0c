#pragma once
// Writing a whole file so that a crash leaves either the old or the new content, never a
// torn one: temporary file in the same folder, write, flush and fsync, rename over the
// target, fsync the folder.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    // Returns false (and fills error when given) if any step failed; the target is then
    // untouched and the temporary file removed.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);

    // Makes an empty file (mode 0644) where none is; a file that is there already is left as
    // it is. Nothing is flushed: an empty file that a crash takes back leaves the folder as
    // it was before, with nothing in it lost. False (and error when given) when it cannot be
    // made.
    static bool CreateEmpty(const std::string& path, std::string* error = nullptr);

    // Removes the temporary files that writes of `path` left behind when their process was
    // killed: only regular files in path's folder named exactly as Write names them
    // ("." + file name + ".tmp-" + six letters or digits). Returns how many were removed.
    // Call it before the first write of a run; a write in progress elsewhere would lose its
    // temporary file.
    static int RemoveStaleTemporaries(const std::string& path);

    // Reads a whole file; false when it cannot be opened or is not a regular file (a folder).
    static bool Read(const std::string& path, std::string& out);

    // Test seam: called with the target path just before the rename; returning false makes
    // the write fail there, as a crash at that point would.
    static void SetBeforeRenameHook(std::function<bool(const std::string&)> hook);
};

}  // namespace platform
