#pragma once
// Records one read of a template file as it happens, and makes its prepared form
// (PreparedTemplate) from the objects the read built.
//
// While a recorder exists it is the active one (Active()), and the scene reader and
// Templates tell it what they do: every object made, component added, id given, field read
// and read context begun and ended. Recorders do not nest: a template placed inside the one
// being recorded is read as part of it. Finish gives nothing (and the template is simply
// read again next time) when the read logged any warning or error, when it built nothing,
// or when it did something a prepared form cannot repeat exactly.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <unordered_map>
#include <vector>

#include "platform/assets/PreparedTemplate.h"

namespace platform {

class Component;
class ReadContext;
class SceneObject;
class TypeInfo;
struct FieldInfo;

class TemplateRecorder {
public:
    // Starts recording a read of a template at template depth `depth`.
    explicit TemplateRecorder(int depth);
    ~TemplateRecorder();
    TemplateRecorder(const TemplateRecorder&) = delete;
    TemplateRecorder& operator=(const TemplateRecorder&) = delete;

    // The recorder of the read in progress, or nullptr.
    static TemplateRecorder* Active();

    // A parsed template file was read at template depth `depth`.
    void FileRead(std::shared_ptr<const nlohmann::json> json, int depth);
    // A read context starts or ends (after resolving its references); a base's context is
    // adopted by the one around it.
    void ReadBegun(const ReadContext& ctx);
    void ReadEnded(const ReadContext& ctx, bool adoptedByOuter);
    // An object was made (its parent already set).
    void ObjectCreated(SceneObject& o);
    void IdAdded(const ReadContext& ctx, std::int64_t id, SceneObject& o);
    void ComponentAdded(Component& c, const TypeInfo& type);
    // A field of a recorded component was read; `deferredReference` when the read refers to
    // objects of the read.
    void FieldRead(const ReadContext& ctx, Component& c, const FieldInfo& field, const nlohmann::json& value,
                   bool deferredReference);

    // The prepared form of the read whose first object is `root`, or nullptr. Ends recording.
    std::shared_ptr<const PreparedTemplate> Finish(SceneObject* root);

private:
    using Step = PreparedTemplate::Step;
    using StepKind = PreparedTemplate::StepKind;
    int ObjectIndex(const SceneObject* o) const;
    bool InnermostIs(const ReadContext& ctx);

    std::uint64_t _loggedAtStart = 0;
    int _startDepth = 0;
    int _maxDepth = 0;
    bool _failed = false;
    bool _active = true;
    std::shared_ptr<PreparedTemplate> _prepared;
    std::vector<SceneObject*> _objects;
    std::vector<Component*> _components;
    std::unordered_map<const SceneObject*, int> _objectIndex;
    std::unordered_map<const Component*, int> _componentIndex;
    std::vector<const ReadContext*> _reads;
    // Per component, per field: whether some read of it referred to objects.
    std::vector<std::unordered_map<const FieldInfo*, bool>> _fieldsRead;
    // Fields in the order their components first read them, for the copies.
    std::vector<std::vector<const FieldInfo*>> _fieldOrder;
};

}  // namespace platform
