/*
 * Runs the boot sequence: the first frame arms two triggers, the end of the video and a timer, and
 * both lead to LoadScene, which lets only the first one through. The resulting load is published
 * to subscribers, who decide when the scene appears. Destroying the loader disconnects both
 * triggers.
 */
#include "lite/bootstrap/SceneLoader.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/rx/Observable.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::SceneLoader, "SceneLoader");

namespace Ombrevale::Lite::Utils {

void SceneLoader::Reflect(platform::Fields<SceneLoader>& f) {
    f.Field("_loaderConfigContainer", &SceneLoader::_loaderConfigContainer);
    f.Field("_splashScreenPlayer", &SceneLoader::_splashScreenPlayer);
    f.Field("_loadSceneMode", &SceneLoader::_loadSceneMode);
    f.Field("_sceneToLoad", &SceneLoader::_sceneToLoad);
    f.Field("_forceStartLoadingTime", &SceneLoader::_forceStartLoadingTime);
    f.Field("_sceneActivationWaitTimeAfterVideo", &SceneLoader::_sceneActivationWaitTimeAfterVideo);
}

void SceneLoader::OnFirstFrame() {
    if (platform::VideoPlayer* player = _splashScreenPlayer.Get()) {
        // Remembers the player actually joined, so OnDestroy leaves that one even if the setter
        // has since replaced the splash player.
        _endSource = player;
        _endToken =
            player->loopPointReached.Join([this](platform::VideoPlayer& source) { EndReached(source); });
        player->Play();
    }
    // Tied to this object: destroying the loader cancels it.
    _forceLoad = platform::rx::Observable::Timer(_forceStartLoadingTime)
                     .Subscribe([this] { ForceLoad(); })
                     .AddTo(*this);
}

void SceneLoader::OnDestroy() {
    // The handler captures this, so it must not stay joined to a player that outlives the loader.
    if (platform::VideoPlayer* player = _endSource.Get()) player->loopPointReached.Leave(_endToken);
    _endSource.Reset();
    _forceLoad.Dispose();
}

void SceneLoader::EndReached(platform::VideoPlayer&) { LoadScene(_sceneActivationWaitTimeAfterVideo); }

void SceneLoader::ForceLoad() { LoadScene(_sceneActivationWaitTimeAfterVideo); }

void SceneLoader::NoSplashScreenLoad() { LoadScene(0.05f); }

void SceneLoader::LoadScene(float waitTime) {
    // With a 3 s timer, a video ending at 2 s starts the load and cancels the timer; one ending at
    // 5 s finds the flag set and stops here.
    if (_loadStarted) return;
    _loadStarted = true;
    _forceLoad.Dispose();

    platform::SceneManager& scenes = platform::Engine::Current().Scenes();
    _sceneLoader = scenes.LoadSceneAsync(_sceneToLoad, _loadSceneMode);  // logs a bad index
    if (_sceneLoader) {
        // Set before publishing, so that subscribers receive a load that is still held back.
        _sceneLoader->allowSceneActivation = false;
        if (_loadSceneMode == platform::LoadSceneMode::Additive) {
            // Copied so that the callback needs nothing from the loader, which may be gone when
            // the load completes.
            const int buildIndex = _sceneToLoad;
            _sceneLoader->completed.Join([buildIndex](platform::AsyncOperation&) {
                platform::SceneManager& s = platform::Engine::Current().Scenes();
                s.SetActiveScene(s.GetSceneByBuildIndex(buildIndex));
            });
        }
    }
    // Also reached with a null load, so subscribers must test the pointer before using it.
    _onSceneLoadStarted.OnNext(SceneLoadStarted{_sceneLoader, waitTime});
}

}  // namespace Ombrevale::Lite::Utils
