#pragma once
// Shows the average frame rate of the last `_granularity` frames in a UI text.
//
// Every frame first ends a measurement once `_granularity` frames are collected (CalcFPS),
// then records this frame's time. The first value therefore appears on frame
// `_granularity` + 1 and covers frames 1 to `_granularity`. The rate is 1 / mean frame time,
// truncated towards zero. A measurement without frames (a granularity below 1) shows 0;
// rates beyond the 32-bit range (zero-length frames) show the largest 32-bit value.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::GameName {

class ShowFps final : public platform::Component {
public:
    static void Reflect(platform::Fields<ShowFps>& f);

    // Ends a measurement: shows its rate and starts the next one.
    void CalcFPS();

private:
    void OnCreate() override;
    void OnFrame() override;

    platform::Ref<platform::Text> _fpsText;
    std::int32_t _granularity = 20;
    std::vector<double> _times;
    std::int32_t _counter = 0;
};

}  // namespace Ombrevale::GameName
