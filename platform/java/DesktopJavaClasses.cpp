/*
 * Registers the desktop haptic and screen-properties classes with JavaBridge as factories, so each
 * peer is made when its class is first looked up, not here.
 */
#include "platform/java/DesktopJavaClasses.h"

#include "platform/java/DesktopHapticActivity.h"
#include "platform/java/DesktopScreenPropertiesActivity.h"
#include "platform/java/JavaBridge.h"

namespace platform::java {

void RegisterDesktopJavaClasses(bool useGameControllers) {
    // The flag is captured by copy because the factory runs after this call has returned.
    JavaBridge::Register(DesktopHapticActivity::ClassName,
                         [useGameControllers] { return DesktopHapticActivity::MakeClass(useGameControllers); });
    JavaBridge::Register(DesktopScreenPropertiesActivity::ClassName, [] { return DesktopScreenPropertiesActivity::MakeClass(); });
}

}  // namespace platform::java
