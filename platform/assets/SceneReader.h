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
//                  { "id": 3, "template": "templates/Enemy.json", "name": "Boss",
//                    "transform": { "position": [4, 0, 0] } } ] }
// Problems inside the file are warnings naming the file and the JSON path; the rest loads.
// A file that is missing or not JSON leaves the scene empty and returns false (logged).
#include <string>

#include <nlohmann/json.hpp>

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
    static SceneObject* BuildObject(const nlohmann::json& entry, Scene& scene, Transform* parent, ReadContext& ctx,
                                    int templateDepth = 0);

    // The full file name of an assets-relative path (absolute paths stay as they are).
    static std::string AssetFile(const std::string& path);
};

}  // namespace platform
