#pragma once
// The project's settings, one file <assets>/ProjectSettings.json:
//   { "scenes": ["scenes/Boot.json", "scenes/Main.json"],        // by build index
//     "tags": ["Player", "LevelContext"],
//     "layers": { "8": "Player", "10": "Projectile" },             // index -> name
//     "ignoredCollisions": [["Player", "Projectile"]],             // pairs that do NOT collide
//     "installers": ["GameInstaller"] }                            // project context
// Load applies the layers and the collision matrix to platform::Layers and installs the
// scene reader on the current engine's scenes so that LoadScene(i) reads scenes[i].
#include <string>
#include <utility>
#include <vector>

namespace platform {

class SceneManager;

class ProjectSettings {
public:
    std::string path;
    std::vector<std::string> scenes;
    std::vector<std::string> tags;
    // Layer index and name, ascending by index.
    std::vector<std::pair<int, std::string>> layers;
    // Layer pairs that do not collide.
    std::vector<std::pair<int, int>> ignoredCollisions;
    std::vector<std::string> installers;

    // Reads the file (relative to the assets folder, or absolute), makes it Current and
    // applies it. False (logged, nothing applied) when missing or bad; problems inside
    // the file are warnings with the JSON path.
    static bool Load(const std::string& path = "ProjectSettings.json");
    // Reads without applying.
    static bool Read(const std::string& path, ProjectSettings& out);
    static const ProjectSettings& Current();

    // Layers, collision matrix and the scene reader (on the given or current engine's scenes).
    void Apply() const;
    void InstallSceneReader(SceneManager& scenes) const;

    int SceneCount() const { return static_cast<int>(scenes.size()); }
    // The build index of a scene by file path or name ("scenes/Main.json" or "Main"); -1 if none.
    int BuildIndexOf(const std::string& pathOrName) const;
    bool HasTag(const std::string& tag) const;
};

}  // namespace platform
