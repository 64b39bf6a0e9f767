#pragma once
#include "platform/engine/GameObject.h"

namespace vc::engine {

// Which user-interface element has the input focus. The interface toolkit sets it when an
// element is pressed; game input ignores the screen while one is selected. A destroyed
// element reads as nothing selected.
class EventSystem {
public:
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* selected);
};

}  // namespace vc::engine
