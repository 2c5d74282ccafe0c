#pragma once
// Sample: loads and unloads scenes by build index from buttons. LoadSceneNormal replaces
// every loaded scene, LoadSceneAdditive adds one, UnloadScene starts unloading the loaded
// scene of that index without waiting for the end (nothing happens when none is loaded).
// Buttons call methods without arguments, so build indices 0 to 3 have entries of their
// own (LoadSceneNormal1, LoadSceneAdditive2, UnloadScene2 ...).
#include <cstdint>

#include "platform/core/Component.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Native::Samples {

class LoadScene final : public platform::Component {
public:
    static void Reflect(platform::Fields<LoadScene>& f);

    void LoadSceneAdditive(std::int32_t scene);
    void LoadSceneNormal(std::int32_t scene);
    void UnloadScene(std::int32_t scene);

    template <int N>
    void LoadSceneAdditiveAt() {
        LoadSceneAdditive(N);
    }
    template <int N>
    void LoadSceneNormalAt() {
        LoadSceneNormal(N);
    }
    template <int N>
    void UnloadSceneAt() {
        UnloadScene(N);
    }
};

}  // namespace Ombrevale::Native::Samples
