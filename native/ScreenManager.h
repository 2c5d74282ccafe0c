#pragma once
// The screen's scale factor, width and height as the device's application layer reports
// them. It always asks a ScreenAndroid (on every platform), anew on every call; nothing is
// remembered. Built by the dependency-injection container with its default constructor.
#include <cstdint>
#include <memory>

#include "native/IScreenNative.h"

namespace Ombrevale::Native {

class ScreenManager {
public:
    ScreenManager();

    std::int32_t GetScreenScaleFactor() { return _screenNative->GetScreenScaleFactor(); }
    std::int32_t GetScreenWidth() { return _screenNative->GetScreenWidth(); }
    std::int32_t GetScreenHeight() { return _screenNative->GetScreenHeight(); }

private:
    const std::unique_ptr<IScreenNative> _screenNative;
};

}  // namespace Ombrevale::Native
