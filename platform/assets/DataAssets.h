#pragma once
// Loads data assets from JSON files under the assets folder and caches them by path, so
// every reference to one file shares one object.
//
// A file is a JSON object: an optional "type" (a registered data-asset type name; it may
// name a type derived from the requested one) and the fields by member name. Fields that
// are unknown or of the wrong kind are logged with the file and path, and the rest loads.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/assets/DataAsset.h"

namespace platform {

class DataAssets {
public:
    // `path` is relative to the assets folder ("levels/Level1.json"). nullptr when the file
    // is missing (silently: the caller decides what that means), unreadable or not of type T
    // (both logged with the file name). T is a registered data-asset type (GROWER_REGISTER_TYPE
    // in its .cpp); a file that names no type of its own is read as T.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        static_assert(std::is_base_of_v<DataAsset, T>, "Data assets derive platform::DataAsset");
        std::shared_ptr<DataAsset> asset = LoadAsset(path, typeid(T));
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) ReportWrongType(path, *asset, typeid(T));
        return typed;
    }
    // Whether a data asset file exists at this path.
    static bool Exists(const std::string& path);
    // Forgets every cached asset (tests, or after the files changed).
    static void ClearCache();

    // The untyped load behind Load<T>: a file that names no type is read as `expected`, which
    // must then be a registered data-asset type ("<path>: <type> is not a registered data
    // asset type", logged, nullptr otherwise).
    static std::shared_ptr<DataAsset> LoadAsset(const std::string& path, const std::type_info& expected);

private:
    static void ReportWrongType(const std::string& path, const DataAsset& asset,
                                const std::type_info& expected);
};

}  // namespace platform
