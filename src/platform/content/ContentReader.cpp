/*
 * Turns JSON text into a document and reads it through typed nodes that throw a ContentError
 * naming the file, the place and the problem. Load reads a file and hands its text to Parse; Root
 * then gives the first node, and Field and Elements step down from it. Each step extends the
 * node's JSON pointer, so a failure deep in the tree can say where it is. The typed readers check
 * the kind of value before converting it, and the range and fallback readers are built on them.
 */
#include "platform/content/ContentReader.h"

#include "platform/content/UnreadableValue.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include <fmt/format.h>

namespace vc::content {
namespace {

using Json = nlohmann::ordered_json;

// By the time is_number is asked, integers have been dealt with, so "a number" means one written
// with a fraction or exponent, such as 2.5.
std::string KindOf(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number_integer() || value.is_number_unsigned()) return "an integer";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

// Escapes a member name for a JSON pointer, as RFC 6901 asks.
std::string PointerToken(std::string_view name) {
    // One pass over the name keeps the "~" of an inserted "~1" from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string token;
    for (char c : name) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            token += "~1";
        } else {
            token += c;
        }
    }
    return token;
}

}  // namespace

// The base class is initialised first, so the message is formatted before the strings are moved
// into the members. An empty pointer, the root, shows as "/" in the message only; pointer_ stays
// empty.
ContentError::ContentError(std::string file, std::string pointer, std::string detail)
    : std::runtime_error(fmt::format("{}: {}: {}", file, pointer.empty() ? "/" : pointer, detail)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      detail_(std::move(detail)) {}

// Always throws, so code after a failed check never runs.
void ContentNode::Fail(const std::string& detail) const { throw ContentError(document_->Name(), pointer_, detail); }

// A node that is not an object answers false instead of failing. A member whose value is null
// counts as present.
bool ContentNode::Has(std::string_view name) const {
    return value_->is_object() && value_->contains(std::string(name));
}

// The names come in the order of the text, because the ordered JSON type keeps it.
std::vector<std::string> ContentNode::Keys() const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    std::vector<std::string> keys;
    for (auto it = value_->begin(); it != value_->end(); ++it) keys.push_back(it.key());
    return keys;
}

// The new node points into the parsed tree and copies nothing. From "/units", the member "a/b"
// gets the pointer "/units/a~1b".
ContentNode ContentNode::Field(std::string_view name) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    auto it = value_->find(std::string(name));
    if (it == value_->end()) Fail(fmt::format("the member \"{}\" is missing", name));
    return ContentNode(document_, &*it, pointer_ + "/" + PointerToken(name));
}

// Only a missing member gives nullopt. A null member comes back as a node, and a non-object fails
// here instead of passing for an absent member.
std::optional<ContentNode> ContentNode::OptionalField(std::string_view name) const {
    if (!Has(name)) {
        if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
        return std::nullopt;
    }
    return Field(name);
}

// Elements are addressed by index from 0, so the first one under "/list" is "/list/0". An empty
// array gives an empty vector.
std::vector<ContentNode> ContentNode::Elements() const {
    if (!value_->is_array()) Fail("expected an array, found " + KindOf(*value_));
    std::vector<ContentNode> elements;
    elements.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) {
        elements.push_back(ContentNode(document_, &(*value_)[i], pointer_ + "/" + std::to_string(i)));
    }
    return elements;
}

int ContentNode::Int() const {
    if (value_->is_number_integer()) {
        const auto number = value_->get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            Fail(fmt::format("{} does not fit a 32-bit integer", number));
        }
        return static_cast<int>(number);
    }
    if (value_->is_number_unsigned()) Fail("the number does not fit a 32-bit integer");
    // A number written as 2.0 also ends here, since the parser stores it as floating point;
    // nothing is rounded to an integer.
    Fail("expected an integer, found " + KindOf(*value_));
}

// Integers are accepted too, so 3 reads as 3.0.
float ContentNode::Float() const {
    if (!value_->is_number()) Fail("expected a number, found " + KindOf(*value_));
    const double number = value_->get<double>();
    // Checked while still a double, because converting a value outside the float range is
    // undefined; 1e39 is refused here.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail("the number does not fit a 32-bit float");
    }
    return static_cast<float>(number);
}

bool ContentNode::Bool() const {
    if (!value_->is_boolean()) Fail("expected true or false, found " + KindOf(*value_));
    return value_->get<bool>();
}

std::string ContentNode::String() const {
    if (!value_->is_string()) Fail("expected a string, found " + KindOf(*value_));
    return value_->get<std::string>();
}

// Elements rejects anything but an array first. A bad component fails with its own pointer, ending
// in "/0" or "/1".
glm::vec2 ContentNode::Vec2() const {
    const std::vector<ContentNode> parts = Elements();
    if (parts.size() != 2) Fail(fmt::format("expected [x, y], found {} numbers", parts.size()));
    return {parts[0].Float(), parts[1].Float()};
}

glm::vec3 ContentNode::Vec3() const {
    const std::vector<ContentNode> parts = Elements();
    if (parts.size() != 3) Fail(fmt::format("expected [x, y, z], found {} numbers", parts.size()));
    return {parts[0].Float(), parts[1].Float(), parts[2].Float()};
}

// Alpha has no default, so three channels are refused. A channel of 1.5 fails at that channel, not
// at the colour as a whole.
glm::vec4 ContentNode::Color() const {
    const std::vector<ContentNode> channels = Elements();
    if (channels.size() != 4) Fail("a colour is four numbers from 0 to 1: red, green, blue, alpha");
    glm::vec4 color;
    for (std::size_t i = 0; i < 4; ++i) color[static_cast<glm::length_t>(i)] = channels[i].FloatIn(0.0f, 1.0f);
    return color;
}

bool ContentNode::IsString() const { return value_->is_string(); }

// One element that is not an integer fails the whole list; an empty array gives an empty list.
std::vector<int> ContentNode::IntList() const {
    std::vector<int> numbers;
    for (const ContentNode& element : Elements()) numbers.push_back(element.Int());
    return numbers;
}

// The fallback stands in only for a missing member. One that is present with the wrong type, null
// included, still throws; the other readers with a fallback that go through OptionalField do the
// same.
int ContentNode::IntOr(std::string_view name, int fallback) const {
    auto field = OptionalField(name);
    return field ? field->Int() : fallback;
}

float ContentNode::FloatOr(std::string_view name, float fallback) const {
    auto field = OptionalField(name);
    return field ? field->Float() : fallback;
}

bool ContentNode::BoolOr(std::string_view name, bool fallback) const {
    auto field = OptionalField(name);
    return field ? field->Bool() : fallback;
}

std::string ContentNode::StringOr(std::string_view name, std::string fallback) const {
    auto field = OptionalField(name);
    return field ? field->String() : std::move(fallback);
}

glm::vec3 ContentNode::Vec3Or(std::string_view name, glm::vec3 fallback) const {
    auto field = OptionalField(name);
    return field ? field->Vec3() : fallback;
}

int ContentNode::IntAtLeast(std::string_view name, int minimum) const {
    const ContentNode field = Field(name);
    const int value = field.Int();
    // Fails on the member's node, not this one, so the error points at the value itself.
    if (value < minimum) field.Fail(fmt::format("must be at least {}, not {}", minimum, value));
    return value;
}

float ContentNode::FloatIn(std::string_view name, float minimum, float maximum) const {
    return Field(name).FloatIn(minimum, maximum);
}

int ContentNode::IntIn(std::string_view name, int minimum, int maximum) const {
    return Field(name).IntIn(minimum, maximum);
}

// Both bounds are allowed values.
float ContentNode::FloatIn(float minimum, float maximum) const {
    const float value = Float();
    if (!(value >= minimum && value <= maximum)) {
        Fail(fmt::format("must be between {} and {}, not {}", minimum, maximum, value));
    }
    return value;
}

int ContentNode::IntIn(int minimum, int maximum) const {
    const int value = Int();
    if (value < minimum || value > maximum) Fail(fmt::format("must be from {} to {}, not {}", minimum, maximum, value));
    return value;
}

// The fallback is returned without a range check, so a caller can use -1 for "not given" with a
// range of 0 to 1.
float ContentNode::FloatInOr(std::string_view name, float fallback, float minimum, float maximum) const {
    return Has(name) ? FloatIn(name, minimum, maximum) : fallback;
}

int ContentNode::IntInOr(std::string_view name, int fallback, int minimum, int maximum) const {
    return Has(name) ? IntIn(name, minimum, maximum) : fallback;
}

// The bounds apply to each component separately, and the error names the component that breaks
// them.
glm::vec3 ContentNode::Vec3In(float minimum, float maximum) const {
    const std::vector<ContentNode> parts = Elements();
    if (parts.size() != 3) Fail(fmt::format("expected [x, y, z], found {} numbers", parts.size()));
    return {parts[0].FloatIn(minimum, maximum), parts[1].FloatIn(minimum, maximum), parts[2].FloatIn(minimum, maximum)};
}

// Defined here, where the JSON type is complete, because destroying the tree in root_ needs it.
ContentDocument::~ContentDocument() = default;

std::shared_ptr<const ContentDocument> ContentDocument::Load(const std::filesystem::path& file) {
    // Binary mode keeps line endings untouched, so the byte position in a parse error matches the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "the file is missing or cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a read that broke off midway. An empty file passes this and is then refused by Parse
    // as invalid JSON.
    if (in.bad()) throw ContentError(file.string(), "", "the file cannot be read");
    return Parse(text.str(), file.string());
}

// The name serves only to label errors. The document is held by a shared_ptr from the start, which
// Root's shared_from_this depends on.
std::shared_ptr<const ContentDocument> ContentDocument::Parse(std::string_view text, std::string name) {
    std::shared_ptr<ContentDocument> document(new ContentDocument());
    document->name_ = std::move(name);
    try {
        document->root_ = std::make_unique<Json>(Json::parse(text));
    } catch (const Json::parse_error& error) {
        // Must be caught before Json::exception, its base class, which would otherwise take syntax
        // errors too and lose the byte position.
        throw ContentError(document->name_, "", fmt::format("not valid JSON at byte {}", error.byte));
    } catch (const Json::exception& error) {
        // Well-formed text the parser still refuses: a number beyond a double, such as 1e999.
        if (std::optional<UnreadableValue> refused = FindUnreadableValue(text)) {
            // Reports the place of the refused value instead of blaming the whole document.
            throw ContentError(document->name_, refused->pointer, refused->detail);
        }
        throw ContentError(document->name_, "", fmt::format("not valid JSON: {}", error.what()));
    }
    return document;
}

// The root's pointer is empty, so the first Field call starts the path with "/".
ContentNode ContentDocument::Root() const { return ContentNode(shared_from_this(), root_.get(), ""); }

}  // namespace vc::content
