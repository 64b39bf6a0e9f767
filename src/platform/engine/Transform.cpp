/*
 * Turns local position, Euler angles and scale into world values, and writes world values back as
 * local ones. Matrix reads go through World(), which brings the parent chain up to date first and
 * rebuilds only when the local fields or the parent's stamp differ from those last used. Setters
 * just write the local fields; the next read notices the change. SetParent changes the parent link
 * and both child lists together, and detached children may leave null holes that CloseHoles
 * removes before the list is handed out.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"

namespace vc::engine {
namespace {
// Starts at 1 because stamp 0 means a cache not yet filled, or no parent.
std::uint64_t nextWorldStamp = 1;

// Bit for bit, so a kept value is used only where a fresh one would come out the same
// (0 and -0 differ, a NaN never matches and is worked out afresh).
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. QuatToEuler reads its angles out of this same product, so
    // the two must change together.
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
        // Near x = 90 or -90 degrees, y and z turn about the same axis, so z stays 0 and y takes
        // the whole turn: (90, 50, 20) comes back as about (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    // Report angles in [0, 360) as an editor would show them.
    for (int i = 0; i < 3; ++i) {
        // The angles arrive between -180 and 180, so adding 360 first keeps fmod from giving a
        // negative result: -90 becomes 270.
        degrees[i] = std::fmod(degrees[i] + 360.0f, 360.0f);
        // A rounding error such as -0.0001 would otherwise show as almost 360 instead of 0.
        if (degrees[i] >= 359.9995f) degrees[i] = 0.0f;
    }
    return degrees;
}

glm::quat Transform::LocalRotation() const {
    // Only the angles matter here, so the kept rotation serves even after the position, scale or
    // parent has changed.
    if (world_ != nullptr && world_->stamp != 0 && SameBits(world_->euler, localEulerAngles)) {
        return world_->localRotation;
    }
    return EulerToQuat(localEulerAngles);
}

void Transform::SetLocalRotation(const glm::quat& rotation) { localEulerAngles = QuatToEuler(rotation); }

const Transform::WorldCache& Transform::World() const {
    // Refreshing the parent first lets a change anywhere above reach this object as a new parent
    // stamp.
    const WorldCache* parentWorld = parent_ != nullptr ? &parent_->World() : nullptr;
    const std::uint64_t parentStamp = parentWorld != nullptr ? parentWorld->stamp : 0;
    if (world_ == nullptr) world_ = std::make_unique<WorldCache>();
    WorldCache& world = *world_;
    // Without the stamp test an untouched root would match the cache's defaults and keep stamp 0,
    // which its children would read as no parent.
    const bool sameRotation = world.stamp != 0 && SameBits(world.euler, localEulerAngles);
    if (sameRotation && world.parent == parent_ && world.parentStamp == parentStamp &&
        SameBits(world.position, localPosition) && SameBits(world.scale, localScale)) {
        return world;
    }
    const glm::quat local = sameRotation ? world.localRotation : EulerToQuat(localEulerAngles);
    const glm::mat4 localMatrix = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(local) *
                                  glm::scale(glm::mat4(1.0f), localScale);
    world.matrix = parentWorld != nullptr ? parentWorld->matrix * localMatrix : localMatrix;
    world.rotation = parentWorld != nullptr ? parentWorld->rotation * local : local;
    world.localRotation = local;
    world.position = localPosition;
    world.euler = localEulerAngles;
    world.scale = localScale;
    world.parent = parent_;
    world.parentStamp = parentStamp;
    // The new stamp no longer equals the parentStamp kept by the children, so each rebuilds when
    // next asked; nothing is pushed down to them.
    world.stamp = nextWorldStamp++;
    return world;
}

const glm::mat4& Transform::WorldInverse() const {
    const WorldCache& world = World();
    if (world_->inverseStamp != world.stamp) {
        world_->inverse = glm::inverse(world.matrix);
        world_->inverseStamp = world.stamp;
    }
    return world_->inverse;
}

glm::mat4 Transform::LocalToWorldMatrix() const { return World().matrix; }

glm::vec3 Transform::Position() const {
    // The parent's matrix is enough, since an object's own rotation and scale do not move its
    // origin.
    return parent_ != nullptr ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (parent_ == nullptr) {
        localPosition = world;
        return;
    }
    // Under a flattened parent no local position maps to the world one; leave it.
    if (glm::determinant(parent_->World().matrix) == 0.0f) return;
    localPosition = glm::vec3(parent_->WorldInverse() * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const { return World().rotation; }

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(LocalRotation() * EulerToQuat(eulerDegrees)); }

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const float length = glm::length(axis);
    if (!(length > 0.0f) || !std::isfinite(degrees)) return;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), axis / length);
    // Turns the offset from the point: 90 degrees about Y through the origin carries (0, 0, 2) to
    // (2, 0, 0).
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
    // For an unrotated object looking straight down, up and Up() both fail; the Z axis then gives
    // right (1, 0, 0) and up (0, 0, 1).
    for (const glm::vec3& candidate : candidates) {
        const glm::vec3 side = glm::cross(candidate, forward);
        const float sideLength = glm::length(side);
        // The side's length shrinks with the sine of the angle to forward, so a candidate within
        // about 0.006 degrees of parallel is passed over, as is a zero one.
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
    return glm::vec3(World().matrix * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Refuse cycles: a parent may not become its own descendant.
    if (parent != nullptr && parent->IsChildOf(*this)) return;
    // The world values and active state must be read before the links change, as they depend on
    // the old parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = owner_.ActiveInHierarchy();
    if (parent_ != nullptr) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->AttachChild(this);
    owner_.OnParentChanged(parent_ != nullptr ? &parent_->gameObject() : nullptr, wasActive);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ != nullptr ? parent_->LossyScale() : glm::vec3(1.0f);
        // A flattened parent (scale 0 on an axis) cannot be divided out; keep that axis.
        for (int axis = 0; axis < 3; ++axis) {
            // World scale 6 under a parent scale of 2 gives local scale 3.
            if (parentScale[axis] != 0.0f) localScale[axis] = worldScale[axis] / parentScale[axis];
        }
    }
}

Transform* Transform::GetChild(int index) const {
    // ChildCount leaves out holes, so the index refers to the list as it stands once they are
    // closed.
    if (index < 0 || index >= ChildCount()) return nullptr;
    CloseHoles();
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : Children()) {
        if (child->gameObject().name == childName) return child;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at the object itself, so it counts as its own child.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::AttachChild(Transform* child) {
    // The index counts holes too, so DetachChild can go straight to the slot without a search.
    child->siblingIndex_ = static_cast<int>(children_.size());
    children_.push_back(child);
}

void Transform::DetachChild(Transform* child) {
    const int index = child->siblingIndex_;
    if (index < 0 || index >= static_cast<int>(children_.size()) || children_[static_cast<size_t>(index)] != child) {
        return;
    }
    child->siblingIndex_ = -1;
    if (index + 1 == static_cast<int>(children_.size())) {
        children_.pop_back();
        return;
    }
    // Detaching b from [a, b, c] leaves [a, null, c] and a ChildCount of 2; CloseHoles later makes
    // it [a, c] and gives c index 1.
    children_[static_cast<size_t>(index)] = nullptr;
    ++holes_;
}

void Transform::CloseHoles() const {
    if (holes_ == 0) return;
    std::erase(children_, nullptr);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->siblingIndex_ = static_cast<int>(i);
    holes_ = 0;
}

void Transform::DropChildren() {
    for (Transform* child : children_) {
        if (child == nullptr) continue;
        // The children live on as roots with their local values untouched, so those now act as
        // world values.
        child->parent_ = nullptr;
        child->siblingIndex_ = -1;
    }
    children_.clear();
    holes_ = 0;
}

}  // namespace vc::engine
