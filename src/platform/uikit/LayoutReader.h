#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/content/ContentReader.h"
#include "platform/uikit/Element.h"

namespace vc::uikit {

// Element types a program adds to the toolkit's own (a game's button kind). Each is made on a
// toolkit type, its base, whose members the reader reads for it.
struct CustomType {
    std::string base;
    // The element, made of the base's class or one derived from it.
    std::function<std::unique_ptr<Element>(const std::string& name)> make;
    // Its own members besides the base's; each is read by `finish`.
    std::vector<std::string> members;
    // After the element's children are built, to read its own members; may throw ContentError.
    std::function<void(Element& element, const content::ContentNode& node)> finish;
};

struct LayoutTypes {
    std::map<std::string, CustomType> custom;
};

// Builds a layout file's list of element nodes under `parent`, in order. Each node names its
// "type" (element, panel, text, image, button, slider, safeArea, scrollList, clipArea (its
// children show only inside it), or one of the factory's) and "name", and may give:
//   layout:  "anchor" (both anchors), "anchorMin", "anchorMax", "pivot", "position", "size",
//            "stretch" (true, or [left, bottom, right, top] insets), "active", "blocksInput"
//   looks:   "color", "sprite" (colours are "#RRGGBB" or "#RRGGBBAA")
//   text:    "text", "fontSize", "alignment", "outline"; image: "fill"
//   button:  "label", "labelColor", "fontSize", "icon", "baseColor", "normalColor",
//            "pressedColor", "disabledColor", "interactable"
//   slider:  "min", "max", "value", "backgroundColor", "fillColor", "backgroundSprite",
//            "fillSprite", "interactable"; scrollList: "contentHeight"
//   "children": nodes built under this one (under a scroll list, into its content).
// A member the type does not take, a wrong value or a duplicate name among siblings throws
// content::ContentError with the file and the member's JSON pointer; `parent` then keeps
// nothing of the list.
void ReadLayout(const content::ContentNode& elements, Element& parent, const LayoutTypes& types = {});

// "#RRGGBB" or "#RRGGBBAA" as RGBA 0..1; throws content::ContentError for anything else.
glm::vec4 ReadColor(const content::ContentNode& node);

}  // namespace vc::uikit
