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
    FinishPoll(window, result);
    return result;
}

WindowEvents EventPump::Wait(Window& window, double seconds) {
    WindowEvents result;
    SDL_Event event;
    const int milliseconds = static_cast<int>(std::clamp(seconds, 0.0, 10.0) * 1000.0);
    if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
        Handle(event, result);
        while (SDL_PollEvent(&event) != 0) Handle(event, result);
    }
    FinishPoll(window, result);
    return result;
}

void EventPump::FinishPoll(Window& window, const WindowEvents& result) {
    if (!result.resized) return;
    const glm::ivec2 drawable = window.UpdateScreenSize();
    SetSizes(window.WindowSize(), drawable);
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

void EventPump::CancelTouches() {
    if (mouseHeld_ || !fingers_.empty()) engine::Input::CancelAll();
    mouseHeld_ = false;
    fingers_.clear();
}

void EventPump::HandleWindowEvent(std::uint8_t windowEvent, WindowEvents& result) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: result.resized = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The system took the touches away, as a phone does when a call comes in.
            CancelTouches();
            result.app.push_back(engine::AppEvent::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: result.app.push_back(engine::AppEvent::FocusGained); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            CancelTouches();
            result.app.push_back(engine::AppEvent::Background);
            break;
        // A window that was never away sends these too (at its start, after a maximise); the
        // lifecycle ignores a return from nowhere.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: result.app.push_back(engine::AppEvent::Foreground); break;
        default: break;
    }
}

void EventPump::HandleKey(const SDL_Event& event, WindowEvents& result) {
    if (event.key.repeat != 0) return;
    switch (event.key.keysym.sym) {
        case SDLK_F12: result.screenshot = true; break;
        case SDLK_F11: result.toggleFullscreen = true; break;
        // Android reports its back key as AC_BACK.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            // The pause panel opens over the game: a drag must not go on under it.
            CancelTouches();
            result.back = true;
            break;
        default: break;
    }
}

void EventPump::Handle(const SDL_Event& event, WindowEvents& result) {
    switch (event.type) {
        case SDL_QUIT: result.quit = true; break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window.event, result); break;
        case SDL_KEYDOWN: HandleKey(event, result); break;
        // On a phone, "will" comes while the app can still act: that is when it saves. The return
        // counts once the app is in front again ("did"), so the "will" of it changes nothing.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            CancelTouches();
            result.app.push_back(engine::AppEvent::Background);
            break;
        case SDL_APP_WILLENTERFOREGROUND: break;
        case SDL_APP_DIDENTERFOREGROUND: result.app.push_back(engine::AppEvent::Foreground); break;
        case SDL_APP_TERMINATING: result.app.push_back(engine::AppEvent::Terminating); break;
        case SDL_APP_LOWMEMORY: result.app.push_back(engine::AppEvent::LowMemory); break;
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
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            const float notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            if (notches != 0.0f) {
                result.wheel.push_back({FromWindowPoint(event.wheel.mouseX, event.wheel.mouseY), notches});
            }
            break;
        }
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
