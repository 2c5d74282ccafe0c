#pragma once
// A device's screen as its application layer reports it: integer scale factor and size in
// pixels.
#include <cstdint>

namespace Ombrevale::Native {

class IScreenNative {
public:
    virtual ~IScreenNative() = default;
    virtual std::int32_t GetScreenScaleFactor() = 0;
    virtual std::int32_t GetScreenWidth() = 0;
    virtual std::int32_t GetScreenHeight() = 0;
};

}  // namespace Ombrevale::Native
