#pragma once
// The base of a set of bindings. An installer is registered by name (InstallerRegistry) so
// that the project settings and a scene's context can list it; the container's owner makes
// it and calls InstallBindings once while the container is being filled.
namespace platform {

class DiContainer;

class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(DiContainer& container) = 0;
};

}  // namespace platform
