#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/PhysicsShape.h"

namespace vc::engine {

class PhysicsWorld;

// Base of everything the physics world can meet. A collider joins the world while it is
// active and enabled; the world asks it for its shape in world space.
//
// Moving colliders (the default) are looked at every physics step and re-hashed when their
// grid cells change. Static ones (city chunks, placed boxes) are hashed once and again only
// after MarkMoved, so a large still city costs nothing per step.
class Collider : public Component {
public:
    bool isTrigger = false;

    virtual PhysicsShape WorldShape() const = 0;
    Bounds WorldBounds() const { return WorldShape().Enclosing(); }
    // The region the collider is filed under in the grid, given its present shape. A shape
    // that may grow without moving (a chunk whose voxels come back) files itself under the
    // most it can reach.
    virtual Bounds HashBounds(const PhysicsShape& shape) const { return shape.Enclosing(); }
    virtual bool IsTrigger() const { return isTrigger; }
    // False for a trigger that is only there to be met (a flying voxel, a city chunk): the
    // physics step then never looks for what lies inside it, which keeps many of them cheap.
    virtual bool ReportsContacts() const { return true; }
    // False while there is nothing to collide with (an empty chunk).
    virtual bool HasShape() const { return true; }

    // Active, enabled, not on its way out and with a shape.
    bool InPlay() const;

    bool IsStatic() const { return static_; }
    void SetStatic(bool isStatic);
    // A static collider that moved or changed size is hashed again at the next step.
    void MarkMoved();

protected:
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    void Leave();

    std::weak_ptr<PhysicsWorld> world_;
    int slot_ = -1;
    bool static_ = false;
};

}  // namespace vc::engine
