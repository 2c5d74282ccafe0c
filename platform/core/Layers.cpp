/*
 * Keeps 32 layer names and a 32 by 32 table of colliding pairs in function-local statics, built on
 * first use and shared by the whole process. Names() and Matrix() hand out references that the
 * public methods read and change in place. Layer numbers outside 0 to 31 are turned away before
 * they index either table.
 */
#include "platform/core/Layers.h"

namespace platform {

std::array<std::string, Layers::count>& Layers::Names() {
    static std::array<std::string, count> names = [] {
        std::array<std::string, count> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

std::array<std::uint32_t, Layers::count>& Layers::Matrix() {
    static std::array<std::uint32_t, count> m = [] {
        std::array<std::uint32_t, count> a{};
        a.fill(0xFFFFFFFFu);
        return a;
    }();
    return m;
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed slots such as 3 hold empty strings, so without the empty test a blank name would
    // match the first of them.
    for (int i = 0; i < count; ++i)
        if (!name.empty() && Names()[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= count) return "";
    return Names()[layer];
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < count) Names()[layer] = name;
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string> names) {
    std::uint32_t mask = 0;
    for (const auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

bool Layers::Collide(int a, int b) {
    if (a < 0 || b < 0 || a >= count || b >= count) return false;
    return (Matrix()[a] >> b) & 1u;
}

void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= count || b >= count) return;
    if (collide) {
        // Both rows are written so that Collide answers the same in either order: for 4 and 5, row
        // 4 gets bit 5 and row 5 gets bit 4.
        Matrix()[a] |= 1u << b;
        Matrix()[b] |= 1u << a;
    } else {
        Matrix()[a] &= ~(1u << b);
        Matrix()[b] &= ~(1u << a);
    }
}

void Layers::ResetToDefaults() { Matrix().fill(0xFFFFFFFFu); }

}  // namespace platform
