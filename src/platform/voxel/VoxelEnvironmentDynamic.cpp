// Dynamic voxels: turning voxels into placeholder objects that can move, and putting them back.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Rigidbody.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/CubeFaces.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel {
namespace {

// Layer of a voxel turned into a physical object.
constexpr int kDynamicLayer = 8;
// The renderer's name for the unit cube that dynamic counterparts use as their model.
constexpr const char* kVoxelCubeMesh = "voxel_cube";
// A delayed cancel waits while the chunk is this close to the camera and in its view.
constexpr double kCancelSightDistance = 100.0;
constexpr float kCancelCheckSeconds = 1.0f;

const Aabb kUnitBox{glm::vec3(-0.5f), glm::vec3(0.5f)};

Aabb MeshBounds(const MeshData& mesh) {
    if (mesh.positions.empty()) return Aabb{};
    Aabb box{mesh.positions.front(), mesh.positions.front()};
    for (const glm::vec3& p : mesh.positions) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

// A box of that size around the placeholder's origin, which stands at the cell's centre.
Aabb CenteredBox(const glm::vec3& size) { return Aabb{-size * 0.5f, size * 0.5f}; }

void SetBounds(VoxelPlaceholder& placeholder, const Aabb& box) {
    placeholder.bounds = box;
    // The trigger the tornado meets has the model's size.
    if (auto* trigger = placeholder.GetComponent<PlaceholderCollider>()) trigger->bounds = box;
}

glm::vec4 ToColor(Color32 c) {
    return glm::vec4(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                     static_cast<float>(c.a)) /
           255.0f;
}

// Makes sure the placeholder shows the definition's model: a model child (the first child, which
// flights spin) with a mesh renderer drawing in the voxel's colour. The placeholder template may
// have given it one already; otherwise it is made here.
void ShowModel(VoxelPlaceholder& placeholder, const VoxelDefinition& definition, Color32 color,
               const engine::Material& material) {
    engine::Transform& t = placeholder.transform();
    engine::GameObject* model = placeholder.modelInstance.Get();
    if (model == nullptr && t.ChildCount() > 0) model = &t.GetChild(0)->gameObject();
    if (model == nullptr) model = engine::GameObject::Create("Model", &t);
    if (model == nullptr) return;
    placeholder.modelInstance = model;
    if (!model->ActiveSelf()) model->SetActive(true);
    engine::Transform& mt = model->transform();
    mt.localPosition = definition.offset;
    mt.localEulerAngles = definition.rotation;
    mt.localScale = definition.scale;

    auto* renderer = model->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = model->AddComponent<engine::MeshRenderer>();
        if (renderer == nullptr) return;
        // Custom models other than the cube are registered with the renderer under their definition's name.
        renderer->meshName = definition.isDynamic ? std::string(kVoxelCubeMesh) : definition.name;
    }
    const bool listed = std::any_of(placeholder.modelMeshRenderers.begin(), placeholder.modelMeshRenderers.end(),
                                    [renderer](const engine::Ref<engine::MeshRenderer>& r) { return r == renderer; });
    if (!listed) placeholder.modelMeshRenderers.emplace_back(renderer);
    placeholder.modelMeshFilter = definition.model;
    if (definition.model) SetBounds(placeholder, CenteredBox(MeshBounds(*definition.model).Size() * definition.scale));

    engine::Material tinted = material;
    tinted.SetColor("_Color", ToColor(color));
    placeholder.SetGenericMaterial(tinted);
}

// A body left by the voxel the placeholder stood for before would carry the new one off.
void DropOldBody(VoxelPlaceholder& placeholder) {
    engine::Rigidbody* body = placeholder.rb.Get();
    if (body == nullptr) return;
    body->isKinematic = true;
    body->velocity = glm::vec3(0.0f);
    engine::Object::Destroy(body);
    placeholder.rb = nullptr;
}

bool HasSolidCollider(const engine::GameObject& object) {
    for (engine::Collider* collider : object.GetComponents<engine::Collider>()) {
        if (!collider->IsTrigger()) return true;
    }
    for (const engine::Transform* child : object.transform().Children()) {
        if (HasSolidCollider(child->gameObject())) return true;
    }
    return false;
}

// Checks now and then once a second whether the placeholder's chunk is still in sight, and
// cancels the placeholder as soon as it is not. Dies with the placeholder or when it is switched
// off (given back to the pool).
engine::Routine CancelWhenOutOfSight(engine::Ref<VoxelEnvironment> environment,
                                     engine::Ref<VoxelPlaceholder> placeholder) {
    for (;;) {
        VoxelEnvironment* env = environment.Get();
        VoxelPlaceholder* ph = placeholder.Get();
        if (env == nullptr || ph == nullptr) co_return;
        if (!env->IsPlaceholderInSight(*ph)) {
            env->CancelDynamicNow(*ph);
            co_return;
        }
        co_await engine::WaitForSeconds{kCancelCheckSeconds};
    }
}

}  // namespace

int VoxelEnvironment::RotationDegreesOf(std::uint8_t flags) {
    switch (flags >> 4) {
        case 1: return 90;
        case 2: return 180;
        case 3: return 270;
        default: return 0;
    }
}

void VoxelEnvironment::Modified_VoxelGetDynamic(const std::vector<VoxelIndex>& voxelIndices, bool changeLayer,
                                                int& dynamicCount,
                                                std::unordered_map<int, VoxelIndex>& currDynamicVoxelIndices) {
    std::vector<VoxelChunk*> touched;
    const int tag = ++modificationTag;
    const std::size_t count = voxelIndices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const VoxelIndex& entry = voxelIndices[i];
        VoxelChunk* chunk = entry.chunk.Get();
        engine::GameObject* object = Modified_VoxelSetDynamic(chunk, entry.voxelIndex, false, 0.0f);
        if (object == nullptr) continue;
        // The first voxel of the batch in this chunk: the chunk is refreshed once, at the end.
        if (chunk->SetModified(tag)) touched.push_back(chunk);
        if (changeLayer && currDynamicVoxelIndices.emplace(object->GetInstanceID(), entry).second) {
            ++dynamicCount;
            object->SetLayer(kDynamicLayer);
        }
        // Light spreading would go here; this engine has no lightmaps, so there is nothing to spread.
    }
    RefreshChunks(touched);
}

engine::GameObject* VoxelEnvironment::Modified_VoxelSetDynamic(VoxelChunk* chunk, int voxelIndex, bool /*addRigidbody*/,
                                                               float duration) {
    if (chunk == nullptr || chunk->IsEmptyAt(voxelIndex)) return nullptr;
    VoxelDefinition* definition = voxelDefinitions.At(chunk->At(voxelIndex).typeIndex);
    if (definition == nullptr || !SupportsDynamic(definition->renderType)) return nullptr;
    VoxelPlaceholder* placeholder = Modified_GetVoxelPlaceholder(chunk, voxelIndex, true);
    if (placeholder == nullptr) return nullptr;
    if (definition->isDynamic || definition->renderType == RenderType::Custom) return &placeholder->gameObject();

    VoxelDefinition* dynamic = definition->dynamicDefinition;
    if (dynamic == nullptr) {
        // One model serves every voxel of the definition, so it is white: each placeholder's
        // renderer tints it with its own voxel's colour.
        auto cube = std::make_shared<const MeshData>(CubeMesh(Color32{}));
        dynamic = voxelDefinitions.GetDynamicDefinition(*definition, std::move(cube));
        // No textures to register: voxels here are drawn in their colours alone.
    }
    if (dynamic == nullptr) {
        // The voxel stays static; its new placeholder goes back.
        ReleasePlaceholder(chunk, voxelIndex);
        return nullptr;
    }

    Voxel& voxel = chunk->At(voxelIndex);
    const Voxel before = voxel;
    voxel.typeIndex = static_cast<std::uint16_t>(dynamic->index);
    voxel.hasContent = 1;
    voxel.opaque = dynamic->Opacity();
    chunk->NoteVoxelChanged(voxelIndex, before);
    chunk->modified = true;
    MarkColliderForRebuild(chunk);
    ShowModel(*placeholder, *dynamic, voxel.color, dynamicVoxelMaterial);
    if (duration > 0.0f) placeholder->SetAutoCancelDynamic(duration);
    // The cell no longer hides the faces of the chunks beside it.
    RequestNeighbourRefresh(chunk, voxelIndex);
    return &placeholder->gameObject();
}

engine::GameObject* VoxelEnvironment::VoxelSetDynamic(VoxelChunk* chunk, int voxelIndex, bool addRigidbody,
                                                      float duration, engine::Collider* customCollider) {
    engine::GameObject* object = Modified_VoxelSetDynamic(chunk, voxelIndex, addRigidbody, duration);
    if (object == nullptr || !addRigidbody) return object;
    auto* placeholder = object->GetComponent<VoxelPlaceholder>();
    if (placeholder == nullptr || placeholder->rb) return object;
    if (customCollider == nullptr && !HasSolidCollider(*object)) {
        // The box of the model stands in for a convex hull: voxel models are boxes.
        engine::GameObject* holder = placeholder->modelInstance.Get();
        if (holder == nullptr) holder = object;
        if (auto* box = holder->AddComponent<engine::BoxCollider>()) {
            const glm::vec3 holderScale = holder == object ? glm::vec3(1.0f) : holder->transform().localScale;
            // The bounds are the placeholder's; the model's own scale is divided out.
            const glm::vec3 safeScale = glm::max(glm::abs(holderScale), glm::vec3(1e-6f));
            box->center = placeholder->bounds.Center() / safeScale;
            box->size = placeholder->bounds.Size() / safeScale;
        }
    }
    if (auto* body = object->AddComponent<engine::Rigidbody>()) placeholder->AddRigidbody(body);
    return object;
}

VoxelPlaceholder* VoxelEnvironment::Modified_GetVoxelPlaceholder(VoxelChunk* chunk, int voxelIndex,
                                                                 bool createIfNotExists) {
    if (chunk == nullptr || !IsValidVoxelIndex(voxelIndex)) return nullptr;
    const int rotation = RotationDegreesOf(chunk->At(voxelIndex).flags);

    if (const auto found = chunk->placeholders.find(voxelIndex); found != chunk->placeholders.end()) {
        VoxelPlaceholder* cached = found->second.Get();
        // An entry whose placeholder has since been handed to another voxel is not this voxel's.
        if (cached != nullptr && (cached->chunk != chunk || cached->voxelIndex != voxelIndex)) {
            chunk->placeholders.erase(found);
            cached = nullptr;
        }
        if (cached != nullptr) {
            if (rotation != cached->currentRotationDegrees) {
                cached->currentRotationDegrees = rotation;
                PlacePlaceholder(*cached, *chunk, voxelIndex, rotation);
            }
            if (placeholderPool.Reuse(cached)) {
                cached->gameObject().SetLayer(kDynamicLayer);
                return cached;
            }
        }
    }
    if (!createIfNotExists) return nullptr;

    VoxelPlaceholder* placeholder = placeholderPool.Take();
    if (placeholder == nullptr) return nullptr;
    DropOldBody(*placeholder);
    engine::Transform& t = placeholder->transform();
    if (engine::GameObject* chunkObject = chunk->gameObject.Get()) t.SetParent(&chunkObject->transform(), false);
    constexpr float half = static_cast<float>(kChunkSize) / 2.0f;
    t.localPosition = glm::vec3(static_cast<float>(VoxelX(voxelIndex)) - half + 0.5f,
                                static_cast<float>(VoxelY(voxelIndex)) - half + 0.5f,
                                static_cast<float>(VoxelZ(voxelIndex)) - half + 0.5f);
    t.localScale = glm::vec3(1.0f);
    if (engine::Transform* first = t.GetChild(0)) {
        first->localScale = glm::vec3(1.0f);
        first->localPosition = glm::vec3(0.0f);
        first->localEulerAngles = glm::vec3(0.0f);
        placeholder->ToggleRenderers(true);
    }

    placeholder->chunk = chunk;
    placeholder->voxelIndex = voxelIndex;
    placeholder->environment = this;
    SetBounds(*placeholder, kUnitBox);
    const Voxel& voxel = chunk->At(voxelIndex);
    if (!voxel.IsEmpty()) {
        if (const VoxelDefinition* definition = voxelDefinitions.At(voxel.typeIndex)) {
            placeholder->resistancePointsLeft = definition->resistancePoints;
            if (definition->model) {
                SetBounds(*placeholder, CenteredBox(MeshBounds(*definition->model).Size() * definition->scale));
            }
            // A custom-model voxel is shown by its placeholder alone.
            if (definition->renderType == RenderType::Custom && definition->model) {
                ShowModel(*placeholder, *definition, voxel.color, dynamicVoxelMaterial);
            }
        }
        placeholder->currentRotationDegrees = rotation;
        PlacePlaceholder(*placeholder, *chunk, voxelIndex, rotation);
    }
    chunk->placeholders[voxelIndex] = placeholder;
    return placeholder;
}

bool VoxelEnvironment::Modified_VoxelCancelDynamic(VoxelChunk* chunk, int voxelIndex, bool immediate) {
    if (chunk == nullptr || chunk->IsEmptyAt(voxelIndex)) return false;
    VoxelPlaceholder* placeholder = Modified_GetVoxelPlaceholder(chunk, voxelIndex, false);
    if (placeholder == nullptr || !placeholder->modelMeshFilter) return false;
    if (immediate) {
        CancelDynamicNow(*placeholder);
    } else {
        CancelDynamic(*placeholder);
    }
    return true;
}

void VoxelEnvironment::CancelDynamicNow(VoxelPlaceholder& placeholder) {
    VoxelChunk* own = placeholder.chunk.Get();
    const int ownIndex = placeholder.voxelIndex;
    const auto giveBack = [this, &placeholder, own, ownIndex] {
        const bool cached = own != nullptr && [&] {
            const auto found = own->placeholders.find(ownIndex);
            return found != own->placeholders.end() && found->second == &placeholder;
        }();
        if (cached) {
            ReleasePlaceholder(own, ownIndex);
        } else if (placeholderPool.IsActive(&placeholder) || placeholderPool.IsIdle(&placeholder)) {
            if (engine::GameObject* root = placeholderPool.Root()) {
                placeholder.transform().SetParent(&root->transform(), false);
            }
            placeholderPool.GiveBack(&placeholder);
        } else {
            engine::Object::Destroy(&placeholder.gameObject());
        }
        placeholder.chunk = nullptr;
        placeholder.voxelIndex = -1;
    };
    if (own == nullptr || own->IsEmptyAt(ownIndex)) {
        // The voxel is gone already (taken, or its chunk dropped): only the placeholder is left.
        giveBack();
        return;
    }

    const Voxel voxel = own->At(ownIndex);
    VoxelDefinition* definition = voxelDefinitions.At(voxel.typeIndex);
    VoxelDefinition* staticDefinition =
        definition != nullptr && definition->isDynamic && definition->staticDefinition != nullptr
            ? definition->staticDefinition
            : definition;
    if (staticDefinition == nullptr) {
        engine::Log::Error(fmt::format("Cancel of \"{}\": its voxel has no definition (index {})",
                                       placeholder.gameObject().name, voxel.typeIndex));
        giveBack();
        return;
    }

    VoxelIndex target;
    const glm::dvec3 world = SceneToWorld(glm::dvec3(placeholder.transform().Position()));
    if (!GetVoxelIndex(world, target)) {
        // Nowhere to put it: its cell keeps the dynamic counterpart, which is never saved.
        ++triedToReplaceCount;
        RequestChunkRefresh(own);
        giveBack();
        return;
    }
    VoxelChunk* there = target.chunk.Get();
    if (there == own && target.voxelIndex == ownIndex) {
        SetVoxel(own, ownIndex, staticDefinition, voxel.color, voxel.flags);
        giveBack();
        return;
    }
    ClearVoxel(own, ownIndex);
    const Voxel& occupant = there->At(target.voxelIndex);
    // A voxel that lands inside a solid one is lost.
    if (occupant.IsEmpty() || occupant.opaque < kFullyOpaque) {
        SetVoxel(there, target.voxelIndex, staticDefinition, voxel.color, voxel.flags);
    }
    giveBack();
}

void VoxelEnvironment::CancelDynamic(VoxelPlaceholder& placeholder) {
    if (!placeholder.gameObject().ActiveInHierarchy() || !placeholder.Enabled()) return;
    if (engine::Engine* engine = engine::Engine::TryCurrent();
        engine != nullptr && placeholder.cancelRoutine && engine->Routines().IsRunning(placeholder.cancelRoutine)) {
        return;
    }
    // Owned by the placeholder: given back to the pool (switched off), it stops checking.
    placeholder.cancelRoutine = placeholder.StartCoroutine(CancelWhenOutOfSight(this, &placeholder));
}

bool VoxelEnvironment::IsPlaceholderInSight(const VoxelPlaceholder& placeholder) const {
    const VoxelChunk* chunk = placeholder.chunk.Get();
    if (chunk == nullptr) return false;
    const engine::Camera* camera = nullptr;
    const engine::Transform* eye = nullptr;
    if (engine::GameObject* object = cameraMain.Get()) {
        camera = object->GetComponent<engine::Camera>();
        eye = &object->transform();
    } else if ((camera = engine::Camera::main()) != nullptr) {
        eye = &camera->transform();
    }
    if (eye == nullptr) return false;

    const glm::dvec3 cameraPosition(eye->Position());
    // The range is measured to the chunk's position (its corner), the view to the whole chunk.
    const glm::dvec3 chunkPosition = WorldToScene(chunk->position);
    const glm::dvec3 offset = chunkPosition - cameraPosition;
    if (glm::dot(offset, offset) >= kCancelSightDistance * kCancelSightDistance) return false;

    // The view: a cone around the camera's forward axis reaching the corners of the screen,
    // against the sphere around the chunk.
    const double fieldOfView = camera != nullptr ? static_cast<double>(camera->fieldOfView) : 60.0;
    const double aspect = engine::Screen::height() > 0 ? static_cast<double>(engine::Screen::width()) /
                                                             static_cast<double>(engine::Screen::height())
                                                       : 1.0;
    const double halfVertical = glm::radians(std::clamp(fieldOfView, 1.0, 179.0)) * 0.5;
    const double halfCone = std::atan(std::tan(halfVertical) * std::sqrt(1.0 + aspect * aspect));
    constexpr double half = kChunkSize / 2;
    const glm::dvec3 toCentre = chunkPosition + glm::dvec3(half) - cameraPosition;
    const double distance = glm::length(toCentre);
    const double radius = half * std::sqrt(3.0);
    if (distance <= radius) return true;
    if (camera != nullptr && distance - radius > static_cast<double>(camera->farClipPlane)) return false;
    const glm::dvec3 forward = glm::normalize(glm::dvec3(eye->Forward()));
    const double angle = std::acos(std::clamp(glm::dot(toCentre / distance, forward), -1.0, 1.0));
    return angle <= halfCone + std::asin(radius / distance);
}

}  // namespace vc::voxel
