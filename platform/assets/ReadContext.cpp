#include "platform/assets/ReadContext.h"

#include <charconv>
#include <iterator>

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace platform {

ReadContext::ReadContext(std::string file, bool allowReferences)
    : _file(std::move(file)), _allowReferences(allowReferences) {
    // Room for the paths of ordinary files, so that a read seldom grows them.
    _path.reserve(96);
    _marks.reserve(16);
}

// The path lives in one buffer that grows and shrinks with the scopes: a read enters a
// scope for every key and index it visits, and building a string for each would cost more
// than the read itself.
void ReadContext::Push(std::string_view key) {
    _marks.push_back(_path.size());
    if (_marks.size() > 1) _path += '.';
    // Keys come from the file: a huge one would make every warning under it huge.
    if (key.size() <= maxKeyChars)
        _path += key;
    else
        _path += JsonLimits::Cut(key, maxKeyChars);
}

void ReadContext::PushIndex(std::size_t index) {
    _marks.push_back(_path.size());
    char digits[24];
    const auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), index);
    _path += '[';
    _path.append(digits, end);
    _path += ']';
}

void ReadContext::Pop() {
    if (_marks.empty()) return;
    _path.resize(_marks.back());
    _marks.pop_back();
}

std::string ReadContext::Path() const { return _pathOverride ? *_pathOverride : _path; }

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
