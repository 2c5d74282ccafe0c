#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the hierarchy.
//
// World values (matrix, position, rotation, lossy scale) are cached: a change of a local
// value or of the parent marks this transform and everything below it stale, and the next
// world read recomputes the chain from the nearest fresh parent. A read of an unchanged
// transform is a load. Setting a world value stores the matching local one.
//
// `Version()` changes whenever this transform or a parent moves, so that caches (colliders,
// agents) can tell when to re-sync. A TransformListener is told when the world pose goes
// stale: once per change after the pose was last read, so a listener that reads the pose
// when told hears of every later change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"

namespace platform {

class SceneObject;
class Transform;

// Told (on the main thread, inside the setter that moved something) that a transform's
// world pose went stale. It must not move transforms from the notification.
class TransformListener {
public:
    virtual void OnTransformChanged(Transform& t) = 0;

protected:
    ~TransformListener() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *_owner; }

    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 position() const {
        if (_parent == nullptr) return _localPosition;
        return World()._worldPosition;
    }
    Quaternion rotation() const {
        if (_parent == nullptr) return _localRotation;
        return World()._worldRotation;
    }
    Vector3 lossyScale() const {
        if (_parent == nullptr) return _localScale;
        return World()._worldScale;
    }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

    Vector3 right() const { return rotation() * math::Right; }
    Vector3 up() const { return rotation() * math::Up; }
    Vector3 forward() const { return rotation() * math::Forward; }

    const glm::mat4& localToWorldMatrix() const { return World()._world; }
    const glm::mat4& worldToLocalMatrix() const;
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
    std::uint64_t Version() const { return World()._worldVersion; }

    // Listeners are not owned; a listener leaves before it goes away. Adding one reads the
    // pose, so that the next change is reported.
    void AddListener(TransformListener& listener);
    void RemoveListener(TransformListener& listener);

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    // The cache, fresh.
    const Transform& World() const {
        if (_stale) Recompute();
        return *this;
    }
    void Recompute() const;
    // Marks this transform and everything below it stale (a stale transform's children are
    // stale already, so the walk stops there).
    void Invalidate();
    void DetachFromParent();

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::vector<TransformListener*> _listeners;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};

    mutable bool _stale = true;
    mutable bool _inverseFresh = false;
    mutable std::uint64_t _worldVersion = 0;
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _inverse{1.0f};
    mutable Vector3 _worldPosition{0, 0, 0};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    mutable Vector3 _worldScale{1, 1, 1};
};

}  // namespace platform
