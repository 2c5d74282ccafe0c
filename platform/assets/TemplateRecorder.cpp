/*
 * Logs the steps of a template read and condenses them into a PreparedTemplate. The constructor
 * makes the recorder the active one, the reading code reports to it, and Finish takes the final
 * state of the objects and drops the steps that copied values replace. Objects and components are
 * numbered in order of creation, and steps refer to them by these indexes. Whatever cannot be
 * matched sets _failed for good, which costs only the prepared form: the objects just built are
 * unaffected.
 */
#include "platform/assets/TemplateRecorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/FieldInfo.h"
#include "platform/assets/ReadContext.h"
#include "platform/assets/TypeInfo.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

TemplateRecorder*& ActiveRecorder() {
    static TemplateRecorder* active = nullptr;
    return active;
}

// A running total, compared in Finish with its value at the start. A message from unrelated code
// during the read therefore also discards the recording.
std::uint64_t Problems() { return Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error); }

}  // namespace

TemplateRecorder::TemplateRecorder(int depth)
    : _loggedAtStart(Problems()),
      _startDepth(depth),
      _maxDepth(depth),
      _prepared(std::make_shared<PreparedTemplate>()) {
    // A recorder made while another records would take over its hooks.
    if (ActiveRecorder() != nullptr) {
        _failed = true;
        // Keeps the destructor and Finish from unregistering the outer recorder.
        _active = false;
        return;
    }
    ActiveRecorder() = this;
}

TemplateRecorder::~TemplateRecorder() {
    // Covers leaving without Finish, for example by an exception; after Finish _active is already
    // false.
    if (_active) ActiveRecorder() = nullptr;
}

TemplateRecorder* TemplateRecorder::Active() { return ActiveRecorder(); }

int TemplateRecorder::ObjectIndex(const SceneObject* o) const {
    auto it = o == nullptr ? _objectIndex.end() : _objectIndex.find(o);
    return it == _objectIndex.end() ? -1 : it->second;
}

// Also false after any earlier failure, so ids, fields and ends of reads are no longer recorded
// once the result is lost.
bool TemplateRecorder::InnermostIs(const ReadContext& ctx) {
    if (_reads.empty() || _reads.back() != &ctx) _failed = true;
    return !_failed;
}

void TemplateRecorder::FileRead(std::shared_ptr<const nlohmann::json> json, int depth) {
    _maxDepth = std::max(_maxDepth, depth);
    // The recorded steps point into this JSON, so the prepared form must share its ownership. A
    // file placed several times is held once, compared by pointer.
    if (std::find(_prepared->_sources.begin(), _prepared->_sources.end(), json) == _prepared->_sources.end())
        _prepared->_sources.push_back(std::move(json));
}

void TemplateRecorder::ReadBegun(const ReadContext& ctx) {
    _reads.push_back(&ctx);
    _prepared->_files.push_back(ctx.File());
    _prepared->_steps.push_back(Step{StepKind::BeginRead, static_cast<int>(_prepared->_files.size() - 1)});
}

void TemplateRecorder::ReadEnded(const ReadContext& ctx, bool adoptedByOuter) {
    if (!InnermostIs(ctx)) return;
    _reads.pop_back();
    // An adopted read needs an outer one to take its ids, so one must remain after the pop.
    if (adoptedByOuter && _reads.empty()) _failed = true;
    _prepared->_steps.push_back(Step{adoptedByOuter ? StepKind::EndBaseRead : StepKind::EndRead, 0});
}

void TemplateRecorder::ObjectCreated(SceneObject& o) {
    // Only the first object hangs under the caller's parent; the rest under recorded ones.
    const int parent = ObjectIndex(o.Transform().Parent() ? &o.Transform().Parent()->SceneObject() : nullptr);
    if (parent < 0 && !_objects.empty()) _failed = true;
    PreparedTemplate::ObjectState state;
    // An index of -1 stands for the parent given when the template is built.
    state.parent = parent;
    const int index = static_cast<int>(_objects.size());
    _objects.push_back(&o);
    _objectIndex.emplace(&o, index);
    _prepared->_objects.push_back(std::move(state));
    _prepared->_steps.push_back(Step{StepKind::Object, index});
}

void TemplateRecorder::IdAdded(const ReadContext& ctx, std::int64_t id, SceneObject& o) {
    if (!InnermostIs(ctx)) return;
    const int index = ObjectIndex(&o);
    if (index < 0) {
        _failed = true;
        return;
    }
    _prepared->_steps.push_back(Step{StepKind::AddId, index, id});
}

void TemplateRecorder::ComponentAdded(Component& c, const TypeInfo& type) {
    const int object = ObjectIndex(&c.SceneObject());
    if (object < 0) {
        _failed = true;
        return;
    }
    PreparedTemplate::ComponentState state;
    state.object = object;
    state.type = &type;
    const int index = static_cast<int>(_components.size());
    _components.push_back(&c);
    _componentIndex.emplace(&c, index);
    // These lists grow together with _components, so one index serves them all.
    _fieldsRead.emplace_back();
    _fieldOrder.emplace_back();
    _prepared->_components.push_back(std::move(state));
    _prepared->_steps.push_back(Step{StepKind::Component, index});
}

void TemplateRecorder::FieldRead(const ReadContext& ctx, Component& c, const FieldInfo& field,
                                 const nlohmann::json& value, bool deferredReference) {
    if (!InnermostIs(ctx)) return;
    auto it = _componentIndex.find(&c);
    if (it == _componentIndex.end()) {
        _failed = true;
        return;
    }
    const auto index = static_cast<std::size_t>(it->second);
    // emplace keeps an existing entry, and the flag only ever goes from false to true. If a base
    // sets a field to a plain value and an override then refers to an object, false becomes true
    // and both reads are replayed in order.
    auto [entry, first] = _fieldsRead[index].emplace(&field, deferredReference);
    if (first)
        _fieldOrder[index].push_back(&field);
    else
        entry->second = entry->second || deferredReference;
    Step step{StepKind::ReadField, it->second};
    step.field = &field;
    step.value = &value;
    _prepared->_steps.push_back(step);
}

std::shared_ptr<const PreparedTemplate> TemplateRecorder::Finish(SceneObject* root) {
    if (_active) ActiveRecorder() = nullptr;
    _active = false;
    // A base that fails to build leaves its read open, which the check of _reads catches.
    if (_failed || root == nullptr || _objects.empty() || _objects.front() != root || !_reads.empty() ||
        Problems() != _loggedAtStart)
        return nullptr;
    PreparedTemplate& p = *_prepared;
    // A template recorded at depth 1 whose deepest file was read at depth 3 gets 2. Templates then
    // builds it from the prepared form down to depth 14, as 14 + 2 reaches its limit of 16.
    p._nestedDepth = _maxDepth - _startDepth;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        const SceneObject& o = *_objects[i];
        PreparedTemplate::ObjectState& state = p._objects[i];
        // The state is taken at the end, so it includes what derived templates and overrides
        // changed after the object was made.
        state.name = o.name;
        state.tag = o.tag;
        state.layer = o.layer;
        state.active = o.ActiveSelf();
        state.position = o.Transform().LocalPosition();
        state.rotation = o.Transform().LocalRotation();
        state.scale = o.Transform().LocalScale();
    }
    // A field whose reads never referred to objects holds a value of its own: copied, its
    // reads are dropped. The rest are read again for each instance.
    auto copied = [&](const Step& s) {
        if (s.kind != StepKind::ReadField) return false;
        const FieldInfo& f = *s.field;
        return f.copy && f.assign && !_fieldsRead[static_cast<std::size_t>(s.index)].at(&f);
    };
    for (std::size_t i = 0; i < _components.size(); ++i) {
        PreparedTemplate::ComponentState& state = p._components[i];
        state.enabled = _components[i]->Enabled();
        void* object = state.type->ObjectOf(*_components[i]);
        for (const FieldInfo* f : _fieldOrder[i])
            if (f->copy && f->assign && !_fieldsRead[i].at(f))
                state.values.push_back({f, f->copy(f->address(object))});
    }
    std::erase_if(p._steps, copied);
    // Without reads left, ids and contexts have nothing to do.
    if (std::none_of(p._steps.begin(), p._steps.end(),
                     [](const Step& s) { return s.kind == StepKind::ReadField; })) {
        std::erase_if(p._steps, [](const Step& s) {
            return s.kind != StepKind::Object && s.kind != StepKind::Component;
        });
        // Only the BeginRead steps, now gone, used indexes into this list.
        p._files.clear();
    }
    return _prepared;
}

}  // namespace platform
