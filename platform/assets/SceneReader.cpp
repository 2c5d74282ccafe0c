/*
 * Builds scene objects from JSON: ReadFile and ReadText parse the text, ReadJson walks the root,
 * BuildObject makes one object and ReadEntryKeys applies its keys, calling BuildObject again for
 * children. One ReadContext accompanies a scene's walk, carrying the position for messages and the
 * ids that become references at the end; placed templates use contexts of their own. A bad entry
 * or key costs a warning and the walk goes on. While a TemplateRecorder is active, it is told of
 * objects, ids, components and fields as they happen, so the order of those calls matters.
 */
#include "platform/assets/SceneReader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/assets/FieldCodec.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/TemplateRecorder.h"
#include "platform/assets/Templates.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

constexpr const char* builtInTags[] = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                       "MainCamera", "Player",  "GameController"};

// The result decides only whether a warning is logged; the caller sets the tag either way.
bool KnownTag(const std::string& tag) {
    const ProjectSettings& settings = ProjectSettings::Current();
    if (settings.path.empty()) return true;  // no project settings: nothing to check against
    return std::find(std::begin(builtInTags), std::end(builtInTags), tag) != std::end(builtInTags) ||
           settings.HasTag(tag);
}

// The text stays beside its JSON because ReadFile compares it with the file's current text to
// decide whether the JSON can be used again.
struct ParsedScene {
    std::string text;
    nlohmann::json json;
};

// Scene files by full file name, with the text they were parsed from.
std::unordered_map<std::string, std::shared_ptr<const ParsedScene>>& ParsedScenes() {
    static std::unordered_map<std::string, std::shared_ptr<const ParsedScene>> cache;
    return cache;
}

// Each value starts from the transform's current local one, and keys that are absent change
// nothing. A placed template can thus be moved with "position" alone and keep its rotation and
// scale.
void ReadTransform(const nlohmann::json& j, Transform& t, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Warn("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        if (it.key() == "position") {
            Vector3 p = t.LocalPosition();
            FieldCodec<Vector3>::Read(p, it.value(), ctx);
            t.SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Quaternion q = t.LocalRotation();
            FieldCodec<Quaternion>::Read(q, it.value(), ctx);
            t.SetLocalRotation(q);
        } else if (it.key() == "scale") {
            Vector3 sc = t.LocalScale();
            FieldCodec<Vector3>::Read(sc, it.value(), ctx);
            t.SetLocalScale(sc);
        } else {
            ctx.Warn("unknown key of a transform");
        }
    }
}

// The registered type a component entry names ("type"), or nullptr after a warning.
const TypeInfo* EntryType(const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Warn("expected an object");
        return nullptr;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        ctx.Warn("a component needs a \"type\" name");
        return nullptr;
    }
    const std::string& name = type->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::Find(name);
    if (info == nullptr) ctx.Warn("unknown component type \"" + name + "\"");
    return info;
}

// The entry's "enabled" (left as it is when the entry does not say) and its fields, onto `c`.
void ReadEntryFields(const nlohmann::json& j, const TypeInfo& info, Component& c, ReadContext& ctx) {
    if (auto e = j.find("enabled"); e != j.end()) {
        ReadContext::Scope s(ctx, "enabled");
        bool enabled = c.Enabled();
        FieldCodec<bool>::Read(enabled, *e, ctx);
        c.SetEnabled(enabled);
    }
    // Without a recorder the type reads its own fields. With one, the same fields go through
    // ReadObjectFields so that an observer can report each read. Both calls name "type" and
    // "enabled" because these keys belong to the entry, not to the component's fields.
    TemplateRecorder* recorder = TemplateRecorder::Active();
    if (recorder == nullptr) return info.ReadFields(info.ObjectOf(c), j, ctx, {"type", "enabled"});
    const detail::FieldReadObserver observer = [&](const FieldInfo& f, const nlohmann::json& v,
                                                   bool deferred) {
        recorder->FieldRead(ctx, c, f, v, deferred);
    };
    detail::ReadObjectFields(info.fields, info.ObjectOf(c), j, ctx, info.name, {"type", "enabled"},
                             &observer);
}

void ReadComponent(const nlohmann::json& j, SceneObject& o, ReadContext& ctx) {
    const TypeInfo* info = EntryType(j, ctx);
    if (info == nullptr) return;
    if (info->category != TypeInfo::Category::Component)
        return ctx.Warn("\"" + info->name + "\" is not a component type");
    std::unique_ptr<Component> made = TypeRegistry::CreateComponent(*info);
    if (!made) return ctx.Warn("\"" + info->name + "\" cannot be made from a file (no default constructor)");
    // The object takes ownership before anything is read. The recorder looks up the component's
    // object, and later finds the component by its address for each field, so adding,
    // ComponentAdded and reading the fields must stay in this order.
    Component& c = o.AddComponent(std::move(made));
    if (TemplateRecorder* recorder = TemplateRecorder::Active()) recorder->ComponentAdded(c, *info);
    ReadEntryFields(j, *info, c, ctx);
}

// Changes the fields of the first component of exactly this registered type on `o`: the
// entry of a derived template's override.
void OverrideComponent(const nlohmann::json& j, SceneObject& o, ReadContext& ctx) {
    const TypeInfo* info = EntryType(j, ctx);
    if (info == nullptr) return;
    // Types are compared by their registered TypeInfo, so a component of a subclass does not
    // match. With two components of the same type, only the first can be reached this way.
    for (const auto& c : o.Components())
        if (TypeRegistry::Of(*c) == info) return ReadEntryFields(j, *info, *c, ctx);
    ctx.Warn("no " + info->name + " component on object \"" + o.name + "\" to override");
}

}  // namespace

// The keys an object entry may have, in the order they apply.
void SceneReader::ReadEntryKeys(const nlohmann::json& entry, SceneObject& o, Scene& scene, ReadContext& ctx,
                                int templateDepth, EntryKind kind) {
    // nlohmann::json keeps object keys sorted, so they apply alphabetically whatever the file's
    // order: "active", "children", "components", "id" and so on to "transform". Children therefore
    // exist before their parent's components are added and before its id is known, which works
    // because references wait for ResolveReferences.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        ReadContext::Scope s(ctx, key);
        if (key == "id") {
            if (kind == EntryKind::Override) continue;  // names the object; read by the caller
            if (!v.is_number_integer())
                ctx.Warn("expected an integer");
            else if (ctx.AddObject(v.get<std::int64_t>(), o))
                if (TemplateRecorder* recorder = TemplateRecorder::Active())
                    recorder->IdAdded(ctx, v.get<std::int64_t>(), o);
        } else if (key == "template" && kind == EntryKind::TemplateInstance) {
            // Handled by BuildObject.
        } else if ((key == "base" || key == "overrides") && kind == EntryKind::DerivedTemplate) {
            // Handled by Templates.
        } else if (key == "name") {
            FieldCodec<std::string>::Read(o.name, v, ctx);
        } else if (key == "tag") {
            std::string tag = o.tag;
            FieldCodec<std::string>::Read(tag, v, ctx);
            // Only a changed tag is checked, so an instance that repeats its template's tag brings
            // no second warning. An unknown tag is still set below.
            if (tag != o.tag && !KnownTag(tag))
                ctx.Warn("tag \"" + tag + "\" is not in the project settings");
            o.tag = tag;
        } else if (key == "layer") {
            if (v.is_string()) {
                const int layer = Layers::NameToLayer(v.get<std::string>());
                if (layer < 0)
                    ctx.Warn("unknown layer \"" + v.get<std::string>() + "\"");
                else
                    o.layer = layer;
            } else if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                       v.get<std::int64_t>() < Layers::count) {
                // The range was checked in 64 bits before this narrowing. 4294967298 would turn
                // into 2 in a 32-bit int and look like a layer; as an int64 it is refused.
                o.layer = v.get<int>();
            } else {
                ctx.Warn("expected a layer name");
            }
        } else if (key == "active") {
            bool active = o.ActiveSelf();
            FieldCodec<bool>::Read(active, v, ctx);
            o.SetActive(active);
        } else if (key == "transform") {
            ReadTransform(v, o.Transform(), ctx);
        } else if (key == "components") {
            if (!v.is_array()) {
                ctx.Warn("expected an array");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                ReadContext::Scope cs(ctx, i);
                // Only an override edits what is there. A template instance that lists a type its
                // template already has goes to ReadComponent, which adds another component instead
                // of changing the first.
                if (kind == EntryKind::Override)
                    OverrideComponent(v[i], o, ctx);
                else
                    ReadComponent(v[i], o, ctx);
            }
        } else if (key == "children" && kind != EntryKind::Override) {
            if (!v.is_array()) {
                ctx.Warn("expected an array");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                ReadContext::Scope cs(ctx, i);
                // The depth is passed on unchanged: plain children do not count as template
                // nesting, only a "template" entry does.
                SceneReader::BuildObject(v[i], scene, &o.Transform(), ctx, templateDepth);
            }
        } else {
            // Keys that are valid in another kind of entry also end here, such as "children" in an
            // override, "base" in a plain object or "template" beside a "base".
            switch (kind) {
                case EntryKind::Object:
                    ctx.Warn("unknown key of an object");
                    break;
                case EntryKind::TemplateInstance:
                    ctx.Warn("unknown key of a template instance");
                    break;
                case EntryKind::DerivedTemplate:
                    ctx.Warn("unknown key of a derived template");
                    break;
                case EntryKind::Override:
                    ctx.Warn("unknown key of an override");
                    break;
            }
        }
    }
}

std::string SceneReader::AssetFile(const std::string& path) {
    if (std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(Application::AssetsPath()) / path).string();
}

// Returns nullptr when the entry is not an object or its template cannot be built. Callers that
// loop over arrays ignore the result, so the siblings still load.
SceneObject* SceneReader::BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent,
                                      ReadContext& ctx, int templateDepth) {
    if (!entry.is_object()) {
        ctx.Warn("expected an object");
        return nullptr;
    }
    SceneObject* o = nullptr;
    bool isInstance = false;
    if (auto t = entry.find("template"); t != entry.end()) {
        ReadContext::Scope s(ctx, "template");
        if (!t->is_string()) {
            ctx.Warn("expected a template path");
            return nullptr;
        }
        const std::string where = ctx.File() + ": " + ctx.Path();
        // The template is built whole, with its own ids and references, before this entry's keys
        // go on top; an "id" here names only its root. A template placed in a scene has depth 1,
        // one placed inside it depth 2, and Templates refuses depth 17.
        o = Templates::Build(t->get<std::string>(), scene, parent, where, templateDepth + 1);
        if (o == nullptr) return nullptr;
        isInstance = true;
    } else {
        o = &SceneObject::CreateUnderConstruction("SceneObject", &scene);
        // The parent is set before ObjectCreated, which records the object by its parent's index
        // and fails the recording if a later object has no recorded parent.
        if (parent != nullptr) o->Transform().SetParent(parent, false);
        if (TemplateRecorder* recorder = TemplateRecorder::Active()) recorder->ObjectCreated(*o);
    }
    ReadEntryKeys(entry, *o, scene, ctx, templateDepth,
                  isInstance ? EntryKind::TemplateInstance : EntryKind::Object);
    return o;
}

bool SceneReader::ReadJson(const nlohmann::json& root, const std::string& fileName, Scene& scene) {
    if (!root.is_object()) {
        Log::Error(fileName + ": a scene file holds a JSON object");
        return false;
    }
    scene.path = fileName;
    // Only the last extension is dropped: "levels/Main.json" gives "Main", "Main.v2.json" gives
    // "Main.v2".
    scene.name = std::filesystem::path(fileName).stem().string();
    ReadContext ctx(fileName, true);
    // Keys come sorted here too, so "context" has filled the installers before the first of the
    // "objects" is built.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        ReadContext::Scope s(ctx, key);
        if (key == "objects") {
            if (!v.is_array()) {
                ctx.Warn("expected an array");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                ReadContext::Scope os(ctx, i);
                BuildObject(v[i], scene, nullptr, ctx);
            }
        } else if (key == "context") {
            if (!v.is_object()) {
                ctx.Warn("expected an object");
                continue;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                ReadContext::Scope cs(ctx, c.key());
                if (c.key() != "installers") {
                    ctx.Warn("unknown key of a context");
                    continue;
                }
                std::vector<std::string> installers;
                FieldCodec<std::vector<std::string>>::Read(installers, c.value(), ctx);
                scene.contextInstallers = std::move(installers);
            }
        } else {
            ctx.Warn("unknown key of a scene");
        }
    }
    // This waits for the whole file because a component on the first object may refer to an id in
    // the last one.
    ctx.ResolveReferences();
    return true;
}

bool SceneReader::ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
    error = JsonLimits::CheckDepth(text, true);
    if (!error.empty()) return false;
    try {
        // The arguments mean no callback, exceptions on and comments ignored. With exceptions off,
        // bad text would give a discarded value instead of a message. When parsing throws, `out`
        // keeps its earlier value.
        out = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        error = JsonLimits::Cut(e.what());
        return false;
    }
    return true;
}

namespace {

// The scene text as JSON; false, logged under the file's name, when it is not.
bool ParseLogged(const std::string& text, const std::string& fileName, nlohmann::json& root) {
    std::string error;
    if (SceneReader::ParseJson(text, root, error)) return true;
    Log::Error(fileName + ": not valid JSON: " + error);
    return false;
}

}  // namespace

bool SceneReader::ReadText(const std::string& text, const std::string& fileName, Scene& scene) {
    nlohmann::json root;
    // The scene is touched only after the text has parsed.
    return ParseLogged(text, fileName, root) && ReadJson(root, fileName, scene);
}

bool SceneReader::ReadFile(const std::string& path, Scene& scene) {
    const std::string file = AssetFile(path);
    std::string text;
    if (!AtomicFile::Read(file, text)) {
        Log::Error(path + ": scene file not found");
        return false;
    }
    // The game reads its main scene again at every level: the text is compared with what
    // was parsed last time, so an edited file is always parsed afresh.
    auto& cache = ParsedScenes();
    std::shared_ptr<const ParsedScene> parsed;
    if (auto it = cache.find(file); it != cache.end() && it->second->text == text) parsed = it->second;
    if (!parsed) {
        auto fresh = std::make_shared<ParsedScene>();
        if (!ParseLogged(text, path, fresh->json)) {
            // The entry belongs to an earlier text of this file, so it is dropped rather than kept
            // for a file that no longer parses.
            cache.erase(file);
            return false;
        }
        // The text can be moved now that parsing is over, since the JSON holds its own copies of
        // the strings.
        fresh->text = std::move(text);
        parsed = fresh;
        cache.insert_or_assign(file, std::move(fresh));
    }
    // The local pointer keeps the JSON alive during the read even if its cache entry is replaced.
    // The path is passed as given, not the full name used as the cache key, so messages and
    // scene.path show the caller's form.
    return ReadJson(parsed->json, path, scene);
}

}  // namespace platform
