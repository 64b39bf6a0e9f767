/*
 * Turns a parsed tree of layout nodes into owned elements and hangs them under a parent. For each
 * node, BuildNode makes the element and reads its type's members, rejects members the type does
 * not take, applies the layout members, builds the children by calling itself, and last runs a
 * custom type's finish hook. Errors leave through Fail, which throws, so the half-built subtrees
 * held by unique_ptr are destroyed on the way out. ReadLayout attaches the results only after the
 * whole list has been built.
 */
#include "platform/uikit/LayoutReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/uikit/Button.h"
#include "platform/uikit/ClipArea.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/SafeArea.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/SpriteNames.h"
#include "platform/uikit/Text.h"

namespace vc::uikit {
namespace {

using content::ContentNode;

// These lists are what CheckMembers accepts, while the Read functions and MakeElement decide what
// is used. A new member must be added in both places: if it is missing here, files that use it are
// rejected.
constexpr std::array kCommonMembers = {"type",      "name",  "active",   "blocksInput", "anchor",  "anchorMin",
                                       "anchorMax", "pivot", "position", "size",        "stretch", "children"};
constexpr std::array kTextMembers = {"text", "fontSize", "alignment", "outline", "color"};
constexpr std::array kImageMembers = {"color", "sprite", "fill"};
constexpr std::array kPanelMembers = {"color", "sprite"};
constexpr std::array kButtonMembers = {"label",         "labelColor",   "fontSize",    "icon",
                                       "sprite",        "baseColor",    "normalColor", "pressedColor",
                                       "disabledColor", "interactable", "outline"};
constexpr std::array kSliderMembers = {
    "min", "max", "value", "backgroundColor", "fillColor", "backgroundSprite", "fillSprite", "interactable"};
constexpr std::array kScrollMembers = {"contentHeight", "color"};

constexpr std::array<std::pair<std::string_view, TextAlignment>, 9> kAlignments = {{
    {"UpperLeft", TextAlignment::UpperLeft},
    {"UpperCenter", TextAlignment::UpperCenter},
    {"UpperRight", TextAlignment::UpperRight},
    {"MiddleLeft", TextAlignment::MiddleLeft},
    {"MiddleCenter", TextAlignment::MiddleCenter},
    {"MiddleRight", TextAlignment::MiddleRight},
    {"LowerLeft", TextAlignment::LowerLeft},
    {"LowerCenter", TextAlignment::LowerCenter},
    {"LowerRight", TextAlignment::LowerRight},
}};

// Comparing a std::string with a const char* compares the characters, not the pointers, so matches
// are exact and case-sensitive.
template <std::size_t N>
bool Contains(const std::array<const char*, N>& members, const std::string& member) {
    return std::any_of(members.begin(), members.end(), [&](const char* known) { return member == known; });
}

// The members the toolkit's own type takes besides the common ones; false for unknown types.
bool TakesMember(const std::string& type, const std::string& member) {
    if (type == "text") return Contains(kTextMembers, member);
    if (type == "image") return Contains(kImageMembers, member);
    if (type == "panel") return Contains(kPanelMembers, member);
    if (type == "button") return Contains(kButtonMembers, member);
    if (type == "slider") return Contains(kSliderMembers, member);
    if (type == "scrollList") return Contains(kScrollMembers, member);
    // Also reached by "element", "safeArea" and "clipArea", which therefore take the common
    // members only.
    return false;
}

// A number within a million either way, the same bounds FiniteVec2 sets for each component.
float FiniteFloat(const ContentNode& node, std::string_view name) { return node.FloatIn(name, -1.0e6f, 1.0e6f); }

glm::vec2 FiniteVec2(const ContentNode& node, std::string_view name) {
    const glm::vec2 value = node.Vec2(name);
    // The comparisons are negated so that NaN fails too: NaN <= 1.0e6f is false, whereas a plain
    // "> 1.0e6f" test would let it through.
    if (!(std::abs(value.x) <= 1.0e6f) || !(std::abs(value.y) <= 1.0e6f)) {
        node.Field(name).Fail("expected two numbers between -1000000 and 1000000");
    }
    return value;
}

// Used for anchors and pivots. NaN has already been refused by FiniteVec2, so plain comparisons
// are enough here.
glm::vec2 Fraction2(const ContentNode& node, std::string_view name) {
    const glm::vec2 value = FiniteVec2(node, name);
    if (value.x < 0.0f || value.x > 1.0f || value.y < 0.0f || value.y > 1.0f) {
        node.Field(name).Fail("expected two fractions between 0 and 1");
    }
    return value;
}

// A sprite the renderer draws; "" for none.
std::string SpriteOr(const ContentNode& node, std::string_view name, std::string fallback) {
    // A missing member gives the caller's fallback without checking it against the known sprites.
    // An empty string in the file is accepted and replaces the fallback, which is how a layout
    // removes a default sprite.
    if (!node.Has(name)) return fallback;
    std::string sprite = node.String(name);
    if (!sprite.empty() && !IsKnownSprite(sprite)) {
        node.Field(name).Fail(fmt::format("\"{}\" is not a sprite the interface can draw", sprite));
    }
    return sprite;
}

// Sizes are widths and heights; only stretched elements have negative size deltas, and they
// take their insets instead.
glm::vec2 ReadSize(const ContentNode& node, std::string_view name) {
    const glm::vec2 value = FiniteVec2(node, name);
    if (value.x < 0.0f || value.y < 0.0f) node.Field(name).Fail("expected a width and a height from 0 to 1000000");
    return value;
}

// Names must match the table exactly, case included. There is no return after the loop because
// Fail throws.
TextAlignment ReadAlignment(const ContentNode& node) {
    const std::string name = node.String();
    for (const auto& [text, alignment] : kAlignments) {
        if (name == text) return alignment;
    }
    node.Fail(fmt::format("\"{}\" is not an alignment (UpperLeft ... LowerRight)", name));
}

// Members that are absent leave the element's current values alone, so defaults set by its class
// or by a custom type's make function survive.
void ReadLayoutMembers(const ContentNode& node, Element& element) {
    if (node.Has("active")) element.SetActive(node.Bool("active"));
    if (node.Has("blocksInput")) element.blocksInput = node.Bool("blocksInput");
    if (node.Has("stretch")) {
        const ContentNode stretch = node.Field("stretch");
        std::vector<ContentNode> insets;
        bool stretched = true;
        // Stretching sets the anchors and the size itself, so giving them as well would make the
        // result depend on the order of reading.
        if (node.Has("anchor") || node.Has("anchorMin") || node.Has("anchorMax") || node.Has("size")) {
            stretch.Fail("a stretched element takes no anchors or size");
        }
        // The value may be a boolean or a list, so a failed Bool is not yet an error and the value
        // is tried as a list. An empty list fails the count of four, so after this block insets is
        // empty only when the value was a boolean.
        try {
            stretched = stretch.Bool();
        } catch (const content::ContentError&) {
            insets = stretch.Elements();
            if (insets.size() != 4) stretch.Fail("expected true or four insets [left, bottom, right, top]");
        }
        if (insets.empty()) {
            if (!stretched) stretch.Fail("leave \"stretch\" out instead of setting it false");
            element.StretchToParent();
        } else {
            // Insets count inward on every side, while the upper-right offset counts outward,
            // hence the minus signs. For example, [10, 20, 30, 40] gives offsets (10, 20) and
            // (-30, -40), so in a 400 by 300 parent the element is 360 wide and 240 high.
            element.StretchToParent({insets[0].FloatIn(-1.0e6f, 1.0e6f), insets[1].FloatIn(-1.0e6f, 1.0e6f)},
                                    {-insets[2].FloatIn(-1.0e6f, 1.0e6f), -insets[3].FloatIn(-1.0e6f, 1.0e6f)});
        }
    }
    if (node.Has("anchor")) {
        if (node.Has("anchorMin") || node.Has("anchorMax")) {
            node.Field("anchor").Fail("give \"anchor\" or the two ends, not both");
        }
        const glm::vec2 anchor = Fraction2(node, "anchor");
        element.SetAnchors(anchor, anchor);
    }
    // Either end may be given alone; the other then keeps the value the element already has.
    if (node.Has("anchorMin")) element.SetAnchorMin(Fraction2(node, "anchorMin"));
    if (node.Has("anchorMax")) element.SetAnchorMax(Fraction2(node, "anchorMax"));
    if (node.Has("pivot")) element.SetPivot(Fraction2(node, "pivot"));
    if (node.Has("size")) element.SetSizeDelta(ReadSize(node, "size"));
    if (node.Has("position")) element.SetAnchoredPosition(FiniteVec2(node, "position"));
}

void ReadText(const ContentNode& node, Text& text) {
    text.text = node.StringOr("text", text.text);
    if (node.Has("fontSize")) text.fontSize = node.FloatIn("fontSize", 1.0f, 1000.0f);
    if (node.Has("alignment")) text.alignment = ReadAlignment(node.Field("alignment"));
    if (node.Has("color")) text.color = ReadColor(node.Field("color"));
    if (node.Has("outline")) text.outlineColor = ReadColor(node.Field("outline"));
}

void ReadButton(const ContentNode& node, Button& button) {
    if (node.Has("label")) button.label().text = node.String("label");
    if (node.Has("labelColor")) button.label().color = ReadColor(node.Field("labelColor"));
    if (node.Has("fontSize")) button.label().fontSize = node.FloatIn("fontSize", 1.0f, 1000.0f);
    if (node.Has("outline")) button.label().outlineColor = ReadColor(node.Field("outline"));
    button.sprite = SpriteOr(node, "sprite", button.sprite);
    if (node.Has("baseColor")) button.baseColor = ReadColor(node.Field("baseColor"));
    if (node.Has("normalColor")) button.normalColor = ReadColor(node.Field("normalColor"));
    if (node.Has("pressedColor")) button.pressedColor = ReadColor(node.Field("pressedColor"));
    if (node.Has("disabledColor")) button.disabledColor = ReadColor(node.Field("disabledColor"));
    if (node.Has("interactable")) button.SetInteractable(node.Bool("interactable"));
    // Last: the icon takes its tint from the colours above.
    if (node.Has("icon")) button.SetIcon(SpriteOr(node, "icon", ""));
}

// Limits missing from the file come from the slider itself, so "value" is checked against the
// range really in force. The range is set before the value for the same reason. Equal limits are
// allowed.
void ReadSlider(const ContentNode& node, Slider& slider) {
    const float low = node.Has("min") ? FiniteFloat(node, "min") : slider.minValue();
    const float high = node.Has("max") ? FiniteFloat(node, "max") : slider.maxValue();
    if (high < low) node.Field("max").Fail("the maximum is below the minimum");
    slider.SetRange(low, high);
    if (node.Has("value")) slider.SetValueWithoutNotify(node.FloatIn("value", low, high));
    if (node.Has("interactable")) slider.interactable = node.Bool("interactable");
    if (node.Has("backgroundColor")) slider.backgroundColor = ReadColor(node.Field("backgroundColor"));
    if (node.Has("fillColor")) slider.fillColor = ReadColor(node.Field("fillColor"));
    slider.backgroundSprite = SpriteOr(node, "backgroundSprite", slider.backgroundSprite);
    slider.fillSprite = SpriteOr(node, "fillSprite", slider.fillSprite);
}

// Reads the members of the toolkit type `type` into an element already made of its class.
void ReadTypeMembers(const std::string& type, const ContentNode& node, Element& element) {
    // A base of "element" has no members of its own to read. The reference cast cannot throw for
    // "button", because MakeElement has already checked the class.
    if (type == "button") ReadButton(node, dynamic_cast<Button&>(element));
}

std::unique_ptr<Element> MakeElement(const std::string& type, const std::string& name, const ContentNode& node,
                                     const LayoutTypes& types) {
    // Custom types are looked up first, so one registered under a toolkit type's name is made
    // instead of it.
    if (auto custom = types.custom.find(type); custom != types.custom.end()) {
        std::unique_ptr<Element> element = custom->second.make(name);
        const std::string& base = custom->second.base;
        // Only "button" and "element" work as bases. Any class passes for "element", but a
        // "button" must really be a Button, since its members are read through that class.
        // Supporting another base means extending both this test and ReadTypeMembers.
        const bool fits = (base == "button" && dynamic_cast<Button*>(element.get()) != nullptr) || base == "element";
        if (!fits) node.Field("type").Fail(fmt::format("\"{}\" is not made on a \"{}\"", type, base));
        ReadTypeMembers(base, node, *element);
        return element;
    }
    if (type == "element") return std::make_unique<Element>(name);
    if (type == "panel") {
        auto panel = std::make_unique<Panel>(name);
        if (node.Has("color")) panel->backgroundColor = ReadColor(node.Field("color"));
        panel->sprite = SpriteOr(node, "sprite", "");
        // A panel without a background colour draws nothing, so a sprite named without "color"
        // gets opaque white to make it show.
        if (!panel->sprite.empty() && !panel->backgroundColor) panel->backgroundColor = glm::vec4(1.0f);
        return panel;
    }
    if (type == "text") {
        auto text = std::make_unique<Text>(name);
        ReadText(node, *text);
        return text;
    }
    if (type == "image") {
        auto image = std::make_unique<Image>(name, SpriteOr(node, "sprite", ""));
        if (node.Has("color")) image->color = ReadColor(node.Field("color"));
        if (node.Has("fill")) image->SetFillAmount(node.FloatIn("fill", 0.0f, 1.0f));
        return image;
    }
    if (type == "button") {
        auto button = std::make_unique<Button>(name);
        ReadButton(node, *button);
        return button;
    }
    if (type == "slider") {
        auto slider = std::make_unique<Slider>(name);
        ReadSlider(node, *slider);
        return slider;
    }
    if (type == "safeArea") return std::make_unique<SafeArea>(name);
    if (type == "clipArea") return std::make_unique<ClipArea>(name);
    if (type == "scrollList") {
        auto list = std::make_unique<ScrollList>(name);
        if (node.Has("color")) list->backgroundColor = ReadColor(node.Field("color"));
        if (node.Has("contentHeight")) list->SetContentHeight(node.FloatIn("contentHeight", 0.0f, 1.0e6f));
        return list;
    }
    // Null means an unknown type; BuildNode turns it into an error.
    return nullptr;
}

// Fails on the first member that neither the common list, the type, the custom type's base nor its
// own list accepts. This catches misspelt members, which the readers would otherwise pass over
// silently because they only ask for names they know.
void CheckMembers(const ContentNode& node, const std::string& type, const LayoutTypes& types) {
    const auto custom = types.custom.find(type);
    for (const std::string& member : node.Keys()) {
        if (Contains(kCommonMembers, member) || TakesMember(type, member)) continue;
        if (custom != types.custom.end()) {
            const std::vector<std::string>& own = custom->second.members;
            if (TakesMember(custom->second.base, member) || std::find(own.begin(), own.end(), member) != own.end()) {
                continue;
            }
        }
        node.Field(member).Fail(fmt::format("a {} takes no \"{}\"", type, member));
    }
}

std::unique_ptr<Element> BuildNode(const ContentNode& node, const LayoutTypes& types);

void BuildChildren(const ContentNode& node, Element& element, const LayoutTypes& types) {
    if (!node.Has("children")) return;
    // The name checks below look in the same holder that receives the children, which for a scroll
    // list is its content.
    Element& holder =
        dynamic_cast<ScrollList*>(&element) != nullptr ? dynamic_cast<ScrollList&>(element).content() : element;
    std::set<std::string> names;
    for (const ContentNode& child : node.Elements("children")) {
        std::unique_ptr<Element> built = BuildNode(child, types);
        if (!names.insert(built->name).second) {
            child.Field("name").Fail(fmt::format("a sibling is already called \"{}\"", built->name));
        }
        // Siblings added earlier were caught by the set above, so a hit here is something the
        // element already held when it was made, such as a button's label. Names hold no '/', so
        // the lookup is for a single name and not a path.
        if (holder.Find(built->name) != nullptr) {
            child.Field("name").Fail(
                fmt::format("\"{}\" is a part the {} makes itself", built->name, node.String("type")));
        }
        holder.AddChild(std::move(built));
    }
}

std::unique_ptr<Element> BuildNode(const ContentNode& node, const LayoutTypes& types) {
    const std::string type = node.String("type");
    const std::string name = node.String("name");
    if (name.empty() || name.find('/') != std::string::npos) {
        node.Field("name").Fail("a name is not empty and holds no '/'");
    }
    std::unique_ptr<Element> element = MakeElement(type, name, node, types);
    // This must come before the steps below, which dereference the element.
    if (!element) node.Field("type").Fail(fmt::format("\"{}\" is not an element type", type));
    CheckMembers(node, type, types);
    ReadLayoutMembers(node, *element);
    BuildChildren(node, *element, types);
    // The hook runs last, so it can look up the children just built and override any common member
    // set above.
    if (auto custom = types.custom.find(type); custom != types.custom.end() && custom->second.finish) {
        custom->second.finish(*element, node);
    }
    return element;
}

// Gives 0 to 15, or -1 for any other character; 'C' and 'c' both give 12. The cast to unsigned
// char is needed because std::tolower is undefined for negative values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

}  // namespace

glm::vec4 ReadColor(const ContentNode& node) {
    const std::string text = node.String();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        node.Fail(fmt::format("\"{}\" is not a colour (#RRGGBB or #RRGGBBAA)", text));
    }
    // Alpha stays 1 unless the text has a fourth pair of digits.
    glm::vec4 color(1.0f);
    // Seven characters give three passes and nine give four. In "#FF8000" the pairs are 255, 128
    // and 0, so the colour is about (1, 0.502, 0, 1).
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const int high = HexDigit(text[1 + channel * 2]);
        const int low = HexDigit(text[2 + channel * 2]);
        if (high < 0 || low < 0) node.Fail(fmt::format("\"{}\" is not a colour (#RRGGBB or #RRGGBBAA)", text));
        color[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

void ReadLayout(const ContentNode& elements, Element& parent, const LayoutTypes& types) {
    // Built aside first, so a broken node leaves the parent as it was.
    std::vector<std::unique_ptr<Element>> built;
    std::set<std::string> names;
    for (const ContentNode& node : elements.Elements()) {
        built.push_back(BuildNode(node, types));
        // Checks the name against this list and against what the parent already holds; the nodes
        // built so far are not under the parent yet, so Find alone would miss them.
        if (!names.insert(built.back()->name).second || parent.Find(built.back()->name) != nullptr) {
            node.Field("name").Fail(fmt::format("a sibling is already called \"{}\"", built.back()->name));
        }
    }
    // Every node has been read and checked by now, so no content error can leave only part of the
    // list attached.
    for (std::unique_ptr<Element>& element : built) parent.AddChild(std::move(element));
}

}  // namespace vc::uikit
