#pragma once
// Screen properties for runs without the device's Java layer: scale factor 1, and the
// engine's current screen size in pixels.
#include <cstdint>

#include "native/IScreenNative.h"
#include "platform/core/Screen.h"

namespace Ombrevale::Native {

class ScreenEditor final : public IScreenNative {
public:
    std::int32_t GetScreenScaleFactor() override { return 1; }
    std::int32_t GetScreenWidth() override { return platform::Screen::Width(); }
    std::int32_t GetScreenHeight() override { return platform::Screen::Height(); }
};

}  // namespace Ombrevale::Native
