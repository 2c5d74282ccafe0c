#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Image::fillAmount() const {
    if (std::isnan(_fillAmount)) return 0.0f;
    return std::clamp(_fillAmount, 0.0f, 1.0f);
}

Rect Image::FilledScreenRect() const {
    Rect r = ScreenRect();
    if (type != ImageType::Filled) return r;
    const float f = fillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f;
        if (fillOrigin == 1) r.x += r.width - w;
        r.width = w;
    } else {
        const float h = r.height * f;
        if (fillOrigin == 1) r.y += r.height - h;
        r.height = h;
    }
    return r;
}

}  // namespace platform
