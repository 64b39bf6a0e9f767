// Little-endian values and 7-bit-length UTF-8 strings, written and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/voxel/BinaryReader.h"
#include "platform/voxel/BinaryWriter.h"
#include "platform/voxel/Utf8.h"

namespace vc::voxel {
namespace {

using Bytes = std::vector<unsigned char>;

// Each value goes out low byte first: -2 is 0xFFFE and becomes FE FF, and 1.0f has the bits
// 0x3F800000 and becomes 00 00 80 3F. Reading in the same order must use up all ten bytes.
TEST(BinaryIo, NumbersAreLittleEndian) {
    Bytes bytes;
    BinaryWriter out(bytes);
    out.WriteInt16(-2);
    out.WriteInt32(0x01020304);
    out.WriteFloat(1.0f);
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F}));
    BinaryReader in(bytes);
    std::int16_t small = 0;
    std::int32_t big = 0;
    float real = 0.0f;
    ASSERT_TRUE(in.ReadInt16(small, "a") && in.ReadInt32(big, "b") && in.ReadFloat(real, "c"));
    EXPECT_EQ(small, -2);
    EXPECT_EQ(big, 0x01020304);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(in.Remaining(), 0u);
}

// A length is split into groups of seven bits, lowest group first, with the high bit set while
// more groups follow. 300 is 2 * 128 + 44, so it is written as 44 | 0x80 = 0xAC, then 0x02. 127
// and 128 sit on either side of the step from one byte to two.
TEST(BinaryIo, StringLengthsUseSevenBitGroups) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'a');
        Bytes bytes;
        BinaryWriter(bytes).WriteString(text);
        // This has to stop the test on a mismatch, because the comparison below reads the prefix's
        // length from bytes without checking its end.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        BinaryReader in(bytes);
        std::string back;
        ASSERT_TRUE(in.ReadString(back, "text"));
        EXPECT_EQ(back, text);
    }
}

TEST(BinaryIo, Utf8TextRoundTrips) {
    const std::string text = "Straße \xE2\x82\xAC \xF0\x9F\x8C\xAA";
    Bytes bytes;
    BinaryWriter(bytes).WriteString(text);
    BinaryReader in(bytes);
    std::string back;
    ASSERT_TRUE(in.ReadString(back, "text"));
    EXPECT_EQ(back, text);
}

// The negative length is five groups that add up to 0xFFFFFFFF, which is -1 as a signed 32-bit
// value. The text cases have a length that fits their bytes, so only the UTF-8 check can refuse
// them: C0 80 spells U+0000 in two bytes, ED A0 80 is U+D800 and F4 90 80 80 is U+110000.
TEST(BinaryIo, BadStringsFailWithTheirReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"length longer than the bytes", {0x05, 'a', 'b'}, "needs 5 bytes but only 2 are left"},
        {"length cut short", {0x80}, "the length of text at byte 1 needs 1 byte but only 0 are left"},
        {"six length groups", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "is not a valid 7-bit encoded length"},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "is not a valid 7-bit encoded length"},
        {"overlong form", {0x02, 0xC0, 0x80}, "is not valid UTF-8"},
        {"surrogate", {0x03, 0xED, 0xA0, 0x80}, "is not valid UTF-8"},
        {"lone continuation", {0x01, 0x80}, "is not valid UTF-8"},
        {"past U+10FFFF", {0x04, 0xF4, 0x90, 0x80, 0x80}, "is not valid UTF-8"},
        {"cut multi-byte", {0x02, 0xE2, 0x82}, "is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure stays with its reader, so each case needs a new one.
        BinaryReader in(c.bytes);
        std::string back;
        EXPECT_FALSE(in.ReadString(back, "text"));
        EXPECT_TRUE(in.Failed());
        EXPECT_NE(in.Error().find(c.reason), std::string::npos) << in.Error();
    }
}

TEST(BinaryIo, FirstFailureIsKept) {
    const Bytes bytes{1};
    BinaryReader in(bytes);
    std::int32_t value = 0;
    EXPECT_FALSE(in.ReadInt32(value, "the count"));
    const std::string first = in.Error();
    std::uint8_t byte = 0;
    // One byte is still left, enough for this read on a new reader; it fails because the reader
    // has already failed.
    EXPECT_FALSE(in.ReadByte(byte, "anything"));
    EXPECT_EQ(in.Error(), first);
    EXPECT_EQ(first, "the file is cut short: the count at byte 0 needs 4 bytes but only 1 is left");
    EXPECT_FALSE(in.Fail("later"));
    EXPECT_EQ(in.Error(), first);
}

// F4 8F BF BF is U+10FFFF, the last code point allowed. E0 80 AF is an overlong slash, F8 would
// start a five-byte form, and FF appears nowhere in UTF-8.
TEST(Utf8, AcceptsValidAndRefusesInvalidText) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));
    EXPECT_FALSE(IsValidUtf8("\xF8\x88\x80\x80\x80"));
    EXPECT_FALSE(IsValidUtf8("\xFF"));
}

}  // namespace
}  // namespace vc::voxel
