/*
 * Clamps the stored fill amount when it is read and cuts a Filled image's screen rect down to that
 * share.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE_AS(platform::Image, "Image")

namespace platform {

void Image::Reflect(Fields<Image>& f) {
    f.Field("color", &Image::color);
    f.Field("raycastTarget", &Image::raycastTarget);
    f.Field("sprite", &Image::sprite);
    f.Field("type", &Image::type);
    // "type" also names the component in scene files, so files set the image type here.
    f.Field("imageType", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin);
    f.Field("fillAmount", &Image::_fillAmount);
}

float Image::FillAmount() const {
    // std::clamp would hand NaN back, as every comparison with it is false.
    if (std::isnan(_fillAmount)) return 0.0f;
    return std::clamp(_fillAmount, 0.0f, 1.0f);
}

Rect Image::FilledScreenRect() const {
    Rect r = ScreenRect();
    if (type != ImageType::Filled) return r;
    const float f = FillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * f;
        // Moving the left edge keeps the right one fixed: x 10, width 200 and fill 0.25 give w 50
        // and x 160. An origin other than 1 keeps the left edge.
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
