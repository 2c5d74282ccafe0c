#pragma once
// The framework's persistent key-value store: one JSON object file in the persistent data
// folder, optionally guarded by an HMAC-MD5 hash file.
//
// Files (docs/save-file.md has examples):
//  - the save file, PersistentDataPath() + "/" + fileName: one compact JSON object whose
//    members are all strings; each value is the JSON text of the stored value (ValueJson.h),
//    plus "_timestamp" (local time of the last write, "MM/dd/yyyy HH:mm:ss") and "_v" (the
//    write counter: "0" on the first write, then +1 per write);
//  - the hash file, fileName + "_hash" beside it: a save file of its own holding "hash",
//    the JSON text of the Base64 HMAC-MD5 digest of the save file's bytes, keyed with the
//    ASCII decimal text of the hash key number (default 917413).
// Both files are replaced atomically (temporary file, fsync, rename, folder fsync): a crash
// leaves the old or the new file, never a torn one. A crash between the save file's rename
// and the hash file's leaves new data beside the old digest; the next load then reports
// validity false and still uses the new data.
//
// Loading never discards data: a hash mismatch is only reported; a file that cannot be
// parsed or read is logged ("OMBREVALE LITE: " + reason) and read as empty, and the next
// write replaces it. A failed write is logged, its callback receives false and the data
// stays in memory for the next write.
//
// Cooldown: with saveCooldown on, a Normal write within saveCooldownFrequency seconds (real
// time, platform::Time::realtimeSinceStartup) of the previous completed write is held back
// in memory; Force writes anyway, Skip never writes.
//
// Main thread only; no locking.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lite/utils/HmacMd5.h"
#include "lite/utils/ISaveSystem.h"
#include "lite/utils/IncrementalHmacMd5.h"
#include "lite/utils/SaveFileText.h"

namespace Ombrevale::Lite::Utils {

class SaveSystemJson : public ISaveSystem {
public:
    static constexpr const char* timeStampSaveKey = "_timestamp";
    static constexpr const char* versionSaveKey = "_v";
    static constexpr int defaultHashKeyNumber = 917413;

    SaveSystemJson();
    explicit SaveSystemJson(std::string fileName);
    SaveSystemJson(std::string fileName, bool useHash);
    SaveSystemJson(std::string fileName, bool saveCooldown, float saveCooldownFrequency, bool useHash = true);

    // The hash key number new stores start with (process-wide; every build that reads
    // another's hash files must use the same one). Must be positive.
    static void SetDefaultHashKeyNumber(int number);
    static int DefaultHashKeyNumber();
    // This store's hash key number (its hash file stores use it too). Must be positive.
    void SetHashKeyNumber(int number);
    int HashKeyNumber() const { return _hashKeyNumber; }

    void InitSaveData(bool& saveDataValid) override;
    // Loads like InitSaveData without the validity log line; validity is discarded.
    void HashInit();

    void RemoveKey(const std::string& key, SaveMode saveMode = SaveMode::Normal,
                   SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveKeys(const std::vector<std::string>& keys, SaveMode saveMode = SaveMode::Normal,
                    SavedToFileCallback savedToFileCallback = {}) override;
    void RemoveAllData(SavedToFileCallback savedToFileCallback = {}) override;
    bool HasKey(const std::string& key) const override;
    void SaveData(SaveMode saveMode = SaveMode::Normal,
                  SavedToFileCallback savedToFileCallback = {}) override;

    // True when the last load had to create the save file, until the next write.
    bool IsEmptySave() const { return _isEmptySave; }
    const std::string& FileName() const { return _fileName; }
    // The save file's full path.
    std::string Path() const;

protected:
    std::optional<std::string> GetValueText(const std::string& key) const override;
    void CheckSetKey(const std::string& key, const SavedToFileCallback& savedToFileCallback) const override;
    void SetValueText(const std::string& key, std::string text, SaveMode saveMode,
                      SavedToFileCallback savedToFileCallback) override;

private:
    std::map<std::string, std::string> LoadData(bool& saveDataValid, bool log);
    bool IsSaveDataValid();
    bool IsReservedKey(const std::string& key) const;
    std::vector<std::uint8_t> GetSavedHash();
    std::map<std::string, std::string>& HashData();
    void SetHash(std::string_view saveFileBytes);
    HmacMd5::Digest CreateAndGetHash(std::string_view bytes);
    bool RequireInitialised(const char* operation) const;
    static void NextVersion(std::map<std::string, std::string>& data, const std::string& fileName);

    std::optional<std::map<std::string, std::string>> _savedData;
    std::string _fileName = "SaveData";
    bool _saveCooldown = false;
    float _saveCooldownFrequency = 1.0f;
    bool _useHash = true;
    const std::vector<std::string> _reservedKeys{timeStampSaveKey, versionSaveKey};
    float _lastSaveTime = 0.0f;
    bool _isEmptySave = false;
    int _hashKeyNumber;
    SaveFileText _fileText{{timeStampSaveKey, versionSaveKey}};
    // The hash file's members, read once and then kept (written from here on every write).
    std::optional<std::map<std::string, std::string>> _hashData;
    SaveFileText _hashText{{timeStampSaveKey, versionSaveKey}};
    // Digests of this store's save file, from the first changed byte on.
    IncrementalHmacMd5 _hasher;
};

}  // namespace Ombrevale::Lite::Utils
