/*
 * Creates the one ScreenAndroid that answers for the manager's whole lifetime.
 */
#include "native/ScreenManager.h"

#include "native/ScreenAndroid.h"

namespace Ombrevale::Native {

ScreenManager::ScreenManager() : _screenNative(std::make_unique<ScreenAndroid>()) {}

}  // namespace Ombrevale::Native
