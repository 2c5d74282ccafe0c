#include "game/ShowFps.h"

#include <cmath>
#include <limits>
#include <string>

#include "game/StateChecksum.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Time.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::GameName::ShowFps, "ShowFps")

namespace Ombrevale::GameName {

void ShowFps::Reflect(platform::Fields<ShowFps>& f) {
    f.Field("_fpsText", &ShowFps::_fpsText);
    // How many frames to wait until you re-calculate the FPS
    f.Field("_granularity", &ShowFps::_granularity);
}

namespace {
std::int32_t TruncatedRate(double rate) {
    if (std::isnan(rate)) return 0;
    if (rate >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rate <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rate);  // truncates towards zero
}
}  // namespace

void ShowFps::OnCreate() {
    // The player shows and hides the text from the settings at any time, which is not the
    // game's doing: a replay compares the game without it.
    SceneObject().tag = StateChecksum::OUTSIDE_GAME_TAG;
    // One measurement's worth of room, so that recording frames allocates nothing.
    if (_granularity > 0) _times.reserve(static_cast<std::size_t>(_granularity));
}

void ShowFps::OnFrame() {
    if (_counter >= _granularity) {
        CalcFPS();
        _counter = 0;
    }
    _times.push_back(static_cast<double>(platform::Time::DeltaTime()));
    ++_counter;
}

void ShowFps::CalcFPS() {
    double sum = 0.0;
    for (double t : _times) sum += t;
    const double n = static_cast<double>(_times.size());
    _times.clear();
    const std::int32_t rate = TruncatedRate(1.0 / (sum / n));
    if (_fpsText) _fpsText->text = std::to_string(rate);
}

}  // namespace Ombrevale::GameName
