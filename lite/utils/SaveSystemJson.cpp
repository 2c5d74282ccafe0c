/*
 * Keeps a save store as an in-memory map of key to JSON text and writes that map as one JSON
 * object to a file under the persistent data path. InitSaveData must come first, since it fills
 * the map from disk; before that, changes are refused and reads find nothing. A change announces
 * itself to the text writer, alters the map and goes through SaveData, which applies the cooldown,
 * stamps time and version and writes the file. With hashing on, the written bytes are then
 * digested into a companion "_hash" file, against which the next load compares the save file.
 */
#include "lite/utils/SaveSystemJson.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "lite/utils/ValueJson.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Ombrevale::Lite::Utils {
namespace {

constexpr const char* logPrefix = "OMBREVALE LITE: ";
constexpr const char* noHashLine =
    "OMBREVALE LITE: Save data valid: true - no hashing in use or save file is null";

// The process-wide default, created on first use. A store copies it when constructed, so a later
// change reaches only stores constructed after it.
int& DefaultHashKey() {
    static int number = SaveSystemJson::defaultHashKeyNumber;
    return number;
}

// Zero and negative numbers are refused before anything is stored, so a throwing call leaves the
// earlier number in force.
void CheckHashKeyNumber(int number) {
    if (number <= 0) throw std::invalid_argument("The hash key number must be positive");
}

// Local time as MM/dd/yyyy HH:mm:ss.
std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted text is 19 characters and a terminator, so 32 bytes hold it.
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

// Keys become member names of the file: text that is not UTF-8 would make it unreadable.
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // How many continuation bytes the lead byte calls for, or -1 when it cannot start a
        // character, as with a stray 0x80 to 0xBF.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The two-byte leads 0xC0 and 0xC1 could only encode ASCII the long way, leads above 0xF4
        // lie beyond Unicode, and a sequence cut off by the end of the text must not be read past
        // it.
        if (extra < 0 || (extra == 1 && c < 0xC2) || (extra == 3 && c > 0xF4) ||
            (extra > 0 && i + extra >= text.size()))
            return false;
        // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F gives 3, and the
        // next byte makes it (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates (D800 to DFFF) and values above 10FFFF have well-formed bytes
        // but are still not UTF-8, so they need the decoded value to be caught.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

void Notify(const SavedToFileCallback& callback, bool saved) {
    if (callback) callback(saved);
}

}  // namespace

SaveSystemJson::SaveSystemJson() : _hashKeyNumber(DefaultHashKey()) {}

SaveSystemJson::SaveSystemJson(std::string fileName)
    : _fileName(std::move(fileName)), _hashKeyNumber(DefaultHashKey()) {}

SaveSystemJson::SaveSystemJson(std::string fileName, bool useHash)
    : _fileName(std::move(fileName)), _useHash(useHash), _hashKeyNumber(DefaultHashKey()) {}

SaveSystemJson::SaveSystemJson(std::string fileName, bool saveCooldown, float saveCooldownFrequency,
                               bool useHash)
    : _fileName(std::move(fileName)),
      _saveCooldown(saveCooldown),
      _saveCooldownFrequency(saveCooldownFrequency),
      _useHash(useHash),
      _hashKeyNumber(DefaultHashKey()) {}

void SaveSystemJson::SetDefaultHashKeyNumber(int number) {
    CheckHashKeyNumber(number);
    DefaultHashKey() = number;
}

int SaveSystemJson::DefaultHashKeyNumber() { return DefaultHashKey(); }

// The number keys the digest, so a hash file made under another number no longer matches. Set it
// before InitSaveData, which does the comparison.
void SaveSystemJson::SetHashKeyNumber(int number) {
    CheckHashKeyNumber(number);
    _hashKeyNumber = number;
}

std::string SaveSystemJson::Path() const {
    return platform::Application::PersistentDataPath() + "/" + _fileName;
}

void SaveSystemJson::InitSaveData(bool& saveDataValid) {
    _savedData = LoadData(saveDataValid, true);
    // The map was replaced, and the text writer still points at keys of the old one; without this
    // the next Write could follow dangling pointers.
    _fileText.ChangedAll();
}

// Loading for a store that serves as a hash file: the validity result is dropped and its log line
// left out, but errors are still logged.
void SaveSystemJson::HashInit() {
    bool discarded = false;
    _savedData = LoadData(discarded, false);
    _fileText.ChangedAll();
}

// Reads the save file into a new map and judges it on the way. Missing, blank, null or malformed
// content gives an empty map rather than an exception, so the caller always has a map to store.
std::map<std::string, std::string> SaveSystemJson::LoadData(bool& saveDataValid, bool log) {
    namespace fs = std::filesystem;
    saveDataValid = false;
    _hashData.reset();  // the hash file is read again, as it is now, when next needed
    const std::string path = Path();
    std::error_code ec;
    // Writers killed in earlier runs leave their temporary files beside the store.
    if (const int stale = platform::AtomicFile::RemoveStaleTemporaries(path); stale > 0)
        platform::Log::Info(logPrefix + ("Removed " + std::to_string(stale) + " temporary file(s) of " +
                                         path + " left by an interrupted write"));
    bool valid = true;
    if (!fs::exists(path, ec)) {
        std::string error;
        // Empty, it holds nothing a crash could lose: no flush.
        if (!platform::AtomicFile::CreateEmpty(path, &error)) platform::Log::Error(logPrefix + error);
        // A file created just now has no digest yet, so the hash check is passed over until
        // SaveData clears this flag.
        _isEmptySave = true;
        if (log) platform::Log::Info(noHashLine);
    } else if (!_isEmptySave && _useHash) {
        // The check reads the raw bytes itself, before the byte order mark is stripped or the JSON
        // parsed below.
        valid = IsSaveDataValid();
        if (log)
            platform::Log::Info(std::string(logPrefix) + "Save data valid: " + (valid ? "True" : "False"));
    } else if (log) {
        platform::Log::Info(noHashLine);
    }
    saveDataValid = valid;

    // From here on only an unreadable file changes the verdict; bad JSON is logged and leaves
    // saveDataValid as the hash check set it.
    std::map<std::string, std::string> data;
    std::string text;
    if (!platform::AtomicFile::Read(path, text)) {
        if (fs::exists(path, ec)) {
            // Something that is there but cannot be read (a folder, no permission) vouches
            // for nothing; writes will fail and say so.
            platform::Log::Error(logPrefix + ("Could not read the save file " + path));
            saveDataValid = false;
        }
        return data;
    }
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // Blank text is an empty store, not an error; the parser would throw on it.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return data;
    // A deeply nested value would exhaust the stack when its members are re-serialised below.
    std::string reason = platform::JsonLimits::CheckDepth(text);
    nlohmann::json parsed;
    if (reason.empty()) {
        try {
            parsed = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            reason = platform::JsonLimits::Cut(e.what());
        }
    }
    if (!reason.empty()) {
        platform::Log::Error(logPrefix + ("The save file " + path + " is not valid JSON (" + reason +
                                          "); it is read as empty"));
        return data;
    }
    if (parsed.is_null()) return data;
    if (!parsed.is_object()) {
        platform::Log::Error(logPrefix + ("The save file " + path + " does not hold a JSON object"));
        return data;
    }
    // Members are strings; anything else hand-written into the file is kept as its JSON text.
    for (const auto& [key, value] : parsed.items())
        data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return data;
}

// True when the file is empty or its digest equals the saved one. The digest goes through the
// shared hasher, so the first save after loading can resume from the part of the text it has in
// common with the file.
bool SaveSystemJson::IsSaveDataValid() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(Path(), ec);
    if (!ec && size == 0) return true;
    std::string bytes;
    if (!platform::AtomicFile::Read(Path(), bytes)) return false;
    if (bytes.empty()) return true;
    // Content with no digest to compare with (hash file missing, empty, unreadable or
    // without "hash") is not vouched for.
    const std::vector<std::uint8_t> saved = GetSavedHash();
    const HmacMd5::Digest current = CreateAndGetHash(bytes);
    // A missing digest gives an empty text and one of the wrong length gives a text of another
    // length; neither can equal the 32 digits of the current one.
    return HmacMd5::ToUpperHex(saved.data(), saved.size()) ==
           HmacMd5::ToUpperHex(current.data(), current.size());
}

std::map<std::string, std::string>& SaveSystemJson::HashData() {
    // Read once, through a store of its own (which also creates a missing file); from then on
    // the hash file's content lives here, as the save file's lives in _savedData.
    if (!_hashData) {
        // Hashing is off for this inner store, which stops the recursion: its own load never asks
        // for a hash file.
        SaveSystemJson hashStore(_fileName + "_hash", false);
        hashStore._hashKeyNumber = _hashKeyNumber;
        hashStore.HashInit();
        _hashData = std::move(*hashStore._savedData);
    }
    return *_hashData;
}

// Every failure, from an absent member to text that does not read as bytes, comes back as an empty
// vector, which the comparison treats as a mismatch.
std::vector<std::uint8_t> SaveSystemJson::GetSavedHash() {
    const auto& data = HashData();
    const auto it = data.find("hash");
    if (it == data.end()) return {};
    try {
        return ValueJson::Read<std::vector<std::uint8_t>>(it->second).value_or(std::vector<std::uint8_t>{});
    } catch (const std::exception&) {
        return {};
    }
}

void SaveSystemJson::SetHash(std::string_view saveFileBytes) {
    // The digest of the bytes just written, into the hash file's content kept in memory: the
    // same members and write counter the hash file's own store would write.
    auto& data = HashData();
    // Must be given exactly the bytes that went to disk, because loading digests the file as it
    // stands.
    const HmacMd5::Digest digest = CreateAndGetHash(saveFileBytes);
    data["hash"] = ValueJson::Write(std::vector<std::uint8_t>(digest.begin(), digest.end()));
    data[timeStampSaveKey] = LocalTimestamp();
    NextVersion(data, _fileName + "_hash");
    _hashText.ChangedAll();  // a few members, and the map may have been read again since
    const std::string_view text = _hashText.Write(data);
    std::string error;
    if (!platform::AtomicFile::Write(Path() + "_hash", text, &error)) platform::Log::Error(logPrefix + error);
}

HmacMd5::Digest SaveSystemJson::CreateAndGetHash(std::string_view bytes) {
    // The key is the number's decimal text, so 12 is keyed as the two characters "12". A changed
    // number makes the hasher start afresh.
    return _hasher.Compute(std::to_string(_hashKeyNumber), bytes);
}

bool SaveSystemJson::IsReservedKey(const std::string& key) const {
    for (const auto& reserved : _reservedKeys)
        if (key == reserved) return true;
    return false;
}

bool SaveSystemJson::RequireInitialised(const char* operation) const {
    if (_savedData) return true;
    platform::Log::Error(logPrefix + std::string(operation) + " on \"" + _fileName +
                         "\" before InitSaveData; nothing was changed or saved");
    return false;
}

// Absence and a store not yet loaded look the same here, and neither is logged, so reads fall back
// to the caller's default.
std::optional<std::string> SaveSystemJson::GetValueText(const std::string& key) const {
    if (!_savedData) return std::nullopt;
    auto it = _savedData->find(key);
    if (it == _savedData->end()) return std::nullopt;
    return it->second;
}

// Each refusal calls the callback with false before throwing, so a caller waiting on it hears of
// the failure even when the exception is handled elsewhere.
void SaveSystemJson::CheckSetKey(const std::string& key,
                                 const SavedToFileCallback& savedToFileCallback) const {
    if (key.empty()) {
        Notify(savedToFileCallback, false);
        throw std::invalid_argument("Key must have a value");
    }
    if (IsReservedKey(key)) {
        Notify(savedToFileCallback, false);
        throw std::invalid_argument(key + " is reserved for SaveSystem and cannot be set by user");
    }
    if (!IsUtf8(key)) {
        Notify(savedToFileCallback, false);
        throw std::invalid_argument("Key must be UTF-8 text");
    }
}

void SaveSystemJson::SetValueText(const std::string& key, std::string text, SaveMode saveMode,
                                  SavedToFileCallback savedToFileCallback) {
    if (!RequireInitialised("SetValue")) {
        Notify(savedToFileCallback, false);
        return;
    }
    // Announced before the map changes: the writer then rewrites from this key on and keeps the
    // text of the members sorted before it.
    _fileText.Changed(key);
    (*_savedData)[key] = std::move(text);
    SaveData(saveMode, std::move(savedToFileCallback));
}

void SaveSystemJson::RemoveKey(const std::string& key, SaveMode saveMode,
                               SavedToFileCallback savedToFileCallback) {
    if (IsReservedKey(key)) {
        Notify(savedToFileCallback, false);
        throw std::invalid_argument(key + " is reserved for SaveSystem and cannot be removed by user");
    }
    if (key.empty()) {
        Notify(savedToFileCallback, false);
        throw std::invalid_argument("Key must have a value");
    }
    // Removing an absent key counts as refused: the callback gets false and no file is written.
    if (!RequireInitialised("RemoveKey") || !HasKey(key)) {
        Notify(savedToFileCallback, false);
        return;
    }
    // Must precede the erase, since the writer holds pointers to the map's keys and this drops the
    // one about to be freed.
    _fileText.Changed(key);
    _savedData->erase(key);
    SaveData(saveMode, std::move(savedToFileCallback));
}

void SaveSystemJson::RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode,
                                SavedToFileCallback savedToFileCallback) {
    if (!keys.empty() && !RequireInitialised("RemoveKeys")) return;
    // The whole batch shares one save at the end, and keys that are absent are passed over. If
    // nothing was removed, no write takes place.
    bool removed = false;
    for (const auto& key : keys) {
        if (key.empty()) throw std::invalid_argument("Key must have a value");
        if (IsReservedKey(key)) {
            Notify(savedToFileCallback, false);
            throw std::invalid_argument(key + " is reserved for SaveSystem and cannot be removed by user");
        }
        if (HasKey(key)) {
            _fileText.Changed(key);
            _savedData->erase(key);
            removed = true;
        }
    }
    if (removed) SaveData(saveMode, std::move(savedToFileCallback));
}

void SaveSystemJson::RemoveAllData(SavedToFileCallback savedToFileCallback) {
    if (!RequireInitialised("RemoveAllData")) {
        Notify(savedToFileCallback, false);
        return;
    }
    _fileText.ChangedAll();
    _savedData->clear();
    // Forced, so the cooldown cannot hold back the cleared state. The version went with the other
    // members, so this write counts from 0 again.
    SaveData(SaveMode::Force, std::move(savedToFileCallback));
}

bool SaveSystemJson::HasKey(const std::string& key) const {
    if (key.empty()) throw std::invalid_argument("Key must have a value");
    return _savedData && _savedData->count(key) > 0;
}

// The first write of a store gets "0"; after that "41" becomes "42".
void SaveSystemJson::NextVersion(std::map<std::string, std::string>& data, const std::string& fileName) {
    auto it = data.find(versionSaveKey);
    if (it == data.end()) {
        data[versionSaveKey] = "0";
        return;
    }
    const std::string& text = it->second;
    std::int32_t version = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), version);
    // The whole text must be a number within 32 bits: "7x" stops early and "3000000000" is out of
    // range, so both restart the count.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        platform::Log::Warning(logPrefix + ("The save version \"" + text + "\" of \"" + fileName +
                                            "\" is not a whole number; counting starts again at 0"));
        it->second = "0";
        return;
    }
    // 32-bit counter: wraps like the integer it is stored as.
    it->second = std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(version) + 1u));
}

void SaveSystemJson::SaveData(SaveMode saveMode, SavedToFileCallback savedToFileCallback) {
    if (!RequireInitialised("SaveData")) {
        Notify(savedToFileCallback, false);
        return;
    }
    const float now = static_cast<float>(platform::Time::RealtimeSinceStartup());
    // A last save time of 0 means nothing has been saved yet, so the first write is not held back.
    // With a save at 10.0 and a frequency of 5, the cooldown lasts until the clock reaches 15.
    const bool cooldownActive =
        _lastSaveTime > 0.0f && _saveCooldown && _lastSaveTime + _saveCooldownFrequency > now;
    // During the cooldown only Force gets through; otherwise only Skip is held back. The change
    // stays in the map and the callback is not called.
    if (cooldownActive ? saveMode != SaveMode::Force : saveMode == SaveMode::Skip) return;

    (*_savedData)[timeStampSaveKey] = LocalTimestamp();
    // Time and version need no Changed call, because the writer puts them after the other members
    // and renders them anew on each write.
    NextVersion(*_savedData, _fileName);
    _isEmptySave = false;

    const std::string_view bytes = _fileText.Write(*_savedData);
    std::string error;
    if (!platform::AtomicFile::Write(Path(), bytes, &error)) {
        // The previous file is untouched and the data stays in memory for the next write.
        platform::Log::Error(logPrefix + error);
        Notify(savedToFileCallback, false);
        return;
    }
    Notify(savedToFileCallback, true);
    // Reached only after a successful write, so a failed one does not start a cooldown and can be
    // retried at once.
    if (_saveCooldown) _lastSaveTime = static_cast<float>(platform::Time::RealtimeSinceStartup());
    if (_useHash) SetHash(bytes);
}

}  // namespace Ombrevale::Lite::Utils
