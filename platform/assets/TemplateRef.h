#pragma once
// A reference to a template file by its path relative to the assets folder
// ("templates/Projectile.json"). In files: the path as a string (or null when unset).
// Instantiate it with Templates::Instantiate.
#include <string>

namespace platform {

class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string p) : path(std::move(p)) {}
    TemplateRef(const char* p) : path(p) {}

    std::string path;
    bool IsSet() const { return !path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace platform
