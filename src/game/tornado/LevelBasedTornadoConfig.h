#pragma once

namespace vc::game {

// The tornado's tuning for one level of one world, copied onto the controller when the level
// is set up. Fields marked unused are kept so content files stay complete and comparable.
struct LevelBasedTornadoConfig {
    int gameLevel = 0;
    int worldIndex = 0;
    float minScale = 0.5f;
    float maxScale = 100.0f;
    float scaleMultiplier = 0.2f;
    float yPosOffset = 1.5f;
    float baseIncomeForCube = 2.0f;
    float incomMultiplier = 2.0f;
    int maxNumberOfAttractableObjToDynamic = 1000;
    int minNumberOfAttractableObjToDynamic = 100;
    int maxCubesAttract = 1000;
    int topMaxCubesToAttract = 1000;
    int numberOfFragmentsAddPerUpgrade = 5;  // unused
    int numberOfFragmentsPerCheck = 20;      // unused
    float timeToWaitForNextCheck = 0.15f;    // unused
    int minSpacingValue = 0;
    int maxSpacingValue = 8;
    float maxWaitTimeForVoxel = 1.5f;
    bool addRigidBody = false;               // unused
    int numberOfChunksPerTime = 1;           // unused
    float attractionDist = 0.0f;             // unused
    float radiusMultiplierOnUpgrade = 5.0f;  // unused
    float particleColorMultiplier = 1.5f;
    float particlesToAttractMultiplier = 1.25f;
};

}  // namespace vc::game
