#include "platform/assets/ReadContext.h"

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace platform {

ReadContext::ReadContext(std::string file, bool allowReferences)
    : _file(std::move(file)), _allowReferences(allowReferences) {}

void ReadContext::Push(std::string_view key) {
    std::string s;
    if (!_segments.empty()) s = ".";
    // Keys come from the file: a huge one would make every warning under it huge.
    s += JsonLimits::Cut(key, 64);
    _segments.push_back(std::move(s));
}

void ReadContext::PushIndex(std::size_t index) { _segments.push_back("[" + std::to_string(index) + "]"); }

void ReadContext::Pop() {
    if (!_segments.empty()) _segments.pop_back();
}

std::string ReadContext::Path() const {
    if (_pathOverride) return *_pathOverride;
    std::string out;
    for (const auto& s : _segments) out += s;
    return out;
}

void ReadContext::Warn(std::string_view message) {
    ++_warnings;
    const std::string path = Path();
    std::string line = _file + ": ";
    if (!path.empty()) line += path + ": ";
    line += JsonLimits::Cut(message, 4 * JsonLimits::maxLoggedChars);
    Log::Warning(line);
}

bool ReadContext::AddObject(std::int64_t id, SceneObject& object) {
    auto [it, added] = _objects.emplace(id, &object);
    if (!added && it->second != &object) {
        Warn("duplicate id " + std::to_string(id));
        return false;
    }
    return true;
}

void ReadContext::AdoptObjects(const ReadContext& other) {
    for (const auto& [id, object] : other._objects) _objects.emplace(id, object);
}

SceneObject* ReadContext::FindObject(std::int64_t id) const {
    auto it = _objects.find(id);
    return it == _objects.end() ? nullptr : it->second;
}

void ReadContext::DeferReference(std::function<void(ReadContext&)> resolve) {
    if (!_allowReferences) {
        Warn("references to scene objects are not allowed here");
        return;
    }
    _deferred.push_back(Deferred{Path(), std::move(resolve)});
}

void ReadContext::ResolveReferences() {
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& d : deferred) {
        _pathOverride = d.path;
        d.resolve(*this);
    }
    _pathOverride.reset();
}

}  // namespace platform
