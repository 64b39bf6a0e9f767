/*
 * Keeps an effect's play state: Play restarts the clock and raises the count, Update adds frame
 * time only while playing, and Stop leaves the clock's value standing.
 */
#include "platform/engine/VisualEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace vc::engine {

VisualEffect::VisualEffect() : properties_("visual effect") {}

void VisualEffect::Awake() { properties_.SetOwner("visual effect on " + gameObject().name); }

void VisualEffect::Play() {
    playing_ = true;
    aliveTime_ = 0.0f;
    ++playCount_;
}

void VisualEffect::Stop() { playing_ = false; }

void VisualEffect::Update() {
    if (playing_) aliveTime_ += Time::deltaTime();
}

}  // namespace vc::engine
