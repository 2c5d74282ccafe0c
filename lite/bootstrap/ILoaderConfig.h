#pragma once
// The editor-side configuration of the boot: which scene is the main one and how a run
// started from the editor loads. Tools implement it; the run-time boot reads none of it.
#include <string>

namespace Ombrevale::Lite::Utils {

enum class EditorSceneLoadMode {
    GameBuildLogic = 0,             // start in the boot scene, as a build does
    CurrentSceneWithMainScene = 1,  // the open scene together with the main scene
    CurrentScene = 2,               // only the open scene
};

class ILoaderConfig {
public:
    virtual ~ILoaderConfig() = default;
    virtual std::string MainScene() const = 0;
    virtual Ombrevale::Lite::Utils::EditorSceneLoadMode EditorSceneLoadMode() const = 0;
    virtual std::string CurrentScenePath() const = 0;
    virtual void SetCurrentScenePath(const std::string& path) = 0;
    virtual bool ShowSplashScreenOnPlay() const = 0;
};

}  // namespace Ombrevale::Lite::Utils
