/*
 * Forwards each screen query to one shared Java object, and brings the fractional scale factor
 * into integer range on the way.
 */
#include "native/ScreenAndroid.h"

#include <cmath>
#include <limits>
#include <memory>

#include "native/JavaInstance.h"
#include "platform/java/AndroidJavaClass.h"

namespace Ombrevale::Native {

namespace {

using platform::java::AndroidJavaObject;

JavaInstance& ScreenClass() {
    static JavaInstance instance(ScreenAndroid::javaClassName);
    return instance;
}

}  // namespace

const AndroidJavaObject& ScreenAndroid::Instance() { return ScreenClass().Get(); }

void ScreenAndroid::ResetClass() { ScreenClass().Reset(); }

std::int32_t ScreenAndroid::GetScreenWidth() { return Instance().Call<std::int32_t>("getScreenWidth"); }

std::int32_t ScreenAndroid::GetScreenHeight() { return Instance().Call<std::int32_t>("getScreenHeight"); }

std::int32_t ScreenAndroid::GetScreenScaleFactor() {
    return RoundHalfToEven(Instance().Call<float>("getScreenScaleFactor"));
}

std::int32_t ScreenAndroid::RoundHalfToEven(float value) {
    // Not-a-number would pass both range checks below and reach the cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    const double v = value;
    double r = std::floor(v);
    const double rest = v - r;
    // Traced: 2.5 has floor 2, which is even, and stays 2; 3.5 has floor 3 and becomes 4; -2.5 has
    // floor -3 and becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // A double holds both limits exactly. Clamping precedes the cast because casting an
    // out-of-range value is undefined; infinities end here as well.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (r < lo) return std::numeric_limits<std::int32_t>::min();
    if (r > hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace Ombrevale::Native
