#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

#include "platform/core/SceneObject.h"

namespace platform {
namespace {
std::uint64_t nextVersion = 0;
}

void Transform::Recompute() const {
    // The values are built with exactly the operations of an uncached walk up the parent
    // chain, so that cached and recomputed poses agree to the bit (replays depend on it).
    if (_held) PullHeld(true);
    if (_parent == nullptr) {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    } else {
        const Transform& p = _parent->World();
        p._childrenStale = false;
        _worldPosition = Vector3(p.Matrix() * glm::vec4(_localPosition, 1.0f));
        _worldRotation = glm::normalize(p.Rotation() * _localRotation);
        _worldScale = p.LossyScale() * _localScale;
    }
    _matrixFresh = false;
    _inverseFresh = false;
    _stale = false;
    _worldVersion = ++nextVersion;
}

void Transform::PullHeld(bool recomputing) const {
    // Reads are const, but the held position is this transform's value all along: storing it
    // changes nothing a reader could tell.
    _holder->PullHeld(const_cast<Transform&>(*this), recomputing);
}

void Transform::Hold(TransformHolder& holder) {
    _holder = &holder;
    _held = true;
}

void Transform::Release(const Vector3& localPosition) {
    _localPosition = localPosition;
    _held = false;
    _holder = nullptr;
}

void Transform::BuildMatrix() const {
    // The parent has not moved since this transform's recompute (that would have made this
    // one stale), so its matrix is the one the recompute saw.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    _world = _parent == nullptr ? local : _parent->World().Matrix() * local;
    _matrixFresh = true;
}

void Transform::Invalidate() {
    if (_stale) return;
    _stale = true;
    if (_listener != nullptr) {
        _listener->OnTransformChanged(*this);
        if (_moreListeners)
            for (TransformListener* l : _otherListeners) l->OnTransformChanged(*this);
    }
    if (_childrenStale) return;
    for (Transform* c : _children) c->Invalidate();
    _childrenStale = true;
}

void Transform::AddListener(TransformListener& listener) {
    if (_listener == nullptr) {
        _listener = &listener;
    } else if (_listener != &listener && std::find(_otherListeners.begin(), _otherListeners.end(),
                                                   &listener) == _otherListeners.end()) {
        _otherListeners.push_back(&listener);
        _moreListeners = true;
    }
    World();
}

void Transform::RemoveListener(TransformListener& listener) {
    if (_listener == &listener) {
        _listener = nullptr;
        if (!_moreListeners) return;
        // The next one in order takes the first place.
        _listener = _otherListeners.front();
        _otherListeners.erase(_otherListeners.begin());
    } else if (_moreListeners) {
        _otherListeners.erase(std::remove(_otherListeners.begin(), _otherListeners.end(), &listener),
                              _otherListeners.end());
    } else {
        return;
    }
    _moreListeners = !_otherListeners.empty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    AfterSet();
    Invalidate();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    BeforeSet();
    _localRotation = glm::normalize(q);
    AfterSet();
    Invalidate();
}
void Transform::SetLocalScale(const Vector3& s) {
    BeforeSet();
    _localScale = s;
    AfterSet();
    Invalidate();
}

const glm::mat4& Transform::WorldToLocalMatrix() const {
    const glm::mat4& world = World().Matrix();
    if (!_inverseFresh) {
        _inverse = glm::inverse(world);
        _inverseFresh = true;
    }
    return _inverse;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent == nullptr ? p : _parent->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent == nullptr ? q : glm::inverse(_parent->Rotation()) * q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    const Vector3 d = worldPoint - Position();
    if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

void Transform::DetachFromParent() {
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    ++_hierarchyVersion;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (Transform* p = parent; p != nullptr; p = p->_parent)
        if (p == this) return;  // would make a cycle
    BeforeSet();
    const Vector3 wp = Position();
    const Quaternion wr = Rotation();
    const Vector3 ws = LossyScale();
    const bool wasActive = _owner->ActiveInHierarchy();
    DetachFromParent();
    _parent = parent;
    ++_hierarchyVersion;
    if (parent != nullptr) {
        parent->_children.push_back(this);
        parent->_childrenStale = false;
        // A child lives in its parent's scene, so that unloading that scene takes it along.
        _owner->MoveToScene(*parent->_owner->Scene());
    }
    AfterSet();
    // The old parent's pose no longer applies, whether or not the world pose stays.
    Invalidate();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent != nullptr ? parent->LossyScale() : Vector3(1);
        SetLocalScale(ws / ps);
    }
    _owner->OnParentChanged(wasActive);
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : _children)
        if (c->_owner->name == childName) return c;
    return nullptr;
}

}  // namespace platform
