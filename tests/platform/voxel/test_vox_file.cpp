/*
 * Checks how a VoxModel becomes .vox bytes and comes back, in memory and on disk. Several tests
 * start from one small model, send it through the writer and then read, compare or cut the bytes;
 * others assemble files chunk by chunk with the helpers of VoxBytes.h, so that they can hold what
 * the writer refuses. A failed read or write returns false and fills an error string, and the
 * tests look for a fragment of it to see that the intended check fired. The expected sizes,
 * offsets and messages depend on the small model, so a change to it means working them out again.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "VoxBytes.h"
#include "platform/voxel/VoxFile.h"
#include "support/TempFolder.h"

namespace vc::voxel {
namespace {

using test::Bytes;
using test::Chunk;
using test::Concat;
using test::File;
using test::Ints;
using test::Size;
using test::Voxels;

// The three sides differ, so swapped axes would show. The voxels include both opposite corners,
// (0, 0, 0) and (2, 1, 3), and the lowest and highest usable colour indexes, 1 and 255. Palette
// entries not set here keep what a new VoxModel holds.
VoxModel SmallModel() {
    VoxModel model;
    model.size = {3, 2, 4};
    model.voxels = {{0, 0, 0, 1}, {2, 1, 3, 7}, {1, 0, 2, 255}};
    model.palette[1] = Color32{10, 20, 30, 255};
    model.palette[7] = Color32{200, 100, 50, 128};
    return model;
}

// A failed write is recorded but does not stop the test, so the caller goes on with whatever bytes
// there are.
Bytes Written(const VoxModel& model) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(WriteVoxFile(model, bytes, error)) << error;
    return bytes;
}

// For bytes that must be refused: checks that the read fails and gives a reason, then hands the
// reason back for matching.
std::string ReadError(const Bytes& bytes) {
    VoxModel model;
    std::string error;
    EXPECT_FALSE(ReadVoxFile(bytes, model, error));
    EXPECT_FALSE(error.empty());
    return error;
}

TEST(VoxFile, AModelRoundTripsThroughTheWriterAndTheReader) {
    const VoxModel model = SmallModel();
    VoxModel read;
    std::string error;
    ASSERT_TRUE(ReadVoxFile(Written(model), read, error)) << error;
    // Compares the palette as well. Colour index 0 has no entry in the file, so the reader must
    // leave it as a new model has it.
    EXPECT_EQ(read, model);
}

TEST(VoxFile, TheWriterLaysOutMainWithSizeVoxelsAndPalette) {
    const Bytes bytes = Written(SmallModel());
    // 8 header bytes, MAIN's 12, SIZE 12 + 12, XYZI 12 + 4 + 3 * 4, RGBA 12 + 1024.
    ASSERT_EQ(bytes.size(), 8u + 12u + 24u + 28u + 1036u);
    // 84 is 8 + 12 + 24 + 28 + 12, the end of the RGBA chunk's header, so the first palette byte
    // is bytes[84].
    const Bytes head(bytes.begin(), bytes.begin() + 84);
    // Sizes are little-endian. MAIN's children take 24 + 28 + 1036 = 1088 bytes, which is 0x440
    // and so is stored as 0x40, 0x04. XYZI's 16 bytes are the 4-byte count and three voxels of 4
    // bytes.
    const Bytes expected = {
        'V', 'O', 'X', ' ', 150, 0, 0, 0,                                  // magic, version 150
        'M', 'A', 'I', 'N', 0,   0, 0, 0, 0x40, 0x04, 0, 0,                // no content, 1088 of children
        'S', 'I', 'Z', 'E', 12,  0, 0, 0, 0,    0,    0, 0,                // 12 bytes of content
        3,   0,   0,   0,   2,   0, 0, 0, 4,    0,    0, 0,                // 3 x 2 x 4
        'X', 'Y', 'Z', 'I', 16,  0, 0, 0, 0,    0,    0, 0,   3, 0, 0, 0,  // three voxels
        0,   0,   0,   1,   2,   1, 3, 7, 1,    0,    2, 255,              // x, y, z, colour
        'R', 'G', 'B', 'A', 0,   4, 0, 0, 0,    0,    0, 0,                // 1024 bytes
    };
    ASSERT_EQ(head.size(), expected.size());
    EXPECT_EQ(head, expected);
    // The palette's first entry is colour index 1; the last entry is unused and empty.
    EXPECT_EQ(bytes[84], 10);
    EXPECT_EQ(bytes[85], 20);
    EXPECT_EQ(bytes[86], 30);
    EXPECT_EQ(bytes[87], 255);
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Bytes(4, 0));
}

TEST(VoxFile, TheWriterRefusesWhatTheReaderWould) {
    struct Case {
        const char* name;
        void (*edit)(VoxModel&);
        const char* message;
    };
    // Each edit breaks one rule. With y at 0 the voxels lie outside too, yet the message must be
    // about the side, so sides are checked before voxels. A z of 4 is the first value outside a
    // side of 4, where 0 to 3 are allowed.
    const Case cases[] = {
        {"a side of 0", [](VoxModel& m) { m.size.y = 0; }, "each side is from 1 to 256"},
        {"a side of 257", [](VoxModel& m) { m.size.z = 257; }, "each side is from 1 to 256"},
        {"a voxel outside", [](VoxModel& m) { m.voxels[1].z = 4; }, "outside the model's 3 x 2 x 4"},
        {"colour index 0", [](VoxModel& m) { m.voxels[0].colorIndex = 0; }, "colour index 0"},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so that one edit does not carry over into the next.
        VoxModel model = SmallModel();
        c.edit(model);
        Bytes bytes;
        std::string error;
        EXPECT_FALSE(WriteVoxFile(model, bytes, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(VoxFile, EveryCutOfAFileIsRefusedWithAReason) {
    const Bytes whole = Written(SmallModel());
    // Goes from the empty file to one byte short of the full 1108. MAIN states its children's size
    // up front, so even a cut exactly between two child chunks can be noticed.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        VoxModel model;
        std::string error;
        EXPECT_FALSE(ReadVoxFile(cut, model, error)) << "cut at " << length;
        EXPECT_FALSE(error.empty()) << "cut at " << length;
    }
}

TEST(VoxFile, HostileFilesAreRefusedSayingWhatIsWrong) {
    const Bytes palette = Chunk("RGBA", Bytes(1024, 9));
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes mainTooLong = File(Concat({Size(2, 2, 2), Voxels({{0, 0, 0, 1}})}));
    // Offset 16 is the low byte of that size: 8 header bytes, then MAIN's id and content size of 4
    // each. The children take 24 + 20 = 44 bytes, so adding or taking 4 needs no carry.
    mainTooLong[16] += 4;  // MAIN's children size, past the file's end
    Bytes mainTooShort = File(Concat({Size(2, 2, 2), Voxels({{0, 0, 0, 1}})}));
    mainTooShort[16] -= 4;  // so the voxels chunk overruns MAIN
    // Dropping the last 4 bytes makes the file end where MAIN now says it does. Otherwise they
    // would be left over after MAIN, and that is a different error.
    mainTooShort.resize(mainTooShort.size() - 4);
    Bytes trailing = File(Concat({Size(2, 2, 2), Voxels({{0, 0, 0, 1}})}));
    trailing.push_back(0);
    // The voxel counts are held to two limits. A chunk with 8 bytes after its count has room for
    // two voxels, so a count of 5 is refused; and an 8 x 8 x 8 model has 512 cells, which is where
    // "0 to 512" comes from. The negative content size sits behind a valid chunk of another kind,
    // so the reader must get past that one first.
    const Case cases[] = {
        {"another magic", Concat({Bytes{'R', 'I', 'F', 'F'}, Ints({150})}), "not \"VOX \""},
        {"an unknown version", File(Concat({Size(1, 1, 1), Voxels({{0, 0, 0, 1}})}), 151), "version 151"},
        {"no MAIN first", Concat({Bytes{'V', 'O', 'X', ' '}, Ints({150}), Size(1, 1, 1)}), "not MAIN"},
        {"MAIN longer than the file", mainTooLong, "has only"},
        {"a child overrunning MAIN", mainTooShort, "the MAIN chunk has only"},
        {"bytes after MAIN", trailing, "1 byte follows the MAIN chunk"},
        {"a negative content size", File(Concat({Chunk("nTRN", {}), Bytes{'X', 'Y', 'Z', 'I'}, Ints({-4, 0})})),
         "negative size"},
        {"no model at all", File(palette), "holds no model"},
        {"nothing in MAIN", File({}), "holds no model"},
        {"voxels before any size", File(Concat({Voxels({{0, 0, 0, 1}}), Size(1, 1, 1)})), "before any SIZE"},
        {"a size without voxels", File(Concat({Size(2, 2, 2), palette})), "has no XYZI chunk"},
        {"two sizes in a row", File(Concat({Size(2, 2, 2), Size(2, 2, 2), Voxels({{0, 0, 0, 1}})})),
         "without an XYZI chunk between"},
        {"a side of 0", File(Concat({Size(0, 4, 4), Voxels({})})), "each side is from 1 to 256"},
        {"a side of 257", File(Concat({Size(4, 257, 4), Voxels({})})), "257"},
        {"a negative side", File(Concat({Size(4, 4, -1), Voxels({})})), "each side is from 1 to 256"},
        {"a short SIZE", File(Concat({Chunk("SIZE", Ints({1, 1})), Voxels({{0, 0, 0, 1}})})), "not 12"},
        {"a voxel outside the box", File(Concat({Size(2, 3, 4), Voxels({{0, 3, 0, 1}})})),
         "lies at (0, 3, 0), outside the model's 2 x 3 x 4"},
        {"colour index 0", File(Concat({Size(2, 2, 2), Voxels({{1, 1, 1, 0}})})), "colour index 0"},
        {"a count the chunk cannot hold",
         File(Concat({Size(8, 8, 8), Chunk("XYZI", Concat({Ints({5}), Bytes(8, 1)}))})), "says it holds 5 voxels"},
        {"a huge count", File(Concat({Size(8, 8, 8), Chunk("XYZI", Ints({0x7fffffff}))})), "room for 0 to 512"},
        {"a negative count", File(Concat({Size(8, 8, 8), Chunk("XYZI", Ints({-1}))})), "holds -1 voxels"},
        {"an XYZI without its count", File(Concat({Size(8, 8, 8), Chunk("XYZI", Bytes{1, 2})})), "too few"},
        {"a short palette", File(Concat({Size(1, 1, 1), Voxels({{0, 0, 0, 1}}), Chunk("RGBA", Bytes(1020, 1))})),
         "not 1024"},
    };
    for (const Case& c : cases) {
        const std::string error = ReadError(c.bytes);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(VoxFile, OtherChunksAreSkippedAndOnlyTheFirstModelIsRead) {
    // The second argument is the version: 200 is read just as the writer's 150 is, while 151 is
    // refused above. The nGRP chunk has a child, so skipping a chunk must step over its children
    // as well as its content.
    const Bytes bytes =
        File(Concat({Chunk("PACK", Ints({2})), Size(2, 1, 1), Voxels({{1, 0, 0, 5}}), Size(4, 4, 4),
                     Voxels({{3, 3, 3, 6}, {0, 0, 0, 6}}), Chunk("nTRN", Bytes(20, 7)),
                     Chunk("nGRP", Bytes(3, 1), Chunk("nSHP", Bytes(5, 2))), Chunk("MATL", Bytes(40, 3)),
                     Chunk("LAYR", {}), Chunk("rOBJ", Bytes(11, 4)), Chunk("rCAM", Bytes(9, 5)),
                     Chunk("NOTE", Ints({0})), Chunk("IMAP", Bytes(256, 0)), Chunk("\x01\x02zz", Bytes(2, 0))}),
             200);
    VoxModel model;
    std::string error;
    ASSERT_TRUE(ReadVoxFile(bytes, model, error)) << error;
    // The second model is 4 x 4 x 4 with colour 6, so reading it instead of the first, or mixing
    // the two, would show in the size or the voxels.
    EXPECT_EQ(model.size, glm::ivec3(2, 1, 1));
    ASSERT_EQ(model.voxels.size(), 1u);
    EXPECT_EQ(model.voxels[0], (VoxVoxel{1, 0, 0, 5}));
    EXPECT_EQ(model.palette, DefaultVoxPalette());
}

TEST(VoxFile, AChunkIdThatIsNoTextIsSpeltOutInTheError) {
    // The bytes 0x01 and 0xff are not printable, so the error must show them as escapes and keep
    // the letters M and A as they are.
    const std::string error = ReadError(Concat({Bytes{'V', 'O', 'X', ' '}, Ints({150}), Chunk("\x01MA\xff", {})}));
    EXPECT_NE(error.find("\\x01MA\\xff"), std::string::npos) << error;
}

TEST(VoxFile, WithoutAPaletteTheFormatsDefaultPaletteColoursTheModel) {
    // The checks sit at the edges of the palette's blocks. Indexes 1 to 215 step down from white
    // by 51, blue fastest, then green, then red: index 7 is six blues on, so green drops to 204.
    // That makes 6 * 6 * 6 colours less black. Ramps of ten follow from 216 in red, green, blue
    // and grey, each starting at 238.
    const VoxPalette& palette = DefaultVoxPalette();
    EXPECT_EQ(palette[0], (Color32{0, 0, 0, 0}));
    EXPECT_EQ(palette[1], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(palette[2], (Color32{255, 255, 204, 255}));
    EXPECT_EQ(palette[7], (Color32{255, 204, 255, 255}));
    EXPECT_EQ(palette[215], (Color32{0, 0, 51, 255}));
    EXPECT_EQ(palette[216], (Color32{238, 0, 0, 255}));
    EXPECT_EQ(palette[226], (Color32{0, 238, 0, 255}));
    EXPECT_EQ(palette[236], (Color32{0, 0, 238, 255}));
    EXPECT_EQ(palette[246], (Color32{238, 238, 238, 255}));
    EXPECT_EQ(palette[255], (Color32{17, 17, 17, 255}));
}

TEST(VoxFile, LoadingNamesTheFileThatIsMissingOrBroken) {
    vc::test::TempFolder folder;
    VoxModel model;
    std::string error;
    EXPECT_FALSE(LoadVoxFile(folder.path() / "gone.vox", model, error));
    EXPECT_NE(error.find("gone.vox"), std::string::npos) << error;

    const std::filesystem::path broken = folder.path() / "broken.vox";
    // Five bytes: the magic and only the first byte of the version, 0x96 being 150. The stream is
    // a temporary, so the file is closed before it is loaded.
    std::ofstream(broken, std::ios::binary) << "VOX \x96";
    EXPECT_FALSE(LoadVoxFile(broken, model, error));
    EXPECT_NE(error.find("broken.vox"), std::string::npos) << error;
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;

    const std::filesystem::path saved = folder.path() / "saved.vox";
    ASSERT_TRUE(SaveVoxFile(saved, SmallModel(), error)) << error;
    ASSERT_TRUE(LoadVoxFile(saved, model, error)) << error;
    // The same model object went through the two failed loads, so equality also needs a good load
    // to replace everything in it.
    EXPECT_EQ(model, SmallModel());
}

}  // namespace
}  // namespace vc::voxel
