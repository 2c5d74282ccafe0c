#pragma once
// Reads a scene file into a Scene: every object is made under construction (no lifecycle
// step runs until the scene activates), references resolve once all objects exist, and
// "context": {"installers": [...]} fills scene.contextInstallers.
//
// Scene file:
//   { "context": { "installers": ["MainSceneInstaller"] },
//     "objects": [ { "id": 1, "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//                    "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//                    "components": [ { "type": "Player", "_speed": 2.5, "_gun": { "ref": 2 } } ],
//                    "children": [ { "id": 2, "name": "Gun" } ] },
//                  { "id": 3, "template": "templates/Grower.json", "name": "Boss",
//                    "transform": { "position": [4, 0, 0] } } ] }
// Problems inside the file are warnings naming the file and the JSON path; the rest loads.
// A file that is missing, not JSON or nested deeper than JsonLimits::MaxDepth leaves the
// scene empty and returns false (logged "<file>: not valid JSON: <reason>").
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

class Scene;
class SceneObject;
class Transform;
class ReadContext;

class SceneReader {
public:
    // `path` is relative to the assets folder (or absolute); messages name it as given.
    static bool ReadFile(const std::string& path, Scene& scene);
    // `fileName` names the text in messages.
    static bool ReadText(const std::string& text, const std::string& fileName, Scene& scene);
    static bool ReadJson(const nlohmann::json& root, const std::string& fileName, Scene& scene);

    // Builds one object entry (and its children) under construction; used for templates.
    // References are recorded in `ctx` and resolve at ctx.ResolveReferences().
    static SceneObject* BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent,
                                    ReadContext& ctx, int templateDepth = 0);

    // What an entry of object keys describes; it decides which keys it may have.
    enum class EntryKind {
        Object,            // a new object: every key
        TemplateInstance,  // a placed template: "template" too; components and children are added
        DerivedTemplate,   // the root of a template with a "base": "base" and "overrides" too
        Override,          // an object of a base, named by "id": components change existing ones
    };
    // Applies the keys of an entry to an object that exists: name, tag, layer, active and
    // transform override its own; components and children are added (an Override changes
    // the fields of the object's first component of each named type instead, and takes no
    // children). Unknown keys are warned about.
    static void ReadEntryKeys(const nlohmann::json& entry, SceneObject& o, Scene& scene, ReadContext& ctx,
                              int templateDepth, EntryKind kind);

    // The full file name of an assets-relative path (absolute paths stay as they are).
    static std::string AssetFile(const std::string& path);

    // Parses the text of a content file (comments allowed), checking the nesting depth first
    // (platform/core/JsonLimits.h). False with the reason in error (the parser's message, cut
    // for the log) when it is not JSON or nests too deeply.
    static bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);
};

}  // namespace platform
