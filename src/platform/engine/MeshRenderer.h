#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace vc::engine {

// Draws a mesh at its object's transform with a material of its own. Which mesh is a name the
// renderer resolves (a funnel layer, a unit cube, a model registered by game code), so this
// layer stays free of any mesh format. Disabling the component hides the mesh and keeps the object.
class MeshRenderer : public Component {
public:
    std::string meshName;

    // The renderer's own instance: changing it never touches another renderer's values.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    // Replaces the instance with a copy of `shared`.
    void SetMaterial(const Material& shared) { material_ = shared; }

private:
    Material material_;
};

}  // namespace vc::engine
