#pragma once
#include <functional>
#include "platform/uikit/Element.h"

#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"
#include "game/core/RewardOptionsType.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scheduler.h"

namespace vc::engine {
class GameObject;
}

namespace vc::game {

// The player's touch: taps that earn and set off fever, drags that orbit the camera. The
// tornado reads the fever flag and the two boost multipliers every frame, and hears the taps
// and their intensity (the player sits below it).
//
// Every frame while the game is in play: the tap count decays, the first touch is read
// (unless a menu panel is open or an interface element has the focus), the player object
// grows with the tap intensity, the tornado is tinted and put into or out of fever, and the
// tap hint is shown after a while without taps.
class PlayerController final : public MonoSingleton<PlayerController> {
public:
    // Raised with 13 at every full second in which the player kept tapping; the achievements
    // above count it.
    static inline engine::Notification<int> OnAchievementProgress;
    static constexpr int kTapAchievementId = 13;
    // Raised by a paying tap: the tornado adds one voxel's income.
    static inline engine::Notification<> OnTapIncome;
    // Raised with the world position in front of the camera where a paying tap landed.
    static inline engine::Notification<glm::vec3> OnTapCoin;
    // Raised every frame in play with the tap intensity (0..1): the tornado's tint, and its
    // fever above kFeverIntensity.
    static inline engine::Notification<float> OnTapIntensity;
    static constexpr float kFeverIntensity = 0.5f;
    // Whether a side panel of the interface is open, which keeps touches from the game; the
    // interface hands this in while it is enabled. Unset: no panel is open.
    static inline std::function<bool()> sidePanelOpen;

    // Scene references.
    engine::Ref<engine::Camera> cam;
    // Orbit degrees per second for a drag of one screen width per frame.
    float rotationSpeed = 0.0f;
    // The point the camera orbits: the tornado.
    engine::Ref<engine::GameObject> rotateAroundTranform;
    // The camera rig that a drag turns; the camera's parent, found at start.
    engine::Ref<engine::GameObject> cameraControllerTransform;
    // Kept at this object's position every frame when set.
    engine::Ref<engine::GameObject> objectToFollowThis;
    // Taps pay only while this is on.
    bool getMoneyFromTap = true;

    // Tap intensity.
    int maxTapCount = 10;
    // Seconds without a tap after which the count drops to 0.
    float tapTime = 1.0f;
    float maxScale = 1.5f;
    // Scale units per second towards targetScale.
    float scaleSpeed = 1.5f;
    // The scale at no intensity; the object's own x scale at start.
    float startScale = 1.0f;
    float currTime = 0.0f;
    int tapCount = 0;
    glm::vec3 targetScale{1.0f};
    // The axis of the camera orbit.
    glm::vec3 target{0.0f, 1.0f, 0.0f};
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;

    // On while the tap intensity is above half.
    bool isFeverMode = false;

    // The tap hint.
    uikit::Element* tapTutorialUI = nullptr;
    // Idle seconds before the next hint: 3, then one more after each hint, back to 3 after 10.
    float tapTutorialTime = 3.0f;
    float notTappingTime = 0.0f;
    bool isShowingTutorial = false;

    // The largest finger travel of a tap, as a fraction of the screen width.
    float tapZone = 0.1f;
    bool hasDragged = false;
    // Screen pixels, z = 0: where the touch began (then the last drag step), and its last point.
    glm::vec3 initMousePos{0.0f};
    glm::vec3 lastMousePos{0.0f};
    float fireAchievementTimer = 0.0f;

    // Boosts: flights move this much faster, voxels pay this much more.
    float speedMultiplier = 1.0f;
    float earningsMultiplier = 1.0f;
    // Set while a level transition runs: the growth boost's hold and the auto-clicker end.
    bool stopAllBoosts = false;

    // The rewarded boosts. The values the scene leaves open come from content.
    bool isAutoClickerActive = false;
    float autoClickerTime = 1.0f;
    float timeBettwenClick = 0.1f;
    float scaleBoost = 1.0f;
    float scaleBoostTime = 0.0f;
    float scaleTransitionSpeed = 1.0f;
    bool isScaleBoostActive = false;
    float speedBoost = 1.0f;
    float speedBoostTime = 0.0f;
    float earningsBoost = 1.0f;
    float earningsBoostTime = 0.0f;
    engine::RoutineHandle scaleBoostCor;
    engine::RoutineHandle autoClickCor;
    // What the growth boost scales: the player object's parent, found at start.
    engine::Ref<engine::GameObject> parent;

    // Raised with the auto-clicker's length in seconds when it starts: the reward options above
    // show its option counting down.
    static inline engine::Notification<float> OnAutoClickerStarted;

    // EarningBoost and SpeedBoost raise their multiplier for a while; other types do nothing.
    void OnRewardValueBoost(RewardOptionsType type);
    void OnAutoClickerStart();
    void OnTornadoSacaleBoost();
    void ToogleBoostState(bool stopBoosts);

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Start() override;
    void Update() override;

    // One tap at a screen position in pixels (z ignored): a coin effect there, one voxel's
    // income, one more tap of intensity. Also used by the auto-clicker.
    void GiveMoneyFromTap(glm::vec3 screenPosition);
    // A point uniformly on the screen, z = 0.
    glm::vec3 RandomPositionOnScreen() const;

private:
    // The tap count after this frame's decay, as an intensity in [0, 1].
    float AdvanceTapIntensity(float deltaTime);
    void HandleTouch(float deltaTime);
    void OrbitCamera(const glm::vec3& drag, float deltaTime);
    void Grow(float intensity, float deltaTime);
    void AdvanceTapHint(float intensity, float deltaTime);
    void SetTapHintVisible(bool visible);

    // The boosts' frame routines (PlayerBoosts.cpp).
    engine::Routine MultiplierBoost(RewardOptionsType type);
    engine::Routine AutoClicker();
    engine::Routine ScaleBoost(glm::vec3 start, glm::vec3 goal, float speed);
};

}  // namespace vc::game
