// The .vox reader: RIFF-like chunks, each an id, its content's size, its children's size, the
// content and the children. Only MAIN has children in the files editors write; every size is
// still checked against the chunk that holds it, so a size that lies is caught where it lies.
#include <cctype>
#include <cstring>

#include <fmt/format.h>

#include "platform/voxel/BinaryReader.h"
#include "platform/voxel/VoxFile.h"

namespace vc::voxel {
namespace {

// Four bytes of id and two 32-bit sizes; neither size counts these 12 bytes.
constexpr std::size_t kChunkHeaderBytes = 12;
constexpr std::size_t kPaletteBytes = std::size_t{256} * 4;

// What ReadChunkHeader learns of a chunk. `at` is where the header starts and serves the error
// messages; the sizes may be relied on once that call has returned true.
struct ChunkHeader {
    char id[4] = {};
    std::size_t at = 0;
    std::size_t contentBytes = 0;
    std::size_t childrenBytes = 0;

    // The id has no closing zero, so exactly four bytes are compared and `name` must have at least
    // four.
    bool Is(const char* name) const { return std::memcmp(id, name, 4) == 0; }
};

// A chunk id as it reads, with bytes that are no printable letters spelt out.
std::string IdText(const char* id) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // std::isprint is undefined for a negative char, hence the unsigned byte. The bytes 'A',
        // 'B', 0 and 255 read as AB\x00\xff.
        const auto byte = static_cast<unsigned char>(id[i]);
        if (std::isprint(byte) != 0) {
            text += static_cast<char>(byte);
        } else {
            text += fmt::format("\\x{:02x}", byte);
        }
    }
    return text;
}

// A chunk's header, with both sizes checked against what is left of the chunk around it (which
// ends at `parentEnd`).
bool ReadChunkHeader(BinaryReader& reader, std::size_t parentEnd, std::string_view parent, ChunkHeader& header) {
    header.at = reader.Position();
    // The reader must not stand past `parentEnd`, or this subtraction would wrap to a huge number.
    // Callers keep to that because each chunk they step over was itself checked against the same
    // end.
    if (parentEnd - reader.Position() < kChunkHeaderBytes) {
        return reader.Fail(fmt::format("the chunk at byte {} needs a 12-byte header but {} has only {} bytes left",
                                       header.at, parent, parentEnd - reader.Position()));
    }
    const unsigned char* id = reader.Take(4, "a chunk id");
    std::int32_t content = 0;
    std::int32_t children = 0;
    // The null test comes first, so a failed Take ends the reading before the copy below could use
    // the pointer.
    if (id == nullptr || !reader.ReadInt32(content, "a chunk's content size") ||
        !reader.ReadInt32(children, "a chunk's children size")) {
        return false;
    }
    std::memcpy(header.id, id, 4);
    const std::string name = IdText(header.id);
    // Tested while still signed: the casts below would turn -1 into a huge size.
    if (content < 0 || children < 0) {
        return reader.Fail(fmt::format("the {} chunk at byte {} has a negative size (content {}, children {})", name,
                                       header.at, content, children));
    }
    const std::size_t left = parentEnd - reader.Position();
    header.contentBytes = static_cast<std::size_t>(content);
    header.childrenBytes = static_cast<std::size_t>(children);
    // Content is compared first, so the subtraction after it cannot wrap. With 100 bytes left, 40
    // of content and 70 of children are refused, since 70 is more than the 60 that remain.
    if (header.contentBytes > left || header.childrenBytes > left - header.contentBytes) {
        return reader.Fail(
            fmt::format("the {} chunk at byte {} says it holds {} bytes of content and {} of children, but {} "
                        "has only {} bytes left",
                        name, header.at, content, children, parent, left));
    }
    return true;
}

// Steps over bytes nobody reads. A count of zero succeeds without calling Take, so its result
// matters only when there is something to skip.
bool Skip(BinaryReader& reader, std::size_t count, std::string_view what) {
    return count == 0 || reader.Take(count, what) != nullptr;
}

// Stores the three sides before judging them, so `size` can hold refused numbers after a failure.
// Success means each side is from 1 to 256, which ReadVoxels builds on.
bool ReadSize(BinaryReader& reader, const ChunkHeader& header, glm::ivec3& size) {
    if (header.contentBytes != 12) {
        return reader.Fail(
            fmt::format("the SIZE chunk at byte {} has {} bytes of content, not 12", header.at, header.contentBytes));
    }
    if (!reader.ReadInt32(size.x, "the model's x size") || !reader.ReadInt32(size.y, "the model's y size") ||
        !reader.ReadInt32(size.z, "the model's z size")) {
        return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (size[axis] < 1 || size[axis] > kMaxVoxModelSide) {
            return reader.Fail(fmt::format("the model at byte {} is {} x {} x {}; each side is from 1 to {}", header.at,
                                           size.x, size.y, size.z, kMaxVoxModelSide));
        }
    }
    return true;
}

// Needs the size from a SIZE chunk already in `model`, because the count and each voxel's place
// are judged by it. The content is a 32-bit count, then four bytes per voxel: x, y, z and colour
// index. Voxels keep the file's order.
bool ReadVoxels(BinaryReader& reader, const ChunkHeader& header, VoxModel& model) {
    std::int32_t count = 0;
    if (header.contentBytes < 4) {
        return reader.Fail(fmt::format("the XYZI chunk at byte {} has {} bytes of content, too few for its count",
                                       header.at, header.contentBytes));
    }
    if (!reader.ReadInt32(count, "the voxel count")) return false;
    const auto volume = static_cast<std::int64_t>(model.size.x) * model.size.y * model.size.z;
    if (count < 0 || count > volume) {
        return reader.Fail(
            fmt::format("the XYZI chunk at byte {} holds {} voxels; a {} x {} x {} model has room "
                        "for 0 to {}",
                        header.at, count, model.size.x, model.size.y, model.size.z, volume));
    }
    const std::size_t voxelBytes = static_cast<std::size_t>(count) * 4;
    // The match must be exact: 3 voxels take 12 bytes after the count, so a content of 16 passes
    // and one of 20 is refused. The check for at least 4 bytes above keeps this subtraction from
    // wrapping.
    if (header.contentBytes - 4 != voxelBytes) {
        return reader.Fail(
            fmt::format("the XYZI chunk at byte {} says it holds {} voxels ({} bytes), but its "
                        "content has {} bytes after the count",
                        header.at, count, voxelBytes, header.contentBytes - 4));
    }
    const unsigned char* in = reader.Take(voxelBytes, "the voxels");
    if (in == nullptr) return false;
    // Sized only once the voxels' bytes have been found, so a false count cannot claim memory that
    // the file does not back.
    model.voxels.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < model.voxels.size(); ++i, in += 4) {
        const VoxVoxel voxel{in[0], in[1], in[2], in[3]};
        // Places count from 0, so a side of 16 lets 15 through and refuses 16. On a side of 256 no
        // byte can fail.
        if (voxel.x >= model.size.x || voxel.y >= model.size.y || voxel.z >= model.size.z) {
            return reader.Fail(
                fmt::format("voxel {} of the XYZI chunk at byte {} lies at ({}, {}, {}), outside "
                            "the model's {} x {} x {}",
                            i, header.at, voxel.x, voxel.y, voxel.z, model.size.x, model.size.y, model.size.z));
        }
        if (voxel.colorIndex == 0) {
            return reader.Fail(
                fmt::format("voxel {} of the XYZI chunk at byte {} has colour index 0, which stands "
                            "for an empty cell",
                            i, header.at));
        }
        model.voxels[i] = voxel;
    }
    return true;
}

bool ReadPalette(BinaryReader& reader, const ChunkHeader& header, VoxPalette& palette) {
    if (header.contentBytes != kPaletteBytes) {
        return reader.Fail(fmt::format("the RGBA chunk at byte {} has {} bytes of content, not {}", header.at,
                                       header.contentBytes, kPaletteBytes));
    }
    // All 256 entries are taken although only 255 are stored, so the reader stops at the content's
    // end, as ReadMainChildren demands.
    const unsigned char* in = reader.Take(kPaletteBytes, "the palette");
    if (in == nullptr) return false;
    // The file's first colour is colour index 1; its last entry has no index to go to.
    palette[0] = Color32{0, 0, 0, 0};
    // Bytes 0 to 3 become index 1 and bytes 1016 to 1019 become index 255; bytes 1020 to 1023 are
    // passed over.
    for (std::size_t i = 1; i < palette.size(); ++i, in += 4) palette[i] = Color32{in[0], in[1], in[2], in[3]};
    return true;
}

// Where the reader is in the sequence of SIZE and XYZI chunks: only the first pair is the model.
enum class ModelStep { WantSize, WantVoxels, Done };

// Walks the chunks inside MAIN up to `end`. SIZE must come before XYZI, though other chunks may
// stand between them. Once the pair is read, later SIZE and XYZI chunks fall through to the
// skipping branch, so further models are neither stored nor checked beyond their headers.
bool ReadMainChildren(BinaryReader& reader, std::size_t end, VoxModel& model) {
    ModelStep step = ModelStep::WantSize;
    bool paletteRead = false;
    std::size_t sizeAt = 0;
    while (reader.Position() < end) {
        ChunkHeader header;
        if (!ReadChunkHeader(reader, end, "the MAIN chunk", header)) return false;
        // Worked out before a branch moves the reader, for the check after the branches.
        const std::size_t contentEnd = reader.Position() + header.contentBytes;
        if (header.Is("SIZE") && step != ModelStep::Done) {
            if (step == ModelStep::WantVoxels) {
                return reader.Fail(
                    fmt::format("the SIZE chunk at byte {} follows the SIZE chunk at byte {} without "
                                "an XYZI chunk between them",
                                header.at, sizeAt));
            }
            if (!ReadSize(reader, header, model.size)) return false;
            sizeAt = header.at;
            step = ModelStep::WantVoxels;
        } else if (header.Is("XYZI") && step != ModelStep::Done) {
            if (step == ModelStep::WantSize) {
                return reader.Fail(fmt::format("the XYZI chunk at byte {} comes before any SIZE chunk", header.at));
            }
            if (!ReadVoxels(reader, header, model)) return false;
            step = ModelStep::Done;
        } else if (header.Is("RGBA") && !paletteRead) {
            // The palette leaves `step` alone, so it may stand before, between or after the
            // model's chunks. Only the first one counts; a second is skipped.
            if (!ReadPalette(reader, header, model.palette)) return false;
            paletteRead = true;
        } else if (!Skip(reader, header.contentBytes, "a chunk's content")) {
            // PACK, further models, the scene graph (nTRN, nGRP, nSHP), materials, layers, cameras,
            // notes and whatever later editors add: nothing the game draws from.
            return false;
        }
        // Each branch above must use up its chunk's content exactly, or the next header would be
        // read from the wrong place. A new branch has to keep to this too.
        if (reader.Position() != contentEnd) return reader.Fail("internal: a chunk was not read to its end");
        if (!Skip(reader, header.childrenBytes, "a chunk's children")) return false;
    }
    if (step == ModelStep::WantSize) {
        return reader.Fail("the file holds no model: it has no SIZE and XYZI chunks");
    }
    if (step == ModelStep::WantVoxels) {
        return reader.Fail(fmt::format("the SIZE chunk at byte {} has no XYZI chunk after it", sizeAt));
    }
    return true;
}

}  // namespace

// Checks the magic, the version and the MAIN header, then leaves the chunks inside to
// ReadMainChildren. `model` is reset first and filled as chunks are read, so after a failure it
// may hold part of a file; use it only when the result is true. The reset also brings in the
// default palette, which stays unless an RGBA chunk replaces it.
bool ReadVoxFile(std::span<const unsigned char> bytes, VoxModel& model, std::string& error) {
    BinaryReader reader(bytes);
    model = VoxModel{};
    // Every return below goes through this, so the reader's message reaches the caller; on success
    // `error` is left as it was.
    const auto done = [&](bool ok) {
        if (!ok) error = reader.Error();
        return ok;
    };
    const unsigned char* magic = reader.Take(4, "the file's magic \"VOX \"");
    if (magic == nullptr) return done(false);
    if (std::memcmp(magic, "VOX ", 4) != 0) {
        char id[4];
        std::memcpy(id, magic, 4);
        return done(reader.Fail(
            fmt::format("the file is no MagicaVoxel file: it starts with \"{}\", not \"VOX \"", IdText(id))));
    }
    std::int32_t version = 0;
    if (!reader.ReadInt32(version, "the file's version")) return done(false);
    if (version != 150 && version != 200) {
        return done(reader.Fail(fmt::format("the file has version {}; this reader knows 150 and 200", version)));
    }
    ChunkHeader main;
    // MAIN has no chunk around it, so its sizes are held against the whole file.
    if (!ReadChunkHeader(reader, bytes.size(), "the file", main)) return done(false);
    if (!main.Is("MAIN")) {
        return done(reader.Fail(fmt::format("the first chunk is {}, not MAIN", IdText(main.id))));
    }
    if (!Skip(reader, main.contentBytes, "the MAIN chunk's content")) return done(false);
    const std::size_t end = reader.Position() + main.childrenBytes;
    // ReadChunkHeader has made sure that `end` is not past the file, so a difference can only mean
    // bytes left over, and the subtraction below cannot wrap.
    if (end != bytes.size()) {
        const std::size_t extra = bytes.size() - end;
        return done(reader.Fail(fmt::format("{} byte{} follow{} the MAIN chunk, which ends at byte {}", extra,
                                            extra == 1 ? "" : "s", extra == 1 ? "s" : "", end)));
    }
    return done(ReadMainChildren(reader, end, model));
}

}  // namespace vc::voxel
