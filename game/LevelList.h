#pragma once
// The game's levels in play order: templates whose root carries a LevelContext. The stored
// count of levels won picks one, and the list repeats from its start after the last level.
//
// File: { "type": "LevelList", "levels": ["levels/Level1.json", "levels/Level2.json"] }
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/assets/TemplateRef.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class LevelList final : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<LevelList>& f);

    std::vector<platform::TemplateRef> levels;
};
