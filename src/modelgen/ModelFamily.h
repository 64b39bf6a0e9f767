#pragma once
#include <string>

#include "modelgen/ModelCanvas.h"
#include "modelgen/ModelPalette.h"
#include "modelgen/ShippedModels.h"

namespace vc::modelgen {

// A finished model of a kind, its file named after the kind.
inline ShippedModel Finish(std::string name, float voxelSize, int paintIndex, int skinIndex, const ModelCanvas& canvas,
                           voxel::Color32 paint, voxel::Color32 second) {
    ShippedModel shipped;
    shipped.file = ModelFileName(name);
    shipped.name = std::move(name);
    shipped.voxelSize = voxelSize;
    shipped.paintIndex = paintIndex;
    shipped.skinIndex = skinIndex;
    shipped.model = canvas.ToVoxModel(ModelPalette(paint, second));
    return shipped;
}

}  // namespace vc::modelgen
