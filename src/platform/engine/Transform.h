#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace vc::engine {

class GameObject;

// Position, rotation and scale relative to a parent. Euler angles are in degrees and
// applied Z, then X, then Y, so yaw stays about the world's up axis.
//
// The world matrix and rotation are kept from one ask to the next. The local values are plain
// fields anyone may write, so a kept matrix is checked against them (and against the parent's
// own kept matrix) before it is used: a still object under a still parent costs a comparison.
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
    const std::vector<Transform*>& Children() const {
        CloseHoles();
        return children_;
    }
    int ChildCount() const { return static_cast<int>(children_.size()) - holes_; }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;

    // What the world values were made from, and the values. Stamps are never reused, so a
    // parent freed and another made at its address still reads as a change.
    struct WorldCache {
        std::uint64_t stamp = 0;
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        glm::vec3 position{0.0f};
        glm::vec3 euler{0.0f};
        glm::vec3 scale{1.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat4 matrix{1.0f};
        // Made on demand; valid while inverseStamp equals stamp.
        std::uint64_t inverseStamp = 0;
        glm::mat4 inverse{1.0f};
    };

    // Brings the kept world values up to date, the parents' first.
    const WorldCache& World() const;
    const glm::mat4& WorldInverse() const;

    void AttachChild(Transform* child);
    // Leaves a hole where the child stood, so a parent of thousands lets each go at once.
    void DetachChild(Transform* child);
    // Closes the holes detached children left, keeping the order of the rest.
    void CloseHoles() const;
    // Forgets every child at once (the parent is being destroyed).
    void DropChildren();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    // Position in the parent's list of children.
    int siblingIndex_ = -1;
    mutable std::vector<Transform*> children_;
    mutable int holes_ = 0;
    // Made on first ask and kept out of line, so objects stay small for the frame passes.
    mutable std::unique_ptr<WorldCache> world_;
};

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

}  // namespace vc::engine
