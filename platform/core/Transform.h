#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
//
// World values are derived from the parent chain on demand. Setting a world value stores
// the matching local one. `Version()` changes whenever this transform or a parent moves,
// so that caches (colliders, agents) can tell when to re-sync.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}

    SceneObject& sceneObject() const { return *_owner; }

    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

    Vector3 right() const { return rotation() * math::Right; }
    Vector3 up() const { return rotation() * math::Up; }
    Vector3 forward() const { return rotation() * math::Forward; }

    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    void LookAt(const Vector3& worldPoint, const Vector3& up = math::Up);
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    Transform* parent() const { return _parent; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children.at(i); }
    Transform* Find(const std::string& childName) const;

    // Changes whenever the world pose of this transform may have changed.
    std::uint64_t Version() const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    void Touch();
    void DetachFromParent();

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    std::uint64_t _version = 1;
};

}  // namespace platform
