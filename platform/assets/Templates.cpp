#include "platform/assets/Templates.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/assets/PreparedTemplate.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/TemplateRecorder.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// A template that holds itself (directly or through others) would never end.
constexpr int maxTemplateDepth = 16;

std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>>& TemplateCache() {
    static std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> cache;
    return cache;
}

std::shared_ptr<const nlohmann::json> ParseFile(const std::string& path, const std::string& where) {
    const std::string prefix = where.empty() ? "" : where + ": ";
    std::string text;
    if (!AtomicFile::Read(SceneReader::AssetFile(path), text)) {
        Log::Error(prefix + "template not found: " + path);
        return nullptr;
    }
    auto json = std::make_shared<nlohmann::json>();
    if (std::string error; !SceneReader::ParseJson(text, *json, error)) {
        Log::Error(prefix + path + ": not valid JSON: " + error);
        return nullptr;
    }
    if (!json->is_object()) {
        Log::Error(prefix + path + ": a template file holds one object entry");
        return nullptr;
    }
    return json;
}

// The parsed file, or nullptr after logging why not. Failures are cached too: a broken
// template placed every frame would otherwise be read, parsed and logged every frame.
std::shared_ptr<const nlohmann::json> Parsed(const std::string& path, const std::string& where) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto json = ParseFile(path, where);
    cache.emplace(path, json);
    return json;
}

// Per template path: how often it was read, and its prepared form once one was recorded.
struct TemplateUse {
    int reads = 0;
    std::shared_ptr<const PreparedTemplate> prepared;
};

std::unordered_map<std::string, TemplateUse>& TemplateUses() {
    static std::unordered_map<std::string, TemplateUse> uses;
    return uses;
}

Scene& TargetScene(Transform* parent) {
    if (parent != nullptr && parent->SceneObject().Scene() != nullptr) return *parent->SceneObject().Scene();
    SceneManager& sm = Engine::Current().Scenes();
    if (Scene* s = sm.GetActiveScene()) return *s;
    return sm.CreateScene("Untitled");
}

// The derived templates whose bases are being built, outermost first: a base that is
// already on it would be built forever.
std::vector<std::string>& BaseChain() {
    static std::vector<std::string> chain;
    return chain;
}

class BaseChainEntry {
public:
    explicit BaseChainEntry(const std::string& path) { BaseChain().push_back(path); }
    ~BaseChainEntry() { BaseChain().pop_back(); }
    BaseChainEntry(const BaseChainEntry&) = delete;
    BaseChainEntry& operator=(const BaseChainEntry&) = delete;
};

// A template with a "base": the base's objects, then this file's keys on the base's root and
// its overrides on the base's objects by id. Ids of the base are ids of this file too.
SceneObject* BuildDerived(const std::string& path, const nlohmann::json& json, Scene& scene,
                          Transform* parent, int depth, ReadContext& ctx) {
    // Messages name the file whose "base" is at fault.
    const std::string prefix = path + ": base: ";
    const nlohmann::json& base = json["base"];
    if (!base.is_string() || base.get<std::string>().empty()) {
        Log::Error(prefix + "expected a template path");
        return nullptr;
    }
    const std::string& basePath = base.get_ref<const std::string&>();
    // The chain so far and this file: a base already on it is a cycle.
    const std::vector<std::string>& chain = BaseChain();
    if (auto from = std::find(chain.begin(), chain.end(), basePath);
        from != chain.end() || basePath == path) {
        std::string cycle;
        for (auto it = from; it != chain.end(); ++it) cycle += *it + " -> ";
        Log::Error(prefix + "the bases form a cycle: " + cycle + path + " -> " + basePath);
        return nullptr;
    }
    BaseChainEntry entry(path);

    SceneObject* root = nullptr;
    {
        // The base reads as a file of its own: its messages name it, its references resolve
        // before the overrides may replace them.
        ReadContext baseCtx(basePath, true);
        TemplateRecorder* recorder = TemplateRecorder::Active();
        if (recorder != nullptr) recorder->ReadBegun(baseCtx);
        root = Templates::BuildInto(basePath, scene, parent, path + ": base", depth + 1, baseCtx);
        if (root == nullptr) return nullptr;
        baseCtx.ResolveReferences();
        if (recorder != nullptr) recorder->ReadEnded(baseCtx, true);
        ctx.AdoptObjects(baseCtx);
    }
    SceneReader::ReadEntryKeys(json, *root, scene, ctx, depth, SceneReader::EntryKind::DerivedTemplate);
    if (auto overrides = json.find("overrides"); overrides != json.end()) {
        ReadContext::Scope s(ctx, "overrides");
        if (!overrides->is_array()) {
            ctx.Warn("expected an array");
            return root;
        }
        for (std::size_t i = 0; i < overrides->size(); ++i) {
            ReadContext::Scope os(ctx, i);
            const nlohmann::json& o = (*overrides)[i];
            if (!o.is_object()) {
                ctx.Warn("expected an object");
                continue;
            }
            auto id = o.find("id");
            if (id == o.end() || !id->is_number_integer()) {
                ctx.Warn("an override needs the \"id\" of an object of the base");
                continue;
            }
            SceneObject* target = ctx.FindObject(id->get<std::int64_t>());
            if (target == nullptr) {
                ReadContext::Scope is(ctx, "id");
                ctx.Warn("no object with id " + std::to_string(id->get<std::int64_t>()));
                continue;
            }
            SceneReader::ReadEntryKeys(o, *target, scene, ctx, depth, SceneReader::EntryKind::Override);
        }
    }
    return root;
}

// Reads the file, every step told to the recorder when one is active.
SceneObject* Read(const std::string& path, Scene& scene, Transform* parent, const std::string& where,
                  int depth) {
    ReadContext ctx(path, true);
    TemplateRecorder* recorder = TemplateRecorder::Active();
    if (recorder != nullptr) recorder->ReadBegun(ctx);
    SceneObject* root = Templates::BuildInto(path, scene, parent, where, depth, ctx);
    ctx.ResolveReferences();
    if (recorder != nullptr) recorder->ReadEnded(ctx, false);
    return root;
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
    // Inside a recording, placed templates are read as part of the recorded one.
    if (TemplateRecorder::Active() != nullptr) return Read(path, scene, parent, where, depth);
    TemplateUse& use = TemplateUses()[path];
    if (use.prepared) {
        if (depth + use.prepared->NestedDepth() <= maxTemplateDepth)
            return use.prepared->Build(scene, parent);
        return Read(path, scene, parent, where, depth);  // logs how deep it went
    }
    // A template made once (a level) is only read; the second instance is recorded, and
    // later ones are built from what it recorded.
    if (use.reads++ == 0) return Read(path, scene, parent, where, depth);
    TemplateRecorder recorder(depth);
    SceneObject* root = Read(path, scene, parent, where, depth);
    if (auto prepared = recorder.Finish(root)) TemplateUses()[path].prepared = std::move(prepared);
    return root;
}

SceneObject* Templates::BuildInto(const std::string& path, Scene& scene, Transform* parent,
                                  const std::string& where, int depth, ReadContext& ctx) {
    if (depth > maxTemplateDepth) {
        Log::Error((where.empty() ? "" : where + ": ") + "templates nested too deeply (does " + path +
                   " contain itself?)");
        return nullptr;
    }
    auto json = Parsed(path, where);
    if (!json) return nullptr;
    if (TemplateRecorder* recorder = TemplateRecorder::Active()) recorder->FileRead(json, depth);
    if (json->contains("base")) return BuildDerived(path, *json, scene, parent, depth, ctx);
    return SceneReader::BuildObject(*json, scene, parent, ctx, depth);
}

SceneObject* Templates::Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation,
                                    Transform* parent) {
    if (!t.IsSet()) {
        Log::Error("Cannot instantiate a template reference that is not set");
        return nullptr;
    }
    SceneObject* root = Build(t.path, TargetScene(parent), parent, "");
    if (root != nullptr) root->Transform().SetPositionAndRotation(position, rotation);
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

void Templates::ClearCache() {
    TemplateCache().clear();
    TemplateUses().clear();
}

}  // namespace platform
