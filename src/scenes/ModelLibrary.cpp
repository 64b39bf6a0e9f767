/*
 * Loads the voxel models named in the folder's index and turns each into a prefab that builds it
 * from coloured boxes. LoadModelLibrary checks an index entry, reads its voxel file, has ShapeOf
 * merge the voxels into boxes, and stores the resulting prefab with its ModelInfo under the
 * model's name. The geometry is computed once at load; building an object from the prefab only
 * walks the finished boxes. The first broken entry throws, so no partly filled library is
 * returned.
 */
#include "scenes/ModelLibrary.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "platform/content/ContentReader.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/VoxBoxes.h"
#include "platform/voxel/VoxFile.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

constexpr const char* kIndexFileName = "models.json";
constexpr const char* kModelChildName = "model";
// A mover is a person, a vehicle or a flying object: a model past these bounds is a slip of the
// designer's hand, and the tornado could never take it.
constexpr float kLargestModelSide = 50.0f;
constexpr std::size_t kMostModels = 64;
// Boxes are objects the renderer walks every frame; a model this busy needs a simpler shape.
constexpr std::size_t kMostBoxes = 512;

// Position and size are already scaled by the voxel size and relative to the model's own origin,
// so they go onto the parts unchanged.
struct ModelBox {
    glm::vec3 center;
    glm::vec3 size;
    glm::vec4 color;
    int materialIndex;
};

struct ModelShape {
    std::vector<ModelBox> boxes;
    glm::vec3 extents{0.0f};
};

// Brings channels from 0-255 to 0-1: 255 becomes 1.0 and 51 becomes 0.2.
glm::vec4 ToColor(const voxel::Color32& color) { return glm::vec4(color.r, color.g, color.b, color.a) / 255.0f; }

ModelShape ShapeOf(const voxel::VoxModel& model, float voxelSize) {
    const glm::ivec3 cells = voxel::GameSizeOf(model.size);
    // Centred in x and z, standing on y = 0.
    const glm::vec3 origin(static_cast<float>(cells.x) * 0.5f, 0.0f, static_cast<float>(cells.z) * 0.5f);
    ModelShape shape;
    shape.extents = glm::vec3(cells) * voxelSize;
    for (const voxel::VoxBox& box : voxel::MergeIntoBoxes(model)) {
        const glm::vec3 size = glm::vec3(box.cells) * voxelSize;
        // The middle of the box in cells, moved to the origin and only then scaled. For a model of
        // 4 x 6 x 2 cells at voxel size 0.5 the origin is (2, 0, 1); a box at low (0, 0, 0)
        // spanning 2 x 2 x 2 cells gets centre (-0.5, 0.5, 0) and size (1, 1, 1).
        const glm::vec3 center = (glm::vec3(box.low) + glm::vec3(box.cells) * 0.5f - origin) * voxelSize;
        shape.boxes.push_back({center, size, ToColor(model.palette[box.colorIndex]), box.colorIndex});
    }
    return shape;
}

// The builder shares ownership of the shape, so the geometry lives as long as the builder does and
// is not copied for each object built.
engine::Prefab ModelPrefab(const std::string& name, std::shared_ptr<const ModelShape> shape) {
    return engine::Prefab{
        name, [shape = std::move(shape)](engine::GameObject& root) {
            // The boxes hang under one child, while the collider goes on the root itself.
            engine::GameObject* model = engine::GameObject::Create(kModelChildName, &root.transform());
            for (std::size_t i = 0; i < shape->boxes.size(); ++i) {
                const ModelBox& box = shape->boxes[i];
                engine::GameObject* part = engine::GameObject::Create(fmt::format("box {}", i), &model->transform());
                part->transform().localPosition = box.center;
                auto* drawn = part->AddComponent<engine::BoxModel>();
                drawn->size = box.size;
                drawn->color = box.color;
                // Carries the palette index along with the colour, in the same numbering as
                // paintIndex and skinIndex, so the boxes to recolour can be told apart.
                drawn->materialIndex = box.materialIndex;
            }
            // One box around the whole model: what the tornado's trigger meets.
            auto* collider = root.AddComponent<engine::BoxCollider>();
            // The model stands on y = 0, so the collider's centre is half its height up: a height
            // of 3 gives a centre of 1.5, covering 0 to 3.
            collider->center = glm::vec3(0.0f, shape->extents.y * 0.5f, 0.0f);
            collider->size = shape->extents;
        }};
}

// A palette index the mover recolours: -1, or a colour some voxel of the model has.
int ReadRecolouredIndex(const ContentNode& entry, const char* key, const voxel::VoxModel& model,
                        const std::string& file) {
    const int index = entry.IntIn(key, -1, 255);
    if (index == -1) return index;
    const bool used = std::any_of(model.voxels.begin(), model.voxels.end(),
                                  [index](const voxel::VoxVoxel& voxel) { return voxel.colorIndex == index; });
    // An index no voxel uses would recolour nothing, so it is refused at load. Index 0 is refused
    // whatever the scan found.
    if (!used || index == 0) {
        entry.Field(key).Fail(fmt::format("no voxel of {} has colour index {}", file, index));
    }
    return index;
}

std::string ReadFileName(const ContentNode& entry) {
    std::string file = entry.String("file");
    // Without separators or dot names, joining the name to the folder cannot lead out of that
    // folder.
    const bool plain = !file.empty() && file.find_first_of("/\\") == std::string::npos && file != "." && file != "..";
    // Five characters are the least that leave a name before ".vox". Testing the length first also
    // keeps size() - 4 from wrapping below zero. The extension must be lower case.
    if (!plain || file.size() < 5 || file.substr(file.size() - 4) != ".vox") {
        entry.Field("file").Fail(fmt::format("\"{}\" is not a plain .vox file name beside the index", file));
    }
    return file;
}

}  // namespace

// An unknown name gives an empty optional, not an error; a known one gives a copy of the stored
// prefab.
std::optional<engine::Prefab> ModelLibrary::Find(const std::string& name) const {
    const auto found = models_.find(name);
    if (found == models_.end()) return std::nullopt;
    return found->second.prefab;
}

std::optional<ModelInfo> ModelLibrary::FindInfo(const std::string& name) const {
    const auto found = models_.find(name);
    if (found == models_.end()) return std::nullopt;
    return found->second.info;
}

std::vector<std::string> ModelLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : models_) names.push_back(name);
    return names;
}

ModelLibrary LoadModelLibrary(const std::filesystem::path& folder) {
    const ContentNode root = content::ContentDocument::Load(folder / kIndexFileName)->Root();
    const ContentNode models = root.Field("models");
    const std::vector<std::string> names = models.Keys();
    if (names.empty() || names.size() > kMostModels) {
        models.Fail(fmt::format("the game has from 1 to {} models, not {}", kMostModels, names.size()));
    }
    ModelLibrary library;
    for (const std::string& name : names) {
        const ContentNode entry = models.Field(name);
        if (name.empty()) entry.Fail("a model needs a name");
        ModelInfo info;
        info.name = name;
        info.file = ReadFileName(entry);
        info.voxelSize = entry.FloatIn("voxelSize", 0.01f, 1.0f);

        const std::filesystem::path path = folder / info.file;
        const engine::FileRead read = engine::ReadWholeFile(path);
        // A missing file is told apart from one that exists but could not be read, so each gets
        // its own message.
        if (!read.exists) throw content::ContentError(path.string(), "", "the model file is missing");
        if (!read.error.empty()) throw content::ContentError(path.string(), "", read.error);
        voxel::VoxModel model;
        std::string error;
        if (!voxel::ReadVoxFile(read.bytes, model, error)) throw content::ContentError(path.string(), "", error);
        info.paintIndex = ReadRecolouredIndex(entry, "paint", model, info.file);
        info.skinIndex = ReadRecolouredIndex(entry, "skin", model, info.file);

        auto shape = std::make_shared<ModelShape>(ShapeOf(model, info.voxelSize));
        if (shape->boxes.empty()) throw content::ContentError(path.string(), "", "the model has no voxels");
        // Counts merged boxes, not voxels: a large model with broad areas of one colour can pass
        // where a small speckled one fails.
        if (shape->boxes.size() > kMostBoxes) {
            throw content::ContentError(path.string(), "",
                                        fmt::format("the model takes {} boxes to draw; at most {} are allowed",
                                                    shape->boxes.size(), kMostBoxes));
        }
        // The longest side decides. At voxel size 0.5, a model 120 cells long measures 60 units
        // and is refused; the error points to voxelSize, the value in the index that scales it.
        const float largest = std::max({shape->extents.x, shape->extents.y, shape->extents.z});
        if (largest > kLargestModelSide) {
            entry.Field("voxelSize")
                .Fail(fmt::format("makes {} {} units across; a model is at most {}", info.file, largest,
                                  kLargestModelSide));
        }
        // Must be filled in before the emplace below, which moves `shape` into the prefab and
        // leaves the pointer empty.
        info.extents = shape->extents;
        info.boxCount = static_cast<int>(shape->boxes.size());
        library.models_.emplace(name, ModelLibrary::Entry{info, ModelPrefab(name, std::move(shape))});
    }
    return library;
}

}  // namespace vc::scenes
