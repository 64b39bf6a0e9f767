#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace vc::content {

// A content file that cannot be used: which file, where in it (a JSON pointer) and why.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string pointer, std::string detail);
    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string file_;
    std::string pointer_;
    std::string detail_;
};

class ContentDocument;

// A value inside a content document. Every typed read checks the JSON type and range and
// throws ContentError naming the file and the value's JSON pointer.
class ContentNode {
public:
    const std::string& Pointer() const { return pointer_; }

    bool Has(std::string_view name) const;
    // The member names of an object, in file order.
    std::vector<std::string> Keys() const;
    ContentNode Field(std::string_view name) const;
    std::optional<ContentNode> OptionalField(std::string_view name) const;
    std::vector<ContentNode> Elements() const;

    int Int() const;
    float Float() const;
    bool Bool() const;
    std::string String() const;
    glm::vec2 Vec2() const;
    glm::vec3 Vec3() const;
    std::vector<int> IntList() const;
    // Red, green, blue and alpha, each from 0 to 1.
    glm::vec4 Color() const;
    bool IsString() const;

    // Required members.
    int Int(std::string_view name) const { return Field(name).Int(); }
    float Float(std::string_view name) const { return Field(name).Float(); }
    bool Bool(std::string_view name) const { return Field(name).Bool(); }
    std::string String(std::string_view name) const { return Field(name).String(); }
    glm::vec2 Vec2(std::string_view name) const { return Field(name).Vec2(); }
    glm::vec3 Vec3(std::string_view name) const { return Field(name).Vec3(); }
    std::vector<ContentNode> Elements(std::string_view name) const { return Field(name).Elements(); }

    // Members that may be left out.
    int IntOr(std::string_view name, int fallback) const;
    float FloatOr(std::string_view name, float fallback) const;
    bool BoolOr(std::string_view name, bool fallback) const;
    std::string StringOr(std::string_view name, std::string fallback) const;
    glm::vec3 Vec3Or(std::string_view name, glm::vec3 fallback) const;

    // Range checks with the same kind of error; the ends are allowed.
    int IntAtLeast(std::string_view name, int minimum) const;
    float FloatIn(std::string_view name, float minimum, float maximum) const;
    int IntIn(std::string_view name, int minimum, int maximum) const;
    float FloatIn(float minimum, float maximum) const;
    int IntIn(int minimum, int maximum) const;
    // Each of the three numbers in the range.
    glm::vec3 Vec3In(float minimum, float maximum) const;
    // A member that may be left out, checked when present.
    float FloatInOr(std::string_view name, float fallback, float minimum, float maximum) const;
    int IntInOr(std::string_view name, int fallback, int minimum, int maximum) const;

    [[noreturn]] void Fail(const std::string& detail) const;

private:
    friend class ContentDocument;
    ContentNode(std::shared_ptr<const ContentDocument> document, const nlohmann::ordered_json* value,
                std::string pointer)
        : document_(std::move(document)), value_(value), pointer_(std::move(pointer)) {}

    std::shared_ptr<const ContentDocument> document_;
    const nlohmann::ordered_json* value_;
    std::string pointer_;
};

// A parsed content file. Nodes keep their document alive.
class ContentDocument : public std::enable_shared_from_this<ContentDocument> {
public:
    // Throws ContentError when the file is missing, unreadable or not valid JSON.
    static std::shared_ptr<const ContentDocument> Load(const std::filesystem::path& file);
    static std::shared_ptr<const ContentDocument> Parse(std::string_view text, std::string name);
    ~ContentDocument();

    ContentNode Root() const;
    const std::string& Name() const { return name_; }

private:
    ContentDocument() = default;
    std::string name_;
    std::unique_ptr<nlohmann::ordered_json> root_;
};

}  // namespace vc::content
