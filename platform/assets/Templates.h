#pragma once
// Instantiating templates: files that describe one object with its components and
// children (the object entry of a scene file, at the top level of its own file).
//
// Instantiate builds the objects in the parent's scene (or the active scene), resolves the
// template's own references, raises ObjectsBuilt (dependency injection), then runs the
// creation steps of the whole hierarchy before returning. Parsed files are cached, and so
// are failed loads (missing, not JSON, not an object): each is logged once until ClearCache.
// From the third instance of a file on, the objects come from its prepared form
// (PreparedTemplate, recorded while the second was read): the same objects, without reading
// the JSON again. A file whose read logs a problem is read (and its problems logged) at every
// instance. ClearCache drops the prepared forms with the parses.
#include <string>

#include "platform/assets/TemplateRef.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Notification.h"

namespace platform {

class SceneObject;
class Scene;
class Transform;
class ReadContext;

class Templates {
public:
    // At a world position and rotation, under an optional parent. nullptr (logged) when the
    // reference is unset or its file is missing or bad.
    static SceneObject* Instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation,
                                    Transform* parent = nullptr);
    // With the template's own local pose, under an optional parent.
    static SceneObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);

    // An inactive instance under `parent` whose creation steps have not run yet: they run
    // when it is first activated (object pools make their instances this way).
    static SceneObject* InstantiateInactive(const TemplateRef& t, Transform& parent);

    // Raised after a template's objects exist and before their creation steps.
    static Notification<SceneObject&>& ObjectsBuilt();

    static void ClearCache();

    // Builds a template's objects under construction in `scene` (no creation step, no
    // ObjectsBuilt); used by the scene reader for template entries. `where` names the
    // referring entry for messages. nullptr (logged) when the file is missing or bad.
    static SceneObject* Build(const std::string& path, Scene& scene, Transform* parent,
                              const std::string& where, int depth = 0);
    // Build with the caller's read context: the template's ids land in `ctx`, and its
    // references resolve at ctx.ResolveReferences().
    static SceneObject* BuildInto(const std::string& path, Scene& scene, Transform* parent,
                                  const std::string& where, int depth, ReadContext& ctx);
};

}  // namespace platform
