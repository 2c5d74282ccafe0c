#pragma once
// Sample: on its first frame shows one screen property as the device reports it
// ("Screen Height: 1920", "Screen Width: 1080", "Screen Scale Factor: 3"). The value is read
// once; the text does not follow later changes. An unknown attribute leaves the text alone.
#include <cstdint>
#include <memory>

#include "native/ScreenManager.h"
#include "platform/assets/EnumNames.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Native::Samples {

class ShowScreenAttribute final : public platform::Component {
public:
    enum class ScreenAttribute : std::int32_t { Height = 0, Width = 1, ScaleFactor = 2 };

    static void Reflect(platform::Fields<ShowScreenAttribute>& f);

    void Construct(std::shared_ptr<ScreenManager> screenManager) {
        _screenManager = std::move(screenManager);
    }

private:
    void OnFirstFrame() override;

    platform::Ref<platform::Text> _screenAttributeText;
    ScreenAttribute _screenAttribute = ScreenAttribute::Height;
    std::shared_ptr<ScreenManager> _screenManager;
};

}  // namespace Ombrevale::Native::Samples

template <>
struct platform::EnumNames<Ombrevale::Native::Samples::ShowScreenAttribute::ScreenAttribute> {
    using A = Ombrevale::Native::Samples::ShowScreenAttribute::ScreenAttribute;
    static constexpr std::pair<A, const char*> values[] = {
        {A::Height, "Height"}, {A::Width, "Width"}, {A::ScaleFactor, "ScaleFactor"}};
};
