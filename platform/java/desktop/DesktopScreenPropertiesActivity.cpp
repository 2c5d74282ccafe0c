/*
 * Puts the three screen queries on one instance object, which the class peer hands out through its
 * static method and keeps alive by capturing it.
 */
#include "platform/java/desktop/DesktopScreenPropertiesActivity.h"

#include <cstdint>

#include "platform/core/Screen.h"

namespace platform::java {

std::shared_ptr<JavaPeer> DesktopScreenPropertiesActivity::MakeClass() {
    auto instance = std::make_shared<JavaPeer>(className);
    // The cast selects the int alternative of JavaValue; a typed call matches the exact kind and
    // does not convert between number types.
    instance->DefineMethod("getScreenWidth", [](const JavaArgs&) -> JavaValue {
        return static_cast<std::int32_t>(Screen::Width());
    });
    instance->DefineMethod("getScreenHeight", [](const JavaArgs&) -> JavaValue {
        return static_cast<std::int32_t>(Screen::Height());
    });
    instance->DefineMethod("getScreenScaleFactor",
                           [](const JavaArgs&) -> JavaValue { return Screen::ScaleFactor(); });
    auto cls = std::make_shared<JavaPeer>(className);
    cls->DefineMethod("Instance", [instance](const JavaArgs&) -> JavaValue { return instance; });
    return cls;
}

}  // namespace platform::java
