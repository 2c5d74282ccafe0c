/*
 * Exposes scene loading and unloading under names that carry their build index. A named entry
 * leads to a template method with that index fixed at compile time, which calls the matching
 * integer form. That form fetches the current engine's scene manager on each call, so the
 * component keeps no state of its own.
 */
#include "native/samples/LoadScene.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Native::Samples::LoadScene, "LoadScene")

namespace Ombrevale::Native::Samples {

// For example, "LoadSceneAdditive2" runs LoadSceneAdditiveAt<2>, which calls LoadSceneAdditive(2).
// A further index needs just one more line in each group.
void LoadScene::Reflect(platform::Fields<LoadScene>& f) {
    f.Method("LoadSceneNormal0", &LoadScene::LoadSceneNormalAt<0>);
    f.Method("LoadSceneNormal1", &LoadScene::LoadSceneNormalAt<1>);
    f.Method("LoadSceneNormal2", &LoadScene::LoadSceneNormalAt<2>);
    f.Method("LoadSceneNormal3", &LoadScene::LoadSceneNormalAt<3>);
    f.Method("LoadSceneAdditive0", &LoadScene::LoadSceneAdditiveAt<0>);
    f.Method("LoadSceneAdditive1", &LoadScene::LoadSceneAdditiveAt<1>);
    f.Method("LoadSceneAdditive2", &LoadScene::LoadSceneAdditiveAt<2>);
    f.Method("LoadSceneAdditive3", &LoadScene::LoadSceneAdditiveAt<3>);
    f.Method("UnloadScene0", &LoadScene::UnloadSceneAt<0>);
    f.Method("UnloadScene1", &LoadScene::UnloadSceneAt<1>);
    f.Method("UnloadScene2", &LoadScene::UnloadSceneAt<2>);
    f.Method("UnloadScene3", &LoadScene::UnloadSceneAt<3>);
}

void LoadScene::LoadSceneAdditive(std::int32_t scene) {
    platform::Engine::Current().Scenes().LoadScene(scene, platform::LoadSceneMode::Additive);
}

void LoadScene::LoadSceneNormal(std::int32_t scene) {
    platform::Engine::Current().Scenes().LoadScene(scene, platform::LoadSceneMode::Single);
}

void LoadScene::UnloadScene(std::int32_t scene) {
    platform::SceneManager& scenes = platform::Engine::Current().Scenes();
    // Unloading takes a scene pointer, not an index, so the lookup comes first; its null result is
    // what makes an unloaded index harmless.
    if (platform::Scene* loaded = scenes.GetSceneByBuildIndex(scene)) scenes.UnloadSceneAsync(loaded);
}

}  // namespace Ombrevale::Native::Samples
