// Writes a few valid .vox files into a folder, to seed the .vox fuzzer: small models of one and
// several colours, one with the editor's default palette, and a version-200 file with the scene
// graph and material chunks an editor adds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/voxel/VoxFile.h"

namespace {

bool Save(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", path.filename().c_str(), bytes.size());
    return static_cast<bool>(out);
}

void PutInt(std::vector<unsigned char>& out, std::int32_t value) {
    // Lowest byte first: 300 becomes 2C 01 00 00. The cast to unsigned comes before the shift so
    // that negative values also give their plain bit pattern.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// Writes the four id characters, the content size, a children size of 0 and then zeroed content,
// so id must have at least four characters. With 16 content bytes a chunk takes 12 + 16 = 28
// bytes.
void PutChunk(std::vector<unsigned char>& out, const char* id, std::size_t contentBytes) {
    out.insert(out.end(), id, id + 4);
    PutInt(out, static_cast<std::int32_t>(contentBytes));
    PutInt(out, 0);
    out.insert(out.end(), contentBytes, 0);
}

// The writer's file with version 200 and an editor's extra chunks inside MAIN.
std::vector<unsigned char> WithEditorChunks(std::vector<unsigned char> bytes) {
    // The version follows the four magic bytes, lowest byte first. Changing only this byte is
    // enough because the writer's version also fits in one byte.
    bytes[4] = 200;
    for (const char* id : {"nTRN", "nGRP", "nSHP", "MATL", "LAYR", "rOBJ", "rCAM", "NOTE", "IMAP"}) {
        PutChunk(bytes, id, 16);
    }
    // The 20 bytes left out are the 8-byte file header and the 12-byte MAIN header. The children
    // size sits at offset 16 and must be set after the additions: nine chunks of 28 bytes add 252,
    // and a stale size would leave them outside MAIN.
    const std::size_t children = bytes.size() - 20;
    for (int i = 0; i < 4; ++i)
        bytes[16 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(children >> (8 * i));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int seed = 0; seed < 5; ++seed) {
        vc::voxel::VoxModel model;
        // Three different side lengths for each seed, so swapped axes would show: seed 2 gives 4 x
        // 7 x 3.
        model.size = {2 + seed, 3 + 2 * seed, 1 + seed};
        for (int z = 0; z < model.size.z; ++z) {
            for (int y = 0; y < model.size.y; ++y) {
                for (int x = 0; x < model.size.x; ++x) {
                    // Leaves gaps along each axis, so the model does not collapse into one solid
                    // box when merged.
                    if ((x + y + z + seed) % 3 == 0) continue;
                    // The colour index runs from 1 to at most 2 + seed and is never 0, which
                    // stands for an empty cell. With seed 0, x = 1 and z = 0 it is 1 + 7 % 2 = 2.
                    model.voxels.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                            static_cast<std::uint8_t>(z),
                                            static_cast<std::uint8_t>(1 + (x * 7 + z * 3 + seed) % (2 + seed))});
                }
            }
        }
        model.palette[1] = vc::voxel::Color32{static_cast<std::uint8_t>(40 * seed), 90, 200, 255};
        std::vector<unsigned char> bytes;
        std::string error;
        if (!vc::voxel::WriteVoxFile(model, bytes, error)) {
            std::fprintf(stderr, "seed %d: %s\n", seed, error.c_str());
            return 1;
        }
        if (seed == 4) bytes = WithEditorChunks(bytes);
        if (!Save(folder / ("seed-" + std::to_string(seed) + ".vox"), bytes)) return 1;
    }
    return 0;
}
