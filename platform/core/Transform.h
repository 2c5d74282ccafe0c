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
//
// A TransformHolder may hold the local position ahead of the transform (the physics step keeps
// a moving shot's position in its own packed list, and moves it there): every read of the
// pose or of the local position asks the holder first, and every change made through the
// transform is reported to it, so that readers see exactly what they would have seen had each
// move been stored in the transform.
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

// Holds a transform's local position between reads (see Transform::Hold). Called on the main
// thread; it must not move transforms from either call.
class TransformHolder {
public:
    // Store the held position into the transform now (Transform::StoreHeld). `recomputing`:
    // the world pose is about to be recomputed from it, so the transform is fresh after this.
    virtual void PullHeld(Transform& t, bool recomputing) = 0;
    // A local value or the parent was set through the transform; `localPosition` is its local
    // position now (held again from here on).
    virtual void OnHeldSet(Transform& t, const Vector3& localPosition) = 0;

protected:
    ~TransformHolder() = default;
};

class Transform {
public:
    explicit Transform(platform::SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    platform::SceneObject& SceneObject() const { return *_owner; }

    Vector3 LocalPosition() const {
        if (_held) PullHeld(false);
        return _localPosition;
    }
    Quaternion LocalRotation() const { return _localRotation; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 Position() const {
        if (_parent == nullptr) return LocalPosition();
        return World()._worldPosition;
    }
    Quaternion Rotation() const {
        if (_parent == nullptr) return _localRotation;
        return World()._worldRotation;
    }
    Vector3 LossyScale() const {
        if (_parent == nullptr) return _localScale;
        return World()._worldScale;
    }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

    Vector3 Right() const { return Rotation() * math::right; }
    Vector3 Up() const { return Rotation() * math::up; }
    Vector3 Forward() const { return Rotation() * math::forward; }

    const glm::mat4& LocalToWorldMatrix() const { return World().Matrix(); }
    const glm::mat4& WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    void LookAt(const Vector3& worldPoint, const Vector3& up = math::up);
    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }

    Transform* Parent() const { return _parent; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children.at(i); }
    Transform* Find(const std::string& childName) const;

    // Changes whenever the world pose of this transform may have changed.
    std::uint64_t Version() const { return World()._worldVersion; }
    // Changes whenever any transform gets another parent (or loses its parent), so that
    // caches of the hierarchy can tell that nothing was re-parented without asking every
    // transform.
    static std::uint64_t HierarchyVersion() { return _hierarchyVersion; }

    // Listeners are not owned; a listener leaves before it goes away. Adding one reads the
    // pose, so that the next change is reported.
    void AddListener(TransformListener& listener);
    void RemoveListener(TransformListener& listener);

    // Holding: from Hold on, `holder` has the local position (the transform's own copy is
    // older); Release stores the holder's last value and ends it. StoreHeld is the holder's
    // answer to PullHeld. HeldPositionChanged: the holder moved the position, the world pose
    // goes stale as after SetLocalPosition (listeners and children are told as there).
    void Hold(TransformHolder& holder);
    void Release(const Vector3& localPosition);
    bool Held() const { return _held; }
    void StoreHeld(const Vector3& localPosition) { _localPosition = localPosition; }
    void HeldPositionChanged() { Invalidate(); }

private:
    friend class platform::SceneObject;
    friend class Scene;
    friend class Engine;
    // The cache, fresh.
    const Transform& World() const {
        if (_stale) Recompute();
        return *this;
    }
    void Recompute() const;
    void PullHeld(bool recomputing) const;
    // Around a setter: the held position is brought in first and the holder told after.
    void BeforeSet() const {
        if (_held) PullHeld(false);
    }
    void AfterSet() {
        if (_held) _holder->OnHeldSet(*this, _localPosition);
    }
    // The world matrix of a fresh transform, built on first use after a recompute: most
    // moving objects are only asked for their position, rotation and scale.
    const glm::mat4& Matrix() const {
        if (!_matrixFresh) BuildMatrix();
        return _world;
    }
    void BuildMatrix() const;
    // Marks this transform and everything below it stale (a stale transform's children are
    // stale already, so the walk stops there; so does it when no child was read since the
    // last walk).
    void Invalidate();
    void DetachFromParent();
    static inline std::uint64_t _hierarchyVersion = 0;

    // Laid out by use: first what every move and every walk over a hierarchy touches (parent,
    // owner, children, listeners), then the flags and the local pose beside the world
    // position, then the rest of the world pose. Thousands of transforms move each step, and
    // each line of one they touch is a wait for memory.
    Transform* _parent = nullptr;
    platform::SceneObject* _owner;
    std::vector<Transform*> _children;
    // The first listener is kept here and any others further down: a moving object usually
    // has one (its collider), and telling it costs no wait for a list of its own.
    TransformListener* _listener = nullptr;

    mutable bool _stale = true;
    // Every child is stale: set by a walk, cleared when a child recomputes or joins. Moving an
    // object whose children nobody reads (a headless shot's visuals) then touches no child.
    mutable bool _childrenStale = false;
    mutable bool _inverseFresh = false;
    mutable bool _matrixFresh = false;
    bool _moreListeners = false;  // _otherListeners is not empty
    bool _held = false;           // _holder has the local position
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Vector3 _worldPosition{0, 0, 0};

    mutable Vector3 _worldScale{1, 1, 1};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    mutable std::uint64_t _worldVersion = 0;
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _inverse{1.0f};
    std::vector<TransformListener*> _otherListeners;  // after _listener, in the order they came
    TransformHolder* _holder = nullptr;               // while _held
};

}  // namespace platform
