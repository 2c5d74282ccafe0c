#pragma once
// Screen properties through the device's Java class
// "com.ombrevale.ombrevalenative.ScreenPropertiesActivity": each query is one Java call on
// the class's one Java object ("getScreenWidth", "getScreenHeight": int, returned as they
// are; "getScreenScaleFactor": float, rounded to the nearest integer with halves to the
// even neighbour, 2.5 -> 2, 3.5 -> 4). A scale factor that is not a number counts as 0 and
// one beyond the integer range is clamped to it.
//
// The class handle and its Java object are set up once per run, at the first query of any
// ScreenAndroid (making one does not). A missing Java class yields 0 for the query (the
// bridge logs it once) and is looked up again at the next one, so the device classes may
// be registered after a first query.
#include <cstdint>

#include "native/IScreenNative.h"
#include "platform/java/AndroidJavaObject.h"

namespace Ombrevale::Native {

class ScreenAndroid final : public IScreenNative {
public:
    static constexpr const char* javaClassName = "com.ombrevale.ombrevalenative.ScreenPropertiesActivity";

    std::int32_t GetScreenScaleFactor() override;
    std::int32_t GetScreenWidth() override;
    std::int32_t GetScreenHeight() override;

    // The Java object that answers the queries (set up on first use).
    static const platform::java::AndroidJavaObject& Instance();
    // Forgets the class set-up (for tests that register a new Java class).
    static void ResetClass();

    // Round half to even, as the scale factor is rounded.
    static std::int32_t RoundHalfToEven(float value);
};

}  // namespace Ombrevale::Native
