#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace vc::game {

// Keeps what is drawn of the tornado (its funnel layers, the dust at its foot, the swirl of
// debris) and the point the camera looks at as large as its reach, standing on the ground. They
// stand in the tornado's object, so its scale already grows them; this adds the trigger's own
// radius, which the last radius step widens, and undoes the lift that comes with growth.
class FunnelFollowsReach final : public engine::Component {
public:
    struct Part {
        engine::Ref<engine::GameObject> object;
        // The part's local scale and place while the trigger has its reference radius.
        glm::vec3 baseScale{1.0f};
        glm::vec3 basePosition{0.0f};
    };

    engine::Ref<engine::CapsuleCollider> trigger;
    // The trigger radius the parts' base scales are made for.
    float referenceRadius = 10.0f;
    std::vector<Part> parts;

    // Width over reference: how much wider than its base size each part is drawn now.
    float Factor() const;

protected:
    // After the growth routines of the frame, so the picture shows this frame's reach.
    void LateUpdate() override;
};

}  // namespace vc::game
