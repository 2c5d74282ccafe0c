/*
 * Runs the installer registered under the name "NativeInstaller" on an empty container and checks
 * what it binds. The fake device's call log, compared before the first resolve, shows which
 * manager was built during installation. Resolving both types twice then shows that the container
 * shares one instance of each.
 */
#include <gtest/gtest.h>

#include "FakeJava.h"
#include "native/HapticManager.h"
#include "native/NativeInstaller.h"
#include "native/ScreenManager.h"
#include "platform/core/Engine.h"
#include "platform/di/DiContainer.h"
#include "platform/di/InstallerRegistry.h"

using namespace Ombrevale::Native;

TEST(NativeInstaller, BindsOneScreenManagerAndAHapticManagerMadeAtInstall) {
    platform::Engine engine;
    FakeJava java;
    platform::DiContainer container;
    auto installer = platform::InstallerRegistry::Create("NativeInstaller");
    ASSERT_NE(installer, nullptr);
    installer->InstallBindings(container);
    // The haptic manager (and its HapticAndroid) exists already; the screen manager not yet.
    EXPECT_EQ(java.calls, (std::vector<std::string>{"Instance", "hapticSupported"}));

    auto haptics = container.Resolve<HapticManager>();
    EXPECT_EQ(haptics, container.Resolve<HapticManager>());
    EXPECT_TRUE(haptics->HapticEnabled());
    EXPECT_TRUE(haptics->HapticSupported());

    auto screen = container.Resolve<ScreenManager>();
    // Pointers are compared, so a second manager that gave equal answers would still fail.
    EXPECT_EQ(screen, container.Resolve<ScreenManager>());
    EXPECT_EQ(screen->GetScreenWidth(), 1440);
}
