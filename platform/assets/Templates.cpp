#include "platform/assets/Templates.h"

#include <memory>
#include <unordered_map>

#include "platform/assets/ReadContext.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// A template that holds itself (directly or through others) would never end.
constexpr int MaxTemplateDepth = 16;

std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>>& TemplateCache() {
    static std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> cache;
    return cache;
}

// The parsed file, or nullptr after logging why not. Only good files are cached.
std::shared_ptr<const nlohmann::json> Parsed(const std::string& path, const std::string& where) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string prefix = where.empty() ? "" : where + ": ";
    std::string text;
    if (!AtomicFile::Read(SceneReader::AssetFile(path), text)) {
        Log::Error(prefix + "template not found: " + path);
        return nullptr;
    }
    auto json = std::make_shared<nlohmann::json>();
    try {
        *json = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(prefix + path + ": not valid JSON: " + e.what());
        return nullptr;
    }
    if (!json->is_object()) {
        Log::Error(prefix + path + ": a template file holds one object entry");
        return nullptr;
    }
    cache.emplace(path, json);
    return json;
}

Scene& TargetScene(Transform* parent) {
    if (parent != nullptr && parent->sceneObject().scene() != nullptr) return *parent->sceneObject().scene();
    SceneManager& sm = Engine::Current().Scenes();
    if (Scene* s = sm.GetActiveScene()) return *s;
    return sm.CreateScene("Untitled");
}

SceneObject* Finish(SceneObject* root) {
    if (root == nullptr) return nullptr;
    Templates::ObjectsBuilt().Raise(*root);
    root->FinishConstruction();
    return root;
}

}  // namespace

SceneObject* Templates::Build(const std::string& path, Scene& scene, Transform* parent,
                              const std::string& where, int depth) {
    if (depth > MaxTemplateDepth) {
        Log::Error((where.empty() ? "" : where + ": ") + "templates nested too deeply (does " + path +
                   " contain itself?)");
        return nullptr;
    }
    auto json = Parsed(path, where);
    if (!json) return nullptr;
    ReadContext ctx(path, true);
    SceneObject* root = SceneReader::BuildObject(*json, scene, parent, ctx, depth);
    ctx.ResolveReferences();
    return root;
}

SceneObject* Templates::Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation,
                                    Transform* parent) {
    if (!t.IsSet()) {
        Log::Error("Cannot instantiate a template reference that is not set");
        return nullptr;
    }
    SceneObject* root = Build(t.path, TargetScene(parent), parent, "");
    if (root != nullptr) root->transform().SetPositionAndRotation(position, rotation);
    return Finish(root);
}

SceneObject* Templates::Instantiate(const TemplateRef& t, Transform* parent) {
    if (!t.IsSet()) {
        Log::Error("Cannot instantiate a template reference that is not set");
        return nullptr;
    }
    return Finish(Build(t.path, TargetScene(parent), parent, ""));
}

SceneObject* Templates::InstantiateInactive(const TemplateRef& t, Transform& parent) {
    if (!t.IsSet()) {
        Log::Error("Cannot instantiate a template reference that is not set");
        return nullptr;
    }
    SceneObject* root = Build(t.path, TargetScene(&parent), &parent, "");
    if (root != nullptr) root->SetActive(false);
    return Finish(root);
}

Notification<SceneObject&>& Templates::ObjectsBuilt() {
    static Notification<SceneObject&> built;
    return built;
}

void Templates::ClearCache() { TemplateCache().clear(); }

}  // namespace platform
