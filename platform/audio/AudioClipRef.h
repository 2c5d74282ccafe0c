#pragma once
// A reference to an AudioClip asset file by its path relative to the assets folder
// ("audio/Shot.json"), read and written in files like every data asset reference: the path
// as a string, or null when unset. It behaves as AssetRef<AudioClip> does, but its loading
// lives in its .cpp, so a header that holds one (a component's fields) stays free of the
// asset machinery and its JSON library.
//
// Get() loads the clip on first use (shared and cached by path) and keeps the result, so a
// clip played on every shot is looked up once; a set path that cannot be loaded is logged
// once ("Data asset not found: <path>", or the loader's message) and then stays silent until
// the path changes.
#include <memory>
#include <string>

namespace platform {

class AudioClip;

class AudioClipRef {
public:
    using IsAssetRefTag = void;
    using AssetType = AudioClip;

    AudioClipRef() = default;
    AudioClipRef(std::string p) : path(std::move(p)) {}
    AudioClipRef(const char* p) : path(p) {}

    std::string path;

    bool IsSet() const { return !path.empty(); }
    // The clip, or nullptr when unset or when it cannot be loaded (logged).
    const std::shared_ptr<AudioClip>& Get() const;
    bool operator==(const AudioClipRef& other) const { return path == other.path; }

private:
    mutable std::shared_ptr<AudioClip> _clip;
    mutable std::string _loadedPath;
    mutable bool _loaded = false;
};

}  // namespace platform
