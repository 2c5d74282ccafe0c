#pragma once
// The key-value save store as callers see it.
//
// Values are kept as their JSON text under string keys (ValueText.h: strings, numbers,
// booleans and byte arrays as they are; any other type with a JSON form once its caller
// includes ValueJson.h). Calling order: construct, InitSaveData once, then anything else. Before
// InitSaveData, HasKey reports false and GetValue returns the default; writes are refused
// (logged, callback false).
//
// A write request takes a SaveMode and an optional callback: true once the save file has
// been written, false when the request was refused or the write failed. A write held back
// by the cooldown or by Skip calls nothing and stays in memory until a later write.
//
// Misuse raises std::invalid_argument: "Key must have a value" for an empty key, and
// "<key> is reserved for SaveSystem and cannot be set by user" / "... removed by user" for
// the store's own keys.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "lite/utils/ValueText.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace Ombrevale::Lite::Utils {

enum class SaveMode : std::int32_t {
    Normal = 0,  // write unless the save cooldown is active
    Force = 1,   // write even when the save cooldown is active
    Skip = 2,    // never write; the change stays in memory until a later write
};

using SavedToFileCallback = std::function<void(bool)>;

class ISaveSystem {
public:
    virtual ~ISaveSystem() = default;

    // Loads the file into memory; saveDataValid reports whether the hash file vouches for it.
    virtual void InitSaveData(bool& saveDataValid) = 0;

    // The stored value, or T{} (0, false, empty) when the key is absent, null or not
    // readable as T. A stored JSON null logs one warning, "OMBREVALE LITE: Trying to get
    // value of type <T> from save system. The saved value and default value was null";
    // text that does not read as T logs one warning, "OMBREVALE LITE: Trying to get value of
    // type <T> from save system. The saved value of \"<key>\" could not be read: <reason>".
    template <class T>
    T GetValue(const std::string& key) const {
        return Get<T>(key, nullptr);
    }
    // The stored value, or defaultValue (silently) when the key is absent, null or not
    // readable as T.
    template <class T>
    T GetValue(const std::string& key, const T& defaultValue) const {
        return Get<T>(key, &defaultValue);
    }
    std::string GetValue(const std::string& key, const char* defaultValue) const {
        const std::string d = defaultValue;
        return Get<std::string>(key, &d);
    }

    // Stores the JSON text of value under key, then SaveData(saveMode, savedToFileCallback).
    template <class T>
    void SetValue(const std::string& key, const T& value, SaveMode saveMode = SaveMode::Normal,
                  SavedToFileCallback savedToFileCallback = {}) {
        CheckSetKey(key, savedToFileCallback);
        SetValueText(key, ValueText<T>::Write(value), saveMode, std::move(savedToFileCallback));
    }

    virtual void RemoveKey(const std::string& key, SaveMode saveMode = SaveMode::Normal,
                           SavedToFileCallback savedToFileCallback = {}) = 0;
    virtual void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                            SavedToFileCallback savedToFileCallback = {}) = 0;
    virtual void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void SaveData(SaveMode saveMode = SaveMode::Normal,
                          SavedToFileCallback savedToFileCallback = {}) = 0;

protected:
    // The stored text of key; nothing when absent or before initialisation. key is not empty.
    virtual std::optional<std::string> GetValueText(const std::string& key) const = 0;
    // Raises the set-key errors (after calling the callback with false).
    virtual void CheckSetKey(const std::string& key,
                             const SavedToFileCallback& savedToFileCallback) const = 0;
    // Stores text under an already checked key and saves.
    virtual void SetValueText(const std::string& key, std::string text, SaveMode saveMode,
                              SavedToFileCallback savedToFileCallback) = 0;

private:
    template <class T>
    T Get(const std::string& key, const T* defaultValue) const {
        if (key.empty()) throw std::invalid_argument("Key must have a value");
        const std::optional<std::string> text = GetValueText(key);
        if (!text) return defaultValue ? *defaultValue : T{};
        std::optional<T> value;
        try {
            value = ValueText<T>::Read(*text);
        } catch (const ValueFormatError& e) {
            return Unreadable(key, e.what(), defaultValue);
        }
        if (value) return std::move(*value);
        if (defaultValue) return *defaultValue;
        // A hand-edited or older file must not end the game: the type's default stands in.
        platform::Log::Warning("OMBREVALE LITE: Trying to get value of type " +
                               platform::ReadableTypeName<T>() +
                               " from save system. The saved value and default value was null");
        return T{};
    }

    template <class T>
    static T Unreadable(const std::string& key, const char* reason, const T* defaultValue) {
        if (defaultValue) return *defaultValue;
        platform::Log::Warning("OMBREVALE LITE: Trying to get value of type " +
                               platform::ReadableTypeName<T>() + " from save system. The saved value of \"" +
                               key + "\" could not be read: " + reason);
        return T{};
    }
};

}  // namespace Ombrevale::Lite::Utils
