#pragma once
// Keeps the first scene object seen under each name: a later object with a name seen
// before, carrying this component, destroys itself on creation. Names are remembered for
// the whole process, also after the first object is destroyed (a later object of that name
// is still destroyed); nothing is marked to survive scene loads by this component.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Ombrevale::Lite::AntiPattern {

class OnlyOneInstanceOfThisObject : public platform::Component {
public:
    // The first scene object seen for each name.
    static std::map<std::string, platform::Ref<platform::SceneObject>>& SavedInstances();

    void OnCreate() override;
};

}  // namespace Ombrevale::Lite::AntiPattern
