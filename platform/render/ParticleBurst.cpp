#include "platform/render/ParticleBurst.h"

#include "platform/core/Time.h"

namespace platform {

namespace {
std::vector<ParticleBurst*>& List() {
    static std::vector<ParticleBurst*> list;
    return list;
}
}  // namespace

const std::vector<ParticleBurst*>& ParticleBurst::All() { return List(); }

void ParticleBurst::OnEnable() {
    _index = static_cast<int>(List().size());
    List().push_back(this);
    _age = 0.0f;
    // A counter, not the shared random generator: visuals must not change the game's draws.
    static unsigned next = 0x9e3779b9u;
    next = next * 1664525u + 1013904223u;
    _seed = next;
}

void ParticleBurst::OnDisable() {
    auto& list = List();
    if (_index < 0 || _index >= static_cast<int>(list.size()) || list[_index] != this) return;
    list[_index] = list.back();
    list[_index]->_index = _index;
    list.pop_back();
    _index = -1;
}

void ParticleBurst::OnFrame() { _age += Time::deltaTime(); }

}  // namespace platform
