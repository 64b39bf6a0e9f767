#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace vc::engine {

class GameObject;

// Position, rotation and scale relative to a parent. Euler angles are in degrees and
// applied Z, then X, then Y, so yaw stays about the world's up axis.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition{0.0f};
    glm::vec3 localEulerAngles{0.0f};
    glm::vec3 localScale{1.0f};

    glm::quat LocalRotation() const;
    void SetLocalRotation(const glm::quat& rotation);

    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    // Turns about the object's own axes by Euler angles in degrees (Z, then X, then Y).
    void Rotate(const glm::vec3& eulerDegrees);
    // Swings the object about a world axis through a world point, turning it with the swing.
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns the object so its forward axis points at a world point, its up axis as close to
    // `up` as that allows. A point on the object itself leaves the rotation as it is.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    Transform* Parent() const { return parent_; }
    // Keeps the world position and rotation by default, as when an object is re-parented.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    void DetachChild(Transform* child);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

}  // namespace vc::engine
