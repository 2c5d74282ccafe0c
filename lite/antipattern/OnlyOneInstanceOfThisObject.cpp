/*
 * On creation looks the object's name up in one process-wide map: a new name is recorded, a known
 * one gets its object destroyed.
 */
#include "lite/antipattern/OnlyOneInstanceOfThisObject.h"

#include "platform/assets/TypeRegistry.h"

namespace Ombrevale::Lite::AntiPattern {

std::map<std::string, platform::Ref<platform::SceneObject>>& OnlyOneInstanceOfThisObject::SavedInstances() {
    // A function-local static is built on the first call, so it is ready whatever the order in
    // which other statics start up.
    static std::map<std::string, platform::Ref<platform::SceneObject>> savedInstances;
    return savedInstances;
}

void OnlyOneInstanceOfThisObject::OnCreate() {
    auto& saved = SavedInstances();
    const std::string& name = SceneObject().name;
    if (saved.count(name) > 0) {
        platform::SceneObject::Destroy(&SceneObject());
        return;
    }
    saved.emplace(name, platform::Ref<platform::SceneObject>(&SceneObject()));
}

}  // namespace Ombrevale::Lite::AntiPattern

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::AntiPattern::OnlyOneInstanceOfThisObject,
                        "OnlyOneInstanceOfThisObject");
