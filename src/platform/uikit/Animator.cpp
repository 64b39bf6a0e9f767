/*
 * Plays keyframed clips on a tree of elements, one state at a time. States and triggers are
 * matched by the integer hash of their names, so callers can hash a name once and pass the number.
 * Step first looks for a transition whose trigger is set, and only when none starts a state does
 * it advance the clock. Both Play and Step end by sampling the current clip and writing scale,
 * opacity and offset to the elements under root. States have to be added before Play can find
 * them.
 */
#include "platform/uikit/Animator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Log.h"

namespace vc::uikit {

// The longest track decides. Reading just the last key is enough because AddState accepts only
// keys in ascending time.
float AnimationClip::Length() const {
    float length = 0.0f;
    for (const AnimationTrack& track : tracks) {
        if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
    }
    return length;
}

// Times outside the keys hold the first or last pose, so a finished clip rests on its end.
AnimationKey AnimationClip::Sample(const AnimationTrack& track, float time) {
    if (track.keys.empty()) return AnimationKey{time};
    if (time <= track.keys.front().time) return track.keys.front();
    if (time >= track.keys.back().time) return track.keys.back();
    // The two checks above put time strictly between the first and last key, so next is neither
    // begin nor end.
    const auto next =
        std::find_if(track.keys.begin(), track.keys.end(), [time](const AnimationKey& key) { return key.time > time; });
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    // Keys at 0 s and 2 s with scales 1 and 3, sampled at 0.5 s, give f = 0.25 and scale 1.5.
    const float f = (time - a.time) / (b.time - a.time);
    AnimationKey pose;
    pose.time = time;
    pose.scale = a.scale + (b.scale - a.scale) * f;
    pose.opacity = a.opacity + (b.opacity - a.opacity) * f;
    pose.offset = a.offset + (b.offset - a.offset) * f;
    return pose;
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the unsigned cast, a non-ASCII byte could sign-extend and flip the upper bits
        // too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

bool Animator::AddState(const std::string& name, AnimationClip clip) {
    const int hash = StringToHash(name);
    if (Find(hash) != nullptr) {
        engine::Log::Error(fmt::format("Animator: a state \"{}\" exists already; the second is ignored", name));
        return false;
    }
    for (const AnimationTrack& track : clip.tracks) {
        for (std::size_t i = 0; i < track.keys.size(); ++i) {
            const float time = track.keys[i].time;
            // Strictly rising times keep Sample's divisor above zero; keys at 0, 0.5 and 0.5 are
            // refused at index 2.
            const bool inOrder = std::isfinite(time) && time >= 0.0f && (i == 0 || time > track.keys[i - 1].time);
            if (!inOrder) {
                engine::Log::Error(
                    fmt::format("Animator: state \"{}\", track \"{}\": key {} at {} s is out of time "
                                "order; the state is not added",
                                name, track.path, i, time));
                return false;
            }
        }
    }
    states_.push_back(State{hash, name, std::move(clip)});
    return true;
}

// An empty fromState matches every state. Neither state name is checked here; an unknown target
// shows up when Play fails.
void Animator::AddTransition(const std::string& fromState, const std::string& trigger, const std::string& toState) {
    transitions_.push_back(Transition{fromState.empty(), fromState.empty() ? 0 : StringToHash(fromState),
                                      StringToHash(trigger), StringToHash(toState)});
}

const Animator::State* Animator::Find(int hash) const {
    const auto found = std::find_if(states_.begin(), states_.end(), [hash](const State& s) { return s.hash == hash; });
    return found != states_.end() ? &*found : nullptr;
}

bool Animator::Play(int stateHash) {
    const State* state = Find(stateHash);
    if (state == nullptr) {
        engine::Log::Error(fmt::format("Animator: no state with the identifier {}; nothing plays", stateHash));
        return false;
    }
    // An index, unlike a pointer, survives states_ reallocating in a later AddState.
    current_ = static_cast<int>(state - states_.data());
    time_ = 0.0f;
    ShowPose();
    return true;
}

void Animator::SetTrigger(int triggerHash) {
    if (!IsTriggerSet(triggerHash)) triggers_.push_back(triggerHash);
}

void Animator::ResetTrigger(int triggerHash) { std::erase(triggers_, triggerHash); }

bool Animator::IsTriggerSet(int triggerHash) const {
    return std::find(triggers_.begin(), triggers_.end(), triggerHash) != triggers_.end();
}

int Animator::currentStateHash() const { return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].hash : 0; }

void Animator::Step(float deltaTime) {
    if (current_ < 0) return;
    const int playing = states_[static_cast<std::size_t>(current_)].hash;
    // Transitions are tried in the order they were added, and the first to start a state ends the
    // step, leaving other triggers set for the next one.
    for (const Transition& transition : transitions_) {
        if ((!transition.fromAnyState && transition.from != playing) || !IsTriggerSet(transition.trigger)) continue;
        ResetTrigger(transition.trigger);
        // Already there: the trigger is spent without starting over.
        if (transition.to == playing) continue;
        if (Play(transition.to)) return;
    }
    if (std::isfinite(deltaTime) && deltaTime > 0.0f) time_ += deltaTime;
    ShowPose();
}

void Animator::ShowPose() const {
    if (root == nullptr || current_ < 0) return;
    for (const AnimationTrack& track : states_[static_cast<std::size_t>(current_)].clip.tracks) {
        // An empty path animates root itself.
        Element* element = track.path.empty() ? root : root->Find(track.path);
        if (element == nullptr) continue;
        const AnimationKey pose = AnimationClip::Sample(track, time_);
        element->SetVisualScale(std::max(pose.scale, 0.0f));
        element->SetOpacity(std::clamp(pose.opacity, 0.0f, 1.0f));
        element->SetVisualOffset(pose.offset);
    }
}

}  // namespace vc::uikit
