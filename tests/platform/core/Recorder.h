#pragma once
// A component that writes "<object>.<hook>" into a shared journal for every lifecycle hook,
// so that tests can assert the exact order in which the engine drives components.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

using Journal = std::vector<std::string>;

class Recorder : public platform::Component {
public:
    explicit Recorder(Journal* journal, bool recordFrames = true)
        : _journal(journal), _recordFrames(recordFrames) {}

    // Optional extra work run inside a hook (after it is recorded).
    std::function<void(Recorder&)> onCreate, onFirstFrame, onFrame;

    void OnCreate() override {
        Note("Create");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { Note("Enable"); }
    void OnFirstFrame() override {
        Note("FirstFrame");
        if (onFirstFrame) onFirstFrame(*this);
    }
    void OnPhysicsStep() override {
        if (_recordFrames) Note("Physics");
    }
    void OnFrame() override {
        if (_recordFrames) Note("Frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override {
        if (_recordFrames) Note("Late");
    }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }

private:
    void Note(const char* hook) { _journal->push_back(SceneObject().name + "." + hook); }
    Journal* _journal;
    bool _recordFrames;
};
