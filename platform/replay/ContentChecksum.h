#pragma once
// A fingerprint of a content folder (scenes, templates, data assets, sounds): 16 lower-case
// hexadecimal digits of a 64-bit FNV-1a digest over every regular file below the folder,
// in path order, each as its relative path, its size and its bytes. A replay is only played
// back on the content it was recorded with.
//
// Returns an empty text (and fills error) when the folder or one of its files cannot be read.
#include <string>

namespace platform {

class ContentChecksum {
public:
    static std::string Of(const std::string& folder, std::string* error = nullptr);
};

}  // namespace platform
