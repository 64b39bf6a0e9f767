#pragma once

namespace vc::game {

// The tornado's tuning for one level of one world. Content reads each level's record straight
// into this type, and the controller puts the level's record in force whole; these defaults are
// the tornado's only ones, in force until a level's record is applied.
struct LevelBasedTornadoConfig {
    int gameLevel = 0;
    int worldIndex = 0;
    float minScale = 0.5f;
    float maxScale = 12.0f;
    float scaleMultiplier = 0.2f;
    float yPosOffset = 1.5f;
    float baseIncomeForCube = 2.0f;
    float incomMultiplier = 2.0f;
    int maxNumberOfAttractableObjToDynamic = 1000;
    int minNumberOfAttractableObjToDynamic = 100;
    int maxCubesAttract = 1000;
    // The controller knows it as theMaximumCubesAllowedToAttract.
    int topMaxCubesToAttract = 500;
    int minSpacingValue = 0;
    int maxSpacingValue = 8;
    float maxWaitTimeForVoxel = 1.5f;
    float particleColorMultiplier = 1.5f;
    float particlesToAttractMultiplier = 1.25f;
};

}  // namespace vc::game
