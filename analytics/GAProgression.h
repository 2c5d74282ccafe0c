#pragma once
// The status of a GameAnalytics progression event. The numbers are the service's own, and
// the wrapper hands them to the SDK unchanged.
#include <cstdint>

namespace Ombrevale::Analytics {

enum class GAProgression : std::int32_t {
    Undefined = 0,
    Start = 1,
    Complete = 2,
    Fail = 3,
};

}  // namespace Ombrevale::Analytics
