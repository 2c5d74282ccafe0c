#include "platform/java/desktop/DesktopScreenPropertiesActivity.h"

#include <cstdint>

#include "platform/core/Screen.h"

namespace platform::java {

std::shared_ptr<JavaPeer> DesktopScreenPropertiesActivity::MakeClass() {
    auto instance = std::make_shared<JavaPeer>(ClassName);
    instance->DefineMethod("getScreenWidth", [](const JavaArgs&) -> JavaValue {
        return static_cast<std::int32_t>(Screen::width());
    });
    instance->DefineMethod("getScreenHeight", [](const JavaArgs&) -> JavaValue {
        return static_cast<std::int32_t>(Screen::height());
    });
    instance->DefineMethod("getScreenScaleFactor",
                           [](const JavaArgs&) -> JavaValue { return Screen::scaleFactor(); });
    auto cls = std::make_shared<JavaPeer>(ClassName);
    cls->DefineMethod("Instance", [instance](const JavaArgs&) -> JavaValue { return instance; });
    return cls;
}

}  // namespace platform::java
