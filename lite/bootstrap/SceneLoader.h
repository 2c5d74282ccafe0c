#pragma once
// The boot scene's scene loader: plays the splash video, then starts the asynchronous load
// of the main scene with its activation held back and announces it on OnSceneLoadStarted.
//
// On its first frame it listens for the splash player's end, starts the video and starts
// a one-shot force-load timer of `_forceStartLoadingTime` seconds of game time (tied to
// this object). The video's end or the timer, whichever comes first, loads with the wait
// `_sceneActivationWaitTimeAfterVideo`; NoSplashScreenLoad() loads with a wait of 0.05 s.
// Only the first load request per loader starts a load (it cancels the pending timer);
// later ones do nothing. In additive mode the loaded scene becomes the active scene when
// its load completes, and the boot scene stays loaded.
//
// A missing or unplayable video never ends, so the timer starts the load. Fields (authored
// in the boot scene): `_loaderConfigContainer`, `_splashScreenPlayer`, `_loadSceneMode`,
// `_sceneToLoad` (build index), `_forceStartLoadingTime`, `_sceneActivationWaitTimeAfterVideo`.
#include <memory>

#include "lite/bootstrap/ISceneLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/Disposable.h"
#include "platform/rx/Subject.h"
#include "platform/video/VideoPlayer.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Lite::Utils {

class SceneLoader : public platform::Component, public ISceneLoader {
public:
    static void Reflect(platform::Fields<SceneLoader>& f);

    platform::rx::Stream<SceneLoadStarted> OnSceneLoadStarted() const override {
        return _onSceneLoadStarted.AsObservable();
    }

    // The load in progress (null before the first load request).
    const std::shared_ptr<platform::AsyncOperation>& CurrentLoad() const { return _sceneLoader; }
    bool LoadStarted() const { return _loadStarted; }

    // Authoring in code (tests, tools); the boot scene sets these as fields.
    void SetSplashScreenPlayer(platform::VideoPlayer* player) { _splashScreenPlayer = player; }
    void SetLoadSceneMode(platform::LoadSceneMode mode) { _loadSceneMode = mode; }
    void SetSceneToLoad(int buildIndex) { _sceneToLoad = buildIndex; }
    void SetForceStartLoadingTime(float seconds) { _forceStartLoadingTime = seconds; }
    void SetSceneActivationWaitTimeAfterVideo(float seconds) { _sceneActivationWaitTimeAfterVideo = seconds; }

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void EndReached(platform::VideoPlayer& source);
    void ForceLoad();
    void NoSplashScreenLoad();
    void LoadScene(float waitTime);

    platform::Ref<platform::SceneObject> _loaderConfigContainer;
    platform::Ref<platform::VideoPlayer> _splashScreenPlayer;
    platform::LoadSceneMode _loadSceneMode = platform::LoadSceneMode::Single;
    int _sceneToLoad = 1;
    float _forceStartLoadingTime = 3.0f;
    float _sceneActivationWaitTimeAfterVideo = 1.0f;
    platform::rx::Subject<SceneLoadStarted> _onSceneLoadStarted;
    std::shared_ptr<platform::AsyncOperation> _sceneLoader;

    bool _loadStarted = false;
    platform::rx::Disposable _forceLoad;
    platform::Ref<platform::VideoPlayer> _endSource;
    platform::Notification<platform::VideoPlayer&>::Token _endToken = 0;
};

}  // namespace Ombrevale::Lite::Utils
