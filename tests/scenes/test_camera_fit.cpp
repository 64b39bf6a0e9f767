// The shipped camera and tornado fit together: for every world, level and radius step, seen on
// an upright phone and on one lying down, with and without the tap growth of the player object,
// the camera stands outside every drawn layer of the tornado and sees its foot; from the pose a
// level is placed in (a start or a resume) it also sees the middle of the level's area. Every
// figure comes from the content: the scale ladder, the radius ladder, the camera's tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shapes.h"
#include "scenes/CameraContent.h"
#include "scenes/GameContent.h"
#include "scenes/TornadoPrefab.h"
#include "support/LogCapture.h"

namespace vc::scenes {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough for the rig's smoothing to come to rest after a move.
constexpr int kSettleFrames = 240;

struct Screen {
    const char* name;
    float aspect;  // width over height
};
constexpr Screen kScreens[] = {{"upright 9:16", 9.0f / 16.0f}, {"lying 16:9", 16.0f / 9.0f}};

const game::LevelBasedUpgradeConfig* LadderOf(const GameContent& content, int world, int level) {
    for (const auto& ladder : content.upgrades) {
        if (ladder.worldIndex == world && ladder.gameLevel == level) return &ladder;
    }
    return nullptr;
}

const game::LevelBasedTornadoConfig* RecordOf(const GameContent& content, int world, int level) {
    for (const auto& record : content.tornado.levels) {
        if (record.worldIndex == world && record.gameLevel == level) return &record;
    }
    return nullptr;
}

// The middle of each level's area, read from the generated levels file of the world's city.
glm::vec3 AreaMiddle(const std::filesystem::path& contentFolder, const game::WorldConfig& world,
                     const game::LevelTranstionConfig& level) {
    const std::filesystem::path file =
        contentFolder / std::filesystem::path(world.worldData).replace_extension(".levels.json");
    std::ifstream in(file);
    const nlohmann::json document = nlohmann::json::parse(in);
    const nlohmann::json& area = document.at("levels").at(static_cast<std::size_t>(level.level)).at("chunkArea");
    const float x = (area[0].get<float>() + area[2].get<float>()) * 8.0f;
    const float z = (area[1].get<float>() + area[3].get<float>()) * 8.0f;
    return {x, level.tornadoPosition.y, z};
}

// The game scene's tornado, player object and camera rig, built as the game builds them, in an
// engine of their own.
class CameraFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        contentFolder = FindContentFolder("");
        content = std::make_unique<GameContent>(LoadGameContent(contentFolder));
    }

    void Build() {
        engineInstance = std::make_unique<engine::Engine>();
        player = engine::GameObject::Create("Player");
        playerController = player->AddComponent<game::PlayerController>();
        tornado = BuildTornado(player->transform(), content->tornado);
        rig = engine::GameObject::Create("Main Camera");
        rig->transform().localPosition = content->transitions.front().startCamPos;
        lens = rig->AddComponent<engine::Camera>();
        camera = rig->AddComponent<game::CameraController>();
        SetUpCamera(content->camera, *lens, *camera, AddCameraTarget(content->camera, *tornado));
        camera->groundLevel = content->transitions.front().tornadoPosition.y;
        engineInstance->Frame(0.0);
    }

    void Settle() {
        for (int i = 0; i < kSettleFrames; ++i) engineInstance->Frame(kFrame);
    }

    // The tornado at radius step `step` of `steps`, as the growth routine leaves it.
    void Grow(const game::LevelBasedTornadoConfig& record, float levelScale, int step, int steps) {
        const float s = std::clamp(levelScale + record.scaleMultiplier * static_cast<float>(step), record.minScale,
                                   record.maxScale);
        tornado->transform().localScale = glm::vec3(s);
        tornado->transform().localPosition = glm::vec3(0.0f, s * record.yPosOffset, 0.0f);
        tornado->SetTornadoColliderRadius(false);
        if (step == steps) tornado->tornadoCollider->radius = tornado->lastStepColliderRadius;
    }

    // What is wrong with the picture the rig shows now, or nothing.
    std::vector<std::string> Faults(const glm::vec3& foot, const glm::vec3* middle) const {
        std::vector<std::string> faults;
        const glm::vec3 eye = rig->transform().Position();
        std::vector<engine::GameObject*> objects;
        engineInstance->Scenes().CollectObjects(objects);
        for (const engine::GameObject* object : objects) {
            const auto* mesh = object->GetComponent<engine::MeshRenderer>();
            if (mesh == nullptr || !object->ActiveInHierarchy()) continue;
            const bool dust = mesh->meshName == render::kDustMeshName;
            if (!dust && mesh->meshName != render::kFunnelMeshName) continue;
            const glm::vec3 size = object->transform().LossyScale();
            const glm::vec3 base = object->transform().Position();
            const float v = (eye.y - base.y) / size.y;
            // Above its top a layer is passed by as far as its widest ring reaches.
            const float unitRadius = dust ? render::DustRadius(std::clamp(v, 0.0f, 1.0f))
                                          : render::FunnelRadius(std::min(std::max(v, 0.0f), 1.0f));
            const float radius = size.x * unitRadius + lens->nearClipPlane;
            const float away = glm::length(glm::vec2(eye.x - base.x, eye.z - base.z));
            if (v <= (dust ? 1.0f : 1.0e9f) && away <= radius) {
                faults.push_back(fmt::format("inside {} ({:.1f} from its axis, its radius there {:.1f})", object->name,
                                             away, radius));
            }
        }
        if (std::abs(foot.y - tornado->transform().Parent()->Position().y) > 1e-3f) {
            faults.push_back("the funnel does not stand on the street");
        }
        for (const Screen& screen : kScreens) {
            const render::CameraView view = render::MakeCameraView(lens, screen.aspect);
            const render::Frustum frustum = render::MakeFrustum(view.ViewProjection());
            if (!frustum.IntersectsSphere(foot, 0.0f))
                faults.push_back(fmt::format("{}: the foot is out of view", screen.name));
            if (middle != nullptr && !frustum.IntersectsSphere(*middle, 0.0f)) {
                faults.push_back(fmt::format("{}: the middle of the level is out of view", screen.name));
            }
        }
        return faults;
    }

    glm::vec3 Foot() const {
        glm::vec3 foot = tornado->transform().Position();
        std::vector<engine::GameObject*> objects;
        engineInstance->Scenes().CollectObjects(objects);
        for (const engine::GameObject* object : objects) {
            const auto* mesh = object->GetComponent<engine::MeshRenderer>();
            if (mesh != nullptr && mesh->meshName == render::kFunnelMeshName) foot = object->transform().Position();
        }
        return foot;
    }

    test::LogCapture log;
    std::filesystem::path contentFolder;
    std::unique_ptr<GameContent> content;
    std::unique_ptr<engine::Engine> engineInstance;
    engine::GameObject* player = nullptr;
    game::PlayerController* playerController = nullptr;
    game::TornadoController* tornado = nullptr;
    engine::GameObject* rig = nullptr;
    engine::Camera* lens = nullptr;
    game::CameraController* camera = nullptr;
};

// How a level's camera starts: placed with the level (a start or a resume), or handed over by a
// level transition, whose follow ends at the rig's follow offset.
enum class Arrival { Placed, AfterTransition };

TEST_F(CameraFitTest, EveryLevelAndRadiusStepShowsTheTornadoFromOutsideOnBothScreenShapes) {
    ASSERT_FALSE(content->transitions.empty());
    Build();
    const float tapGrowth = playerController->maxScale;
    for (const game::LevelTranstionConfig& level : content->transitions) {
        const game::WorldConfig& world = content->worlds.at(static_cast<std::size_t>(level.worldIndex));
        const game::LevelBasedUpgradeConfig* ladder = LadderOf(*content, level.worldIndex, level.level);
        const game::LevelBasedTornadoConfig* record = RecordOf(*content, level.worldIndex, level.level);
        ASSERT_NE(ladder, nullptr);
        ASSERT_NE(record, nullptr);
        const int steps = ladder->maxRadiusUpgradesCount;
        const glm::vec3 middle = AreaMiddle(contentFolder, world, level);
        for (const Arrival arrival : {Arrival::Placed, Arrival::AfterTransition}) {
            for (const float growth : {1.0f, tapGrowth}) {
                const std::string where =
                    fmt::format("{} level {}, {}, player scale {}", world.name, level.level,
                                arrival == Arrival::Placed ? "placed" : "after a transition", growth);
                SCOPED_TRACE(where);
                // The level's set-up, in the order the game runs it.
                player->transform().SetPosition(level.tornadoPosition);
                player->transform().localScale = glm::vec3(growth);
                Grow(*record, level.tornadoScale, 0, steps);
                if (arrival == Arrival::Placed) {
                    camera->ChangePosition(level.startCamPos);
                } else {
                    camera->EnableTransition(camera->cameraOffset, level.maxCameraYPos, level.startCamPos.y);
                    Settle();
                }
                camera->SetMaxYPos(level.maxCameraYPos);
                camera->ResetValues();
                camera->SetRadiusData(ladder->camYPosMultiplier, ladder->maxRadius);
                camera->MoveCamOnScale(0, steps, true);
                for (int step = 0; step <= steps; ++step) {
                    if (step > 0) {
                        Grow(*record, level.tornadoScale, step, steps);
                        camera->MoveCamOnScale(step, steps, false);
                    }
                    Settle();
                    const glm::vec3 foot = Foot();
                    for (const std::string& fault : Faults(foot, arrival == Arrival::Placed ? &middle : nullptr)) {
                        ADD_FAILURE() << "radius step " << step << ": " << fault << "; camera at ("
                                      << rig->transform().Position().x << ", " << rig->transform().Position().y << ", "
                                      << rig->transform().Position().z << ")";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vc::scenes
