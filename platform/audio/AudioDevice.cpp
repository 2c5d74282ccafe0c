/*
 * Holds the one registered opener and frees the native copies a Sound still owns when it is
 * destroyed.
 */
#include "platform/audio/AudioDevice.h"

namespace platform {

namespace {
// A function-local static is initialised on first use, so registering during static initialisation
// works in any order.
AudioDevice::Opener& RegisteredOpener() {
    static AudioDevice::Opener opener = nullptr;
    return opener;
}
}  // namespace

AudioDevice::Sound::~Sound() {
    if (release == nullptr) return;
    for (auto& [tenths, v] : variants)
        if (v.native != nullptr) release(v.native);
}

void AudioDevice::SetOpener(Opener opener) { RegisteredOpener() = opener; }

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& why) {
    if (RegisteredOpener() == nullptr) {
        why = "this program was built without a sound device";
        return nullptr;
    }
    return RegisteredOpener()(why);
}

}  // namespace platform
