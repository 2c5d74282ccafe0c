// Reflection and registration of the UI components.
#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

void Canvas::Reflect(Fields<Canvas>& f) {
    f.Field("scaleMode", &Canvas::scaleMode);
    f.Field("referenceResolution", &Canvas::referenceResolution);
    f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Field("scaleFactor", &Canvas::scaleFactor);
    f.Field("sortingOrder", &Canvas::sortingOrder);
}

void RectTransform::Reflect(Fields<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
}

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

void Text::Reflect(Fields<Text>& f) {
    f.Field("color", &Text::color);
    f.Field("raycastTarget", &Text::raycastTarget);
    f.Field("text", &Text::text);
    f.Field("fontSize", &Text::fontSize);
    f.Field("alignment", &Text::alignment);
    f.Field("font", &Text::font);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Canvas, "Canvas")
GROWER_REGISTER_TYPE_AS(platform::RectTransform, "RectTransform")
GROWER_REGISTER_TYPE_AS(platform::Image, "Image")
GROWER_REGISTER_TYPE_AS(platform::Text, "Text")
GROWER_REGISTER_TYPE_AS(platform::Button, "Button")
