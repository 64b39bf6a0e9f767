/*
 * Checks row flipping and PNG writing on images made in memory, with no window or renderer.
 * Gradient supplies the pixels, and a written file is read back and decoded by stb_image, so the
 * encoder is not judged by its own code.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/engine/Files.h"
#include "platform/render/Screenshot.h"
#include "support/TempFolder.h"

namespace vc::render {
namespace {

// Red tells the column and green the row: pixel (2, 3) is 20, 30, 5, 255. The values fit a byte
// while x and y stay at 25 or below.
Image Gradient(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int value : {x * 10, y * 10, x + y, 255}) image.rgba.push_back(static_cast<unsigned char>(value));
        }
    }
    return image;
}

TEST(ScreenshotFiles, FlipRowsPutsTheBottomRowOnTop) {
    // Odd heights have a middle row that must stay put; a height of 1 has nothing to swap.
    for (const int height : {1, 2, 3, 6}) {
        Image image = Gradient(3, height);
        FlipRows(image);
        for (int y = 0; y < height; ++y) {
            // This is the green byte of the row's first pixel. At height 3, y = 0 must hold 20,
            // the old row 2.
            EXPECT_EQ(image.rgba[static_cast<std::size_t>(y * 3 * 4 + 1)], (height - 1 - y) * 10) << height;
        }
        FlipRows(image);
        // The loop above reads one byte per row; this compares whole buffers.
        EXPECT_EQ(image.rgba, Gradient(3, height).rgba);
    }
}

TEST(ScreenshotFiles, PngKeepsEveryPixel) {
    test::TempFolder folder;
    const Image image = Gradient(7, 5);
    std::string error;
    const std::filesystem::path path = folder.path() / "gradient.png";
    ASSERT_TRUE(WritePng(path, image, error)) << error;

    const engine::FileRead file = engine::ReadWholeFile(path);
    ASSERT_TRUE(file.exists);
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the decoded bytes line up with image.rgba. The buffer belongs to
    // stb until stbi_image_free.
    unsigned char* pixels =
        stbi_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), pixels));
    stbi_image_free(pixels);
    // Nothing but the picture is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(ScreenshotFiles, ImagesThatDoNotAddUpAreRefusedAndKeepTheOldFile) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, Gradient(2, 2), error)) << error;
    const auto before = engine::ReadWholeFile(path).bytes;

    Image shortRows = Gradient(4, 4);
    // A 4 x 4 image needs 64 bytes, so 10 contradict its size.
    shortRows.rgba.resize(10);
    Image empty;
    for (const Image* bad : {&shortRows, &empty}) {
        error.clear();
        EXPECT_TRUE(EncodePng(*bad).empty());
        EXPECT_FALSE(WritePng(path, *bad, error));
        EXPECT_NE(error.find("make no PNG"), std::string::npos) << error;
    }
    EXPECT_EQ(engine::ReadWholeFile(path).bytes, before);
}

}  // namespace
}  // namespace vc::render
