#pragma once
// The desktop stand-in for the phone's "com.ombrevale.ombrevalenative.ScreenPropertiesActivity".
// Static "Instance" returns the one activity object, which answers "getScreenWidth" and
// "getScreenHeight" (int, the engine's screen size in pixels: the window's, or the headless
// size) and "getScreenScaleFactor" (float, the display's scale factor), read anew each call.
#include <memory>

#include "platform/java/JavaPeer.h"

namespace platform::java {

class DesktopScreenPropertiesActivity {
public:
    static constexpr const char* className = "com.ombrevale.ombrevalenative.ScreenPropertiesActivity";
    static std::shared_ptr<JavaPeer> MakeClass();
};

}  // namespace platform::java
