/*
 * Finds which number stopped a JSON parse and where it stands. The text runs through an event
 * parse that builds no document: each opened object or array pushes a frame, each closed one pops
 * it, and finished values advance the count of the array around them. A refusal ends the parse
 * with the frames still in place, so the pointer is read from them afterwards. Only a refused
 * number yields a result.
 */
#include "platform/content/UnreadableValue.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vc::content {
namespace {

using Json = nlohmann::json;

// Follows the parse and keeps the path to the value being read; stores nothing else.
class PathFollower final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool /*value*/) override { return Value(); }
    bool number_integer(number_integer_t /*value*/) override { return Value(); }
    bool number_unsigned(number_unsigned_t /*value*/) override { return Value(); }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return Value(); }
    bool string(string_t& /*value*/) override { return Value(); }
    bool binary(binary_t& /*value*/) override { return Value(); }
    bool start_object(std::size_t /*size*/) override { return Open(false); }
    bool key(string_t& name) override {
        // A key arrives only inside an open object, so a frame exists. The name stays until the
        // next key replaces it, which lets it name the value being read.
        frames_.back().key = name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*size*/) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t /*position*/, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        // No closing events follow a refusal, so the frames still lead to the refused value.
        refusedToken_ = token;
        // Syntax errors are 101 and up; out-of-range numbers are 406.
        refusedInRange_ = error.id != 406;
        return false;
    }

    // Whether the parse stopped at a number too large to keep, and which.
    bool RefusedANumber() const { return !refusedInRange_; }
    const std::string& RefusedToken() const { return refusedToken_; }

    // The pointer of the value the parser is reading now.
    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : frames_) {
            pointer += '/';
            if (frame.isArray) {
                // The count of finished elements is also the zero-based index of the one being
                // read: in {"a":[1,1e999]} one element is done when 1e999 is refused, giving
                // "/a/1".
                pointer += std::to_string(frame.elements);
                continue;
            }
            // JSON pointers reserve both characters, so the key "a/b~" becomes "a~1b~0". Escaping
            // character by character keeps the new tildes from being escaped again.
            for (char c : frame.key) {
                if (c == '~') {
                    pointer += "~0";
                } else if (c == '/') {
                    pointer += "~1";
                } else {
                    pointer += c;
                }
            }
        }
        return pointer;
    }

private:
    struct Frame {
        bool isArray = false;
        std::size_t elements = 0;
        std::string key;
    };

    bool Value() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().elements;
        return true;
    }
    bool Open(bool isArray) {
        frames_.push_back(Frame{isArray, 0, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        // The closed container is itself a value of its parent, so it is counted after the pop: in
        // [[1],1e999] the inner array moves the outer count to 1, and the pointer is "/1".
        return Value();
    }

    std::vector<Frame> frames_;
    std::string refusedToken_;
    bool refusedInRange_ = true;
};

}  // namespace

std::optional<UnreadableValue> FindUnreadableValue(std::string_view text) {
    PathFollower follower;
    // The follower must have run before it is asked, and a parse that succeeds or meets a syntax
    // error leaves its flag unset.
    if (Json::sax_parse(text, &follower) || !follower.RefusedANumber()) return std::nullopt;
    return UnreadableValue{follower.Pointer(), fmt::format("the number {} is out of range: numbers here are {}",
                                                           follower.RefusedToken(), kContentNumberRange)};
}

}  // namespace vc::content
