#include "platform/render/EventPump.h"

#include <SDL.h>
#include <algorithm>
#include <glm/common.hpp>

#include "platform/engine/Input.h"
#include "platform/render/Window.h"

namespace vc::render {

void EventPump::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    windowSize_ = glm::max(windowSize, glm::ivec2(1));
    drawableSize_ = glm::max(drawableSize, glm::ivec2(1));
}

WindowEvents EventPump::Poll(Window& window) {
    WindowEvents result;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event, result);
    if (result.resized) {
        const glm::ivec2 drawable = window.UpdateScreenSize();
        SetSizes(window.WindowSize(), drawable);
    }
    return result;
}

glm::vec2 EventPump::FromWindowPoint(int x, int y) const {
    // A high-DPI window has more pixels than points; the game counts pixels from the bottom.
    const glm::vec2 scale = glm::vec2(drawableSize_) / glm::vec2(windowSize_);
    const float h = static_cast<float>(drawableSize_.y);
    return {static_cast<float>(x) * scale.x, h - static_cast<float>(y) * scale.y};
}

glm::vec2 EventPump::FromTouch(float x, float y) const {
    const glm::vec2 size(drawableSize_);
    return {std::clamp(x, 0.0f, 1.0f) * size.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * size.y};
}

int EventPump::FingerFor(std::int64_t touchFinger) {
    if (auto found = fingers_.find(touchFinger); found != fingers_.end()) return found->second;
    // The lowest number no finger holds, so ids stay small as a phone's do.
    int id = kMouseFinger + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& entry) { return entry.second == id; })) ++id;
    fingers_.emplace(touchFinger, id);
    return id;
}

void EventPump::Handle(const SDL_Event& event, WindowEvents& result) {
    switch (event.type) {
        case SDL_QUIT: result.quit = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
                result.resized = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The system took the touches away, as a phone does when a call comes in.
                if (mouseHeld_ || !fingers_.empty()) engine::Input::CancelAll();
                mouseHeld_ = false;
                fingers_.clear();
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) result.screenshot = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches come as their own events; SDL's copies of them as mouse events are skipped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || mouseHeld_) break;
            mouseHeld_ = true;
            engine::Input::PressFinger(kMouseFinger, FromWindowPoint(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
            engine::Input::MoveFinger(kMouseFinger, FromWindowPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            mouseHeld_ = false;
            engine::Input::ReleaseFinger(kMouseFinger);
            break;
        case SDL_FINGERDOWN:
            engine::Input::PressFinger(FingerFor(event.tfinger.fingerId), FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (auto found = fingers_.find(event.tfinger.fingerId); found != fingers_.end()) {
                engine::Input::MoveFinger(found->second, FromTouch(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (auto found = fingers_.find(event.tfinger.fingerId); found != fingers_.end()) {
                engine::Input::ReleaseFinger(found->second);
                fingers_.erase(found);
            }
            break;
        default: break;
    }
}

}  // namespace vc::render
