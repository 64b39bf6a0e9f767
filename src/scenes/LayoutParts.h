#pragma once
#include <string>

#include <fmt/format.h>

#include "platform/content/ContentReader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"

namespace vc::scenes {

// Finds the elements the game drives in a built layout, failing with the path when one is
// missing or of the wrong kind; the error points at the layout node given.
class LayoutParts {
public:
    LayoutParts(const uikit::Element& root, const content::ContentNode& elements) : root_(root), elements_(elements) {}

    template <class T>
    T& Get(const std::string& path, const char* kind) const {
        T* found = root_.FindAs<T>(path);
        if (found == nullptr) elements_.Fail(fmt::format("the game needs {} at \"{}\"", kind, path));
        return *found;
    }
    uikit::Element& Element(const std::string& path) const { return Get<uikit::Element>(path, "an element"); }
    uikit::Text& Text(const std::string& path) const { return Get<uikit::Text>(path, "a text"); }
    uikit::Image& Image(const std::string& path) const { return Get<uikit::Image>(path, "an image"); }
    uikit::Slider& Slider(const std::string& path) const { return Get<uikit::Slider>(path, "a slider"); }
    uikit::Button& Button(const std::string& path) const { return Get<uikit::Button>(path, "a button"); }

private:
    const uikit::Element& root_;
    const content::ContentNode& elements_;
};

}  // namespace vc::scenes
