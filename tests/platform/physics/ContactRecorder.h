#pragma once
// Test helper: records every trigger contact its object receives, with the physics step.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

struct ContactRecorder final : platform::Component {
    struct Entry {
        platform::Collider* other;
        std::int64_t step;
    };
    std::vector<Entry> contacts;
    bool deactivateOnContact = false;

    void OnTriggerContact(platform::Collider& other) override {
        contacts.push_back({&other, platform::Engine::Current().PhysicsStepCount()});
        if (deactivateOnContact) SceneObject().SetActive(false);
    }
};
