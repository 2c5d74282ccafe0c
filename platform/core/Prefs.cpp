/*
 * Holds int, float and string entries as three JSON objects in memory and exchanges them with one
 * file. The getters, setters, deletions and Save start from Loaded(), which reads the file on
 * first use, after Reload or when the path has changed, and otherwise returns the state as it
 * stands. Setters remove the key from all three sections before storing it, so a new value
 * replaces one of another type. Changes reach the disk only through Save.
 */
#include "platform/core/Prefs.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using nlohmann::json;

struct PrefsState {
    bool loaded = false;
    bool lastSaveFailed = false;
    std::string loadedFrom;
    json ints = json::object();
    json floats = json::object();
    json strings = json::object();
};

PrefsState& PrefsStateInstance() {
    static PrefsState s;
    return s;
}

// Keeps the entries of one section that hold the section's kind; others are ignored.
template <class IsKind>
void ReadSection(const json& doc, const char* name, json& into, IsKind isKind) {
    into = json::object();
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_object()) return;
    for (auto& [k, v] : it->items())
        if (isKind(v)) into[k] = v;
}

bool IsInt(const json& v) {
    // Unsigned values are tested first because the library also counts them as integers, and a
    // huge one would turn negative when read as int64. 2147483647 passes, while 2147483648 is
    // refused and ReadSection leaves that entry out.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
}

PrefsState& Loaded() {
    PrefsState& s = PrefsStateInstance();
    const std::string path = Prefs::FilePath();
    if (s.loaded && s.loadedFrom == path) return s;
    // Starting from a fresh state drops unsaved changes and the failed-save flag. The loaded mark
    // is set before the read, so a missing or malformed file is not tried again on every access.
    s = PrefsState{};
    s.loaded = true;
    s.loadedFrom = path;
    // Writers killed in earlier runs leave their temporary files beside the store.
    if (const int stale = AtomicFile::RemoveStaleTemporaries(path); stale > 0)
        Log::Info("Removed " + std::to_string(stale) + " temporary file(s) of " + path +
                  " left by an interrupted write");
    std::string text;
    if (!AtomicFile::Read(path, text)) return s;
    try {
        if (std::string deep = JsonLimits::CheckDepth(text); !deep.empty()) throw std::runtime_error(deep);
        json doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
        ReadSection(doc, "int", s.ints, IsInt);
        ReadSection(doc, "float", s.floats, [](const json& v) { return v.is_number(); });
        ReadSection(doc, "string", s.strings, [](const json& v) { return v.is_string(); });
    } catch (const std::exception& e) {
        Log::Warning("The preference file " + path + " could not be read (" + JsonLimits::Cut(e.what()) +
                     "); starting empty");
        s.ints = s.floats = s.strings = json::object();
    }
    return s;
}

void EraseEverywhere(PrefsState& s, const std::string& key) {
    s.ints.erase(key);
    s.floats.erase(key);
    s.strings.erase(key);
}

}  // namespace

std::string Prefs::FilePath() { return Application::PersistentDataPath() + "/prefs.json"; }

// Looks only among the ints: a key last set with SetFloat gives the default here, not a converted
// number.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto& s = Loaded();
    auto it = s.ints.find(key);
    return it == s.ints.end() ? defaultValue : it->get<int>();
}

void Prefs::SetInt(const std::string& key, int value) {
    auto& s = Loaded();
    EraseEverywhere(s, key);
    s.ints[key] = value;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    auto& s = Loaded();
    auto it = s.floats.find(key);
    return it == s.floats.end() ? defaultValue : it->get<float>();
}

void Prefs::SetFloat(const std::string& key, float value) {
    auto& s = Loaded();
    EraseEverywhere(s, key);
    s.floats[key] = value;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& s = Loaded();
    auto it = s.strings.find(key);
    return it == s.strings.end() ? defaultValue : it->get<std::string>();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    auto& s = Loaded();
    EraseEverywhere(s, key);
    s.strings[key] = value;
}

bool Prefs::HasKey(const std::string& key) {
    auto& s = Loaded();
    return s.ints.contains(key) || s.floats.contains(key) || s.strings.contains(key);
}

void Prefs::DeleteKey(const std::string& key) { EraseEverywhere(Loaded(), key); }

void Prefs::DeleteAll() {
    auto& s = Loaded();
    s.ints = s.floats = s.strings = json::object();
}

bool Prefs::Save() {
    auto& s = Loaded();
    json doc = {{"int", s.ints}, {"float", s.floats}, {"string", s.strings}};
    std::string error;
    // Loaded() has just matched loadedFrom to the current path, so the entries go back to the file
    // they belong to.
    if (!AtomicFile::Write(s.loadedFrom, doc.dump(2) + "\n", &error)) {
        Log::Error("The preferences could not be saved: " + error);
        s.lastSaveFailed = true;
        return false;
    }
    s.lastSaveFailed = false;
    return true;
}

// Bypasses Loaded(), so asking neither reads the file nor resets the flag.
bool Prefs::LastSaveFailed() { return PrefsStateInstance().lastSaveFailed; }

// Only marks the state as stale; the values in memory are discarded by the next Loaded() call.
void Prefs::Reload() { PrefsStateInstance().loaded = false; }

}  // namespace platform
