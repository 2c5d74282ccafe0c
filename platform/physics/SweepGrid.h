#pragma once
// The sweep targets of one physics step in a uniform grid over x and z, built once for the step
// and asked once per swept sphere: which targets' bounds overlap a box.
//
// A query answers exactly what a walk of the broadphase trees with the same box would: the
// targets whose bounds overlap it (touching counts; a bound that is not a number overlaps
// everything, as in the trees), each once, in the order they were added. Targets much wider
// than the typical one (floors, walls) are kept aside and tested on every query; a box that
// covers much of the grid, or is not a number, is answered by testing every target. Nothing
// fails: an empty grid answers nothing.
//
// It keeps the targets' pointers only until the next Clear(): build it again whenever a target
// may have moved or left.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/MathUtil.h"

namespace platform {

class Collider;

class SweepGrid {
public:
    void Clear();
    // In the order queries are to give them back.
    void Add(Collider* target, const Vector3& lo, const Vector3& hi);
    // After the last Add, before the first Query.
    void Build();
    // Appends to `out` the indices of the targets whose bounds overlap [lo, hi], ascending.
    void Query(const Vector3& lo, const Vector3& hi, std::vector<std::uint32_t>& out);

    Collider* Target(std::uint32_t i) const { return _targets[i].target; }
    std::size_t Size() const { return _targets.size(); }
    // Targets tested on every query (for tests and figures).
    std::size_t WideCount() const { return _wide.size(); }

private:
    struct Entry {
        Vector3 lo;
        Vector3 hi;
        Collider* target;
    };
    bool Overlaps(std::uint32_t i, const Vector3& lo, const Vector3& hi) const;
    int CellX(float x) const;
    int CellZ(float z) const;

    std::vector<Entry> _targets;
    std::vector<std::uint32_t> _wide;       // indices of the targets kept aside, ascending
    std::vector<std::uint32_t> _cellStart;  // per cell, where its indices start in _cellItems
    std::vector<std::uint32_t> _cellItems;  // per cell, the indices of the targets it touches
    std::vector<std::uint32_t> _fill;       // scratch of the build: per cell, where the next index goes
    std::vector<std::uint32_t> _stamp;      // per target, the last query that met it
    std::vector<float> _scratch;
    std::uint32_t _query = 0;
    float _minX = 0, _minZ = 0, _maxX = 0, _maxZ = 0;
    float _cell = 1;
    int _nx = 0, _nz = 0;
};

}  // namespace platform
