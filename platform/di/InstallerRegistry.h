#pragma once
// Installers by name, as the project settings and scene files refer to them.
//
//   platform::InstallerRegistry::Register<GameInstaller>("GameInstaller");
//
// Registering a name again with the same type does nothing; with another type the first
// registration stays and an error is logged. Install runs the named installers on a
// container in order: an unknown name, or an installer that throws, is logged and skipped.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/di/Installer.h"

namespace platform {

class InstallerRegistry {
public:
    using Factory = std::function<std::unique_ptr<Installer>()>;

    template <class T>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Installer, T>, "an installer derives from platform::Installer");
        Register(name, std::type_index(typeid(T)),
                 [] { return std::unique_ptr<Installer>(std::make_unique<T>()); });
    }
    static void Register(const std::string& name, std::type_index type, Factory factory);

    static bool Contains(const std::string& name);
    // A new installer of that name; nullptr when none is registered.
    static std::unique_ptr<Installer> Create(const std::string& name);
    // Runs each named installer on the container, in order.
    static void Install(const std::vector<std::string>& names, DiContainer& container);
};

}  // namespace platform
