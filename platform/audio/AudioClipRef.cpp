#include "platform/audio/AudioClipRef.h"

#include "platform/assets/AssetRef.h"
#include "platform/audio/AudioClip.h"

namespace platform {

// Loading goes through AssetRef, so the messages are those of every data asset reference.
const std::shared_ptr<AudioClip>& AudioClipRef::Get() const {
    if (!_loaded || _loadedPath != path) {
        _clip = path.empty() ? nullptr : AssetRef<AudioClip>(path).Get();
        _loadedPath = path;
        _loaded = true;
    }
    return _clip;
}

}  // namespace platform
