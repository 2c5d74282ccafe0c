/*
 * Loads the store on construction, so GetUserId can read it straight away.
 */
#include "analytics/UserIdManager.h"

#include "analytics/SHA256Util.h"
#include "platform/core/Application.h"

namespace Ombrevale::Analytics {

UserIdManager::UserIdManager() : _saveSystem(saveFileName, false, 0.0f, false) {
    bool valid = false;
    _saveSystem.InitSaveData(valid);  // no hash file: validity says nothing here
}

std::string UserIdManager::GetUserId() {
    std::string id;
    if (_saveSystem.HasKey(_userIdKey)) id = _saveSystem.GetValue<std::string>(_userIdKey, std::string());
    if (id.empty()) id = SHA256Util::Hash(platform::Application::DeviceUniqueIdentifier());
    // Written even when just read, so a newly derived id is stored before the caller gets it and
    // later calls need no hashing.
    _saveSystem.SetValue(_userIdKey, id, Ombrevale::Lite::Utils::SaveMode::Normal);
    return id;
}

}  // namespace Ombrevale::Analytics
