// Reflection and registration of Text, which has no .cpp of its own (every other UI
// component declares and registers its fields in its own .cpp).
#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace platform {

void Text::Reflect(Fields<Text>& f) {
    f.Field("color", &Text::color);
    f.Field("raycastTarget", &Text::raycastTarget);
    f.Field("text", &Text::text);
    f.Field("fontSize", &Text::fontSize);
    f.Field("alignment", &Text::alignment);
    f.Field("font", &Text::font);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Text, "Text")
