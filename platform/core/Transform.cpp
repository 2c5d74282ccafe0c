#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/SceneObject.h"

namespace platform {
namespace {
std::uint64_t nextVersion = 1;
}

void Transform::Touch() { _version = ++nextVersion; }

std::uint64_t Transform::Version() const {
    // The largest stamp along the parent chain: a moved parent moves this transform too.
    std::uint64_t v = _version;
    for (const Transform* p = _parent; p != nullptr; p = p->_parent) v = std::max(v, p->_version);
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touch();
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                  glm::scale(glm::mat4(1.0f), _localScale);
    return _parent != nullptr ? _parent->localToWorldMatrix() * m : m;
}

Vector3 Transform::position() const {
    if (_parent == nullptr) return _localPosition;
    return _parent->TransformPoint(_localPosition);
}

Quaternion Transform::rotation() const {
    if (_parent == nullptr) return _localRotation;
    return glm::normalize(_parent->rotation() * _localRotation);
}

Vector3 Transform::lossyScale() const {
    if (_parent == nullptr) return _localScale;
    return _parent->lossyScale() * _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent == nullptr ? p : _parent->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent == nullptr ? q : glm::inverse(_parent->rotation()) * q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    const Vector3 d = worldPoint - position();
    if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

void Transform::DetachFromParent() {
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (Transform* p = parent; p != nullptr; p = p->_parent)
        if (p == this) return;  // would make a cycle
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = _owner->activeInHierarchy();
    DetachFromParent();
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
        // A child lives in its parent's scene, so that unloading that scene takes it along.
        _owner->MoveToScene(*parent->_owner->scene());
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent != nullptr ? parent->lossyScale() : Vector3(1);
        SetLocalScale(ws / ps);
    } else {
        Touch();
    }
    _owner->OnParentChanged(wasActive);
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : _children)
        if (c->_owner->name == childName) return c;
    return nullptr;
}

}  // namespace platform
