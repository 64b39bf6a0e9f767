/*
 * Hands out instance ids from an atomic counter and routes destruction: Destroy queues the object
 * with the current engine, or destroys it at once when there is none.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/Engine.h"

namespace vc::engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)), life_(std::make_shared<ObjectLife>()) {}

Object::~Object() = default;

void Object::Destroy(Object* object) {
    if (object == nullptr || object->IsDestroyed() || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->QueueDestroy(object);
    } else {
        object->DestroyNow();
    }
}

void Object::DestroyImmediate(Object* object) {
    // An earlier Destroy request does not stop this call; only an object already destroyed does.
    if (object == nullptr || object->IsDestroyed()) return;
    object->destroyRequested_ = true;
    object->DestroyNow();
}

}  // namespace vc::engine
