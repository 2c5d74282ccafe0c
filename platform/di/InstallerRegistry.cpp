/*
 * Keeps one shared table from installer names to factories and fills containers from lists of
 * those names. Register adds an entry, Create makes a fresh installer from one, and Install does
 * that for each name in turn and runs the result on the container. A name has to be registered
 * before Install reaches it, or it is passed over.
 */
#include "platform/di/InstallerRegistry.h"

#include <exception>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace platform {

namespace {
struct Entry {
    std::type_index type;
    InstallerRegistry::Factory factory;
};
// A function-local static is built on the first call, so a registration made while other globals
// are still being initialized finds the map ready.
std::map<std::string, Entry>& Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}
}  // namespace

void InstallerRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it != entries.end()) {
        if (it->second.type != type)
            Log::Error("An installer named '" + name + "' is already registered (" +
                       ReadableTypeName(it->second.type) + "); " + ReadableTypeName(type) +
                       " is not registered under that name");
        return;
    }
    entries.emplace(name, Entry{type, std::move(factory)});
}

bool InstallerRegistry::Contains(const std::string& name) { return Entries().count(name) != 0; }

std::unique_ptr<Installer> InstallerRegistry::Create(const std::string& name) {
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    return it->second.factory();
}

void InstallerRegistry::Install(const std::vector<std::string>& names, DiContainer& container) {
    for (const std::string& name : names) {
        std::unique_ptr<Installer> installer = Create(name);
        if (!installer) {
            Log::Error("No installer is registered under the name '" + name + "'");
            continue;
        }
        // Bindings made before a throw are not undone here; the loop goes on with the next name.
        try {
            installer->InstallBindings(container);
        } catch (const std::exception& e) {
            Log::Error("Installer '" + name + "' failed: " + e.what());
        }
    }
}

}  // namespace platform
