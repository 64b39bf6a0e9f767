#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"

namespace vc::engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[column][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    // Report angles in [0, 360) as an editor would show them.
    for (int i = 0; i < 3; ++i) {
        degrees[i] = std::fmod(degrees[i] + 360.0f, 360.0f);
        if (degrees[i] >= 359.9995f) degrees[i] = 0.0f;
    }
    return degrees;
}

glm::quat Transform::LocalRotation() const { return EulerToQuat(localEulerAngles); }

void Transform::SetLocalRotation(const glm::quat& rotation) { localEulerAngles = QuatToEuler(rotation); }

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
}

glm::vec3 Transform::Position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (parent_ == nullptr) {
        localPosition = world;
        return;
    }
    // Under a flattened parent no local position maps to the world one; leave it.
    const glm::mat4 parentMatrix = parent_->LocalToWorldMatrix();
    if (glm::determinant(parentMatrix) == 0.0f) return;
    localPosition = glm::vec3(glm::inverse(parentMatrix) * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
    return parent_ != nullptr ? parent_->Rotation() * LocalRotation() : LocalRotation();
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }

void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(LocalRotation() * EulerToQuat(eulerDegrees)); }

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const float length = glm::length(axis);
    if (!(length > 0.0f) || !std::isfinite(degrees)) return;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), axis / length);
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
    const glm::vec3 toPoint = worldPoint - Position();
    const float distance = glm::length(toPoint);
    if (!(distance > 1e-6f) || !std::isfinite(distance)) return;
    const glm::vec3 forward = toPoint / distance;
    // Looking along the up axis leaves no roll to take from it; the object's own up, then
    // the world's z and x axes, keep the turn defined (a camera straight above its target).
    const glm::vec3 candidates[] = {up, Up(), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f)};
    for (const glm::vec3& candidate : candidates) {
        const glm::vec3 side = glm::cross(candidate, forward);
        const float sideLength = glm::length(side);
        if (!(sideLength > 1e-4f * std::max(glm::length(candidate), 1e-6f))) continue;
        const glm::vec3 right = side / sideLength;
        const glm::mat3 basis(right, glm::cross(forward, right), forward);
        SetRotation(glm::quat_cast(basis));
        return;
    }
}

glm::vec3 Transform::LossyScale() const { return parent_ != nullptr ? parent_->LossyScale() * localScale : localScale; }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Refuse cycles: a parent may not become its own descendant.
    if (parent != nullptr && parent->IsChildOf(*this)) return;
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = owner_.ActiveInHierarchy();
    if (parent_ != nullptr) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    owner_.OnParentChanged(parent_ != nullptr ? &parent_->gameObject() : nullptr, wasActive);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        // A flattened parent (scale 0 on an axis) cannot be divided out; keep that axis.
        for (int axis = 0; axis < 3; ++axis) {
            if (parentScale[axis] != 0.0f) localScale[axis] = worldScale[axis] / parentScale[axis];
        }
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children_) {
        if (child->gameObject().name == childName) return child;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::DetachChild(Transform* child) { std::erase(children_, child); }

}  // namespace vc::engine
