#pragma once
// Layer names (0..31) and the physics layer matrix of the project settings.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

class Layers {
public:
    static constexpr int count = 32;
    // -1 when no layer has this name.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    // A bit mask of the named layers (unknown names add nothing).
    static std::uint32_t GetMask(std::initializer_list<std::string> names);

    // Whether two layers collide (default: every pair does).
    static bool Collide(int a, int b);
    static void SetCollide(int a, int b, bool collide);
    static void ResetToDefaults();

private:
    static std::array<std::string, count>& Names();
    static std::array<std::uint32_t, count>& Matrix();
};

}  // namespace platform
