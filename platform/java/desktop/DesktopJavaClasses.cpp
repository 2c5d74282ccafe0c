/*
 * Gives JavaBridge a factory for each device class rather than a finished peer, so nothing is
 * built here; the controller choice is captured by value and applied when the haptic class is
 * first looked up.
 */
#include "platform/java/desktop/DesktopJavaClasses.h"

#include "platform/java/JavaBridge.h"
#include "platform/java/desktop/DesktopHapticActivity.h"
#include "platform/java/desktop/DesktopScreenPropertiesActivity.h"

namespace platform::java {

void RegisterDesktopJavaClasses(bool useGameControllers) {
    JavaBridge::Register(DesktopHapticActivity::className, [useGameControllers] {
        return DesktopHapticActivity::MakeClass(useGameControllers);
    });
    JavaBridge::Register(DesktopScreenPropertiesActivity::className,
                         [] { return DesktopScreenPropertiesActivity::MakeClass(); });
}

}  // namespace platform::java
