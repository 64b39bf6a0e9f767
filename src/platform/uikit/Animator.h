#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uikit/Element.h"

namespace vc::uikit {

// The pose of an element at one time of a clip: its visual scale, opacity and shift.
struct AnimationKey {
    float time = 0.0f;
    float scale = 1.0f;
    float opacity = 1.0f;
    glm::vec2 offset{0.0f};
};

// The keys of one element, by its path from the animated root ("" is the root itself).
struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> keys;
};

// Poses over time, eased linearly between keys; before the first key the first holds, after the
// last the last (a clip that ends stays in its final pose).
struct AnimationClip {
    std::vector<AnimationTrack> tracks;

    float Length() const;
    // A track without keys gives the resting pose.
    static AnimationKey Sample(const AnimationTrack& track, float time);
};

// Plays clips on an element tree: named states, each a clip, and triggers that move from one
// state to another. Stepped by the frame time of whoever owns it; a trigger set while no
// transition takes it stays set until one does (or it is reset).
class Animator {
public:
    explicit Animator(Element* animatedRoot = nullptr) : root(animatedRoot) {}

    Element* root = nullptr;

    // The identifier of a state or trigger name, the same in every run.
    static int StringToHash(std::string_view name);

    // Keys out of time order, or a name used twice, give an error and add nothing.
    bool AddState(const std::string& name, AnimationClip clip);
    // When `trigger` is set while `fromState` plays (any state when empty), `toState` starts.
    void AddTransition(const std::string& fromState, const std::string& trigger, const std::string& toState);

    // Starts a state from its beginning and shows its first pose at once. An unknown state gives
    // an error and changes nothing.
    bool Play(int stateHash);
    void SetTrigger(int triggerHash);
    void ResetTrigger(int triggerHash);
    bool IsTriggerSet(int triggerHash) const;

    // Takes a waiting transition, then advances the playing state and shows its pose.
    void Step(float deltaTime);

    // 0 while nothing plays.
    int currentStateHash() const;
    float stateTime() const { return time_; }

private:
    struct State {
        int hash = 0;
        std::string name;
        AnimationClip clip;
    };
    struct Transition {
        bool fromAnyState = false;
        int from = 0;
        int trigger = 0;
        int to = 0;
    };

    const State* Find(int hash) const;
    void ShowPose() const;

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<int> triggers_;
    int current_ = -1;
    float time_ = 0.0f;
};

}  // namespace vc::uikit
