#pragma once
// The preference store: small typed values under text keys, kept in one JSON file
// ("prefs.json") in the persistent data folder.
//
// File format: {"int": {"LVL": 2}, "float": {...}, "string": {...}}. A missing file is an
// empty store; a file that cannot be read is logged as a warning and read as empty (and is
// replaced by the next Save). Setting a value keeps it in memory; Save writes the file
// atomically. The file is read on first use and again after the data folder changes.
#include <string>

namespace platform {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to its file; returns false (after logging) when the write failed.
    static bool Save();
    // True when the last Save failed (what is in memory is not on disk), until one succeeds.
    static bool LastSaveFailed();
    // Forgets what is in memory; the next access reads the file again.
    static void Reload();
    static std::string FilePath();
};

}  // namespace platform
