// A component registered in a static library's object file that nothing references: it is
// only registered when the library is linked whole (grower_whole_archive).
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Component.h"

namespace {
class RegisteredElsewhere final : public platform::Component {
public:
    int _value = 0;
    static void Reflect(platform::Fields<RegisteredElsewhere>& f) {
        f.Field("_value", &RegisteredElsewhere::_value);
    }
};
}  // namespace

GROWER_REGISTER_TYPE(RegisteredElsewhere);
