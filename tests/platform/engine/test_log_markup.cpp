#include <gtest/gtest.h>

#include "platform/engine/LogMarkup.h"

namespace vc::engine {
namespace {

TEST(LogMarkup, TagsBecomeTerminalColoursOrGo) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> base;
        const char* plain;
        const char* coloured;
    };
    const Case cases[] = {
        {"no tags at all", {}, "no tags at all", "no tags at all"},
        {"<color=green>Game saved</color> in <color=yellow>/a/b</color>",
         {},
         "Game saved in /a/b",
         "\x1b[38;2;0;128;0mGame saved\x1b[0m in \x1b[38;2;255;255;0m/a/b\x1b[0m"},
        {"<color=#FF8800>hex</color>", {}, "hex", "\x1b[38;2;255;136;0mhex\x1b[0m"},
        {"<color=#ff880080>with alpha</color>", {}, "with alpha", "\x1b[38;2;255;136;0mwith alpha\x1b[0m"},
        {"<color=\"red\">quoted</color>", {}, "quoted", "\x1b[38;2;255;0;0mquoted\x1b[0m"},
        // Nested: the closing tag returns to the colour around it.
        {"<color=red>a<color=blue>b</color>c</color>",
         {},
         "abc",
         "\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[38;2;255;0;0mc\x1b[0m"},
        // Unclosed: the terminal is reset at the end of the line all the same.
        {"<color=red>left open", {}, "left open", "\x1b[38;2;255;0;0mleft open\x1b[0m"},
        {"stray</color> close", {}, "stray close", "stray close"},
        // Not colour tags: shown as written.
        {"a <3 b <b>bold</b> <color=nocolour>x</color>",
         {},
         "a <3 b <b>bold</b> <color=nocolour>x",
         "a <3 b <b>bold</b> <color=nocolour>x"},
        {"<color=#12345>short hex", {}, "<color=#12345>short hex", "<color=#12345>short hex"},
        {"<color=red", {}, "<color=red", "<color=red"},
        // A module line's own colour around its tags.
        {"[VT Ads] <color=red>failed</color> again", 0x33CC99, "[VT Ads] failed again",
         "\x1b[38;2;51;204;153m[VT Ads] \x1b[38;2;255;0;0mfailed\x1b[38;2;51;204;153m again\x1b[0m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderLogMarkup(c.text, MarkupOutput::Plain, c.base), c.plain) << c.text;
        EXPECT_EQ(RenderLogMarkup(c.text, MarkupOutput::TerminalColours, c.base), c.coloured) << c.text;
    }
}

}  // namespace
}  // namespace vc::engine
