#include "platform/physics/SweepGrid.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float wideFactor = 4.0f;  // wider than this many typical targets: tested on every query
constexpr float minCell = 1e-3f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void SweepGrid::Clear() {
    _targets.clear();
    _wide.clear();
    _nx = _nz = 0;
}

void SweepGrid::Add(Collider* target, const Vector3& lo, const Vector3& hi) {
    _targets.push_back({lo, hi, target});
}

// The cell is the median target's width, so that a typical target touches a few cells and a
// typical query a few more; the grid spans only the targets that are not wide, so a level's
// floor does not stretch it over empty ground.
void SweepGrid::Build() {
    _wide.clear();
    _cellStart.clear();
    _cellItems.clear();
    _nx = _nz = 0;
    const std::size_t n = _targets.size();
    _stamp.assign(n, 0);
    _query = 0;
    if (n == 0) return;
    _scratch.clear();
    for (const Entry& e : _targets)
        if (Finite(e.lo) && Finite(e.hi)) _scratch.push_back(std::max(e.hi.x - e.lo.x, e.hi.z - e.lo.z));
    if (_scratch.empty()) {
        for (std::uint32_t i = 0; i < n; ++i) _wide.push_back(i);
        return;
    }
    const auto middle = _scratch.begin() + static_cast<std::ptrdiff_t>(_scratch.size() / 2);
    std::nth_element(_scratch.begin(), middle, _scratch.end());
    _cell = std::max(*middle, minCell);
    const float wideAbove = wideFactor * _cell;
    const auto wide = [&](const Entry& e) {
        return !Finite(e.lo) || !Finite(e.hi) || std::max(e.hi.x - e.lo.x, e.hi.z - e.lo.z) > wideAbove;
    };
    bool any = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Entry& e = _targets[i];
        if (wide(e)) {
            _wide.push_back(i);
            continue;
        }
        if (!any) {
            _minX = e.lo.x, _maxX = e.hi.x, _minZ = e.lo.z, _maxZ = e.hi.z;
            any = true;
        }
        _minX = std::min(_minX, e.lo.x), _maxX = std::max(_maxX, e.hi.x);
        _minZ = std::min(_minZ, e.lo.z), _maxZ = std::max(_maxZ, e.hi.z);
    }
    if (!any) return;
    // Small targets scattered far apart would ask for more cells than targets: the cells grow.
    const double maxCells = 4.0 * static_cast<double>(n) + 64.0;
    const double spanX = static_cast<double>(_maxX) - _minX, spanZ = static_cast<double>(_maxZ) - _minZ;
    double cells = (std::floor(spanX / _cell) + 1.0) * (std::floor(spanZ / _cell) + 1.0);
    if (cells > maxCells) _cell = static_cast<float>(_cell * std::sqrt(cells / maxCells) * 1.01);
    _nx = static_cast<int>(std::floor(spanX / _cell)) + 1;
    _nz = static_cast<int>(std::floor(spanZ / _cell)) + 1;
    _cellStart.assign(static_cast<std::size_t>(_nx) * _nz + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Entry& e = _targets[i];
        if (wide(e)) continue;
        for (int z = CellZ(e.lo.z); z <= CellZ(e.hi.z); ++z)
            for (int x = CellX(e.lo.x); x <= CellX(e.hi.x); ++x) ++_cellStart[z * _nx + x + 1];
    }
    for (std::size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
    _cellItems.resize(_cellStart.back());
    // Filled in target order, so that each cell lists its targets ascending.
    _fill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Entry& e = _targets[i];
        if (wide(e)) continue;
        for (int z = CellZ(e.lo.z); z <= CellZ(e.hi.z); ++z)
            for (int x = CellX(e.lo.x); x <= CellX(e.hi.x); ++x) _cellItems[_fill[z * _nx + x]++] = i;
    }
}

int SweepGrid::CellX(float x) const {
    const float f = (x - _minX) / _cell;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(_nx - 1)) return _nx - 1;
    return static_cast<int>(f);
}

int SweepGrid::CellZ(float z) const {
    const float f = (z - _minZ) / _cell;
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(_nz - 1)) return _nz - 1;
    return static_cast<int>(f);
}

// The broadphase trees' own overlap test: apart only when one box ends before the other
// starts on some axis (so a bound that is not a number never keeps two boxes apart).
bool SweepGrid::Overlaps(std::uint32_t i, const Vector3& lo, const Vector3& hi) const {
    const Entry& t = _targets[i];
    return !(hi.x < t.lo.x || t.hi.x < lo.x || hi.y < t.lo.y || t.hi.y < lo.y || hi.z < t.lo.z ||
             t.hi.z < lo.z);
}

void SweepGrid::Query(const Vector3& lo, const Vector3& hi, std::vector<std::uint32_t>& out) {
    const auto n = static_cast<std::uint32_t>(_targets.size());
    const auto everything = [&] {
        for (std::uint32_t i = 0; i < n; ++i)
            if (Overlaps(i, lo, hi)) out.push_back(i);
    };
    if (!(Finite(lo) && Finite(hi))) return everything();
    const std::size_t first = out.size();
    for (std::uint32_t i : _wide)
        if (Overlaps(i, lo, hi)) out.push_back(i);
    if (_nx == 0 || lo.x > _maxX || hi.x < _minX || lo.z > _maxZ || hi.z < _minZ) return;
    const int x0 = CellX(lo.x), x1 = CellX(hi.x), z0 = CellZ(lo.z), z1 = CellZ(hi.z);
    const long cells = static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1);
    if (cells > 4 && cells * 4 > static_cast<long>(_nx) * _nz) {
        out.resize(first);
        return everything();
    }
    if (++_query == 0) {  // the stamps wrapped around: start them over
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _query = 1;
    }
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = static_cast<std::size_t>(z) * _nx + x;
            for (std::uint32_t k = _cellStart[c]; k < _cellStart[c + 1]; ++k) {
                const std::uint32_t i = _cellItems[k];
                if (_stamp[i] == _query) continue;
                _stamp[i] = _query;
                if (Overlaps(i, lo, hi)) out.push_back(i);
            }
        }
    if ((cells > 1 || !_wide.empty()) && out.size() - first > 1)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace platform
