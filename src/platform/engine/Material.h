#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <glm/glm.hpp>

namespace vc::engine {

enum class ShaderPropertyType { Float, Vector, TextureOffset };

std::string_view ShaderPropertyTypeName(ShaderPropertyType type);

// Named shader values. A name keeps the type it was first set with: setting it with another
// type is refused and logged, and reading it as another type gives the caller's default, so
// a typo in game code shows in the log instead of silently driving the wrong uniform.
class ShaderProperties {
public:
    using Value = std::variant<float, glm::vec4, glm::vec2>;

    // `owner` names the material or effect in error lines.
    explicit ShaderProperties(std::string owner = {}) : owner_(std::move(owner)) {}

    bool SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float defaultValue = 0.0f) const;
    bool SetVector(std::string_view name, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name, const glm::vec4& defaultValue = glm::vec4(0.0f)) const;
    // Colours share the vector store, as a shader sees them both as vec4.
    bool SetColor(std::string_view name, const glm::vec4& color) { return SetVector(name, color); }
    glm::vec4 GetColor(std::string_view name, const glm::vec4& defaultValue = glm::vec4(1.0f)) const {
        return GetVector(name, defaultValue);
    }
    bool SetTextureOffset(std::string_view name, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view name, const glm::vec2& defaultValue = glm::vec2(0.0f)) const;

    bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }
    std::optional<ShaderPropertyType> TypeOf(std::string_view name) const;
    bool Remove(std::string_view name);
    std::size_t Count() const { return values_.size(); }
    // In name order, for the renderer's uniform upload.
    const std::map<std::string, Value, std::less<>>& All() const { return values_; }
    // Bumped by every change, so a renderer can skip uploads of an unchanged set.
    std::uint64_t Version() const { return version_; }

    void SetOwner(std::string owner) { owner_ = std::move(owner); }

private:
    bool Store(std::string_view name, Value value, ShaderPropertyType type);
    const Value* Find(std::string_view name, ShaderPropertyType wanted) const;

    std::string owner_;
    std::map<std::string, Value, std::less<>> values_;
    std::uint64_t version_ = 0;
};

// A shader by name and the values it is drawn with. Copying a material gives an
// independent instance, as a renderer's own material is.
class Material {
public:
    explicit Material(std::string shaderName = {}, std::string materialName = {});

    std::string name;
    std::string shaderName;

    bool SetFloat(std::string_view property, float value) { return Props().SetFloat(property, value); }
    float GetFloat(std::string_view property, float defaultValue = 0.0f) const {
        return properties_.GetFloat(property, defaultValue);
    }
    bool SetVector(std::string_view property, const glm::vec4& value) { return Props().SetVector(property, value); }
    glm::vec4 GetVector(std::string_view property, const glm::vec4& defaultValue = glm::vec4(0.0f)) const {
        return properties_.GetVector(property, defaultValue);
    }
    bool SetColor(std::string_view property, const glm::vec4& color) { return Props().SetColor(property, color); }
    glm::vec4 GetColor(std::string_view property, const glm::vec4& defaultValue = glm::vec4(1.0f)) const {
        return properties_.GetColor(property, defaultValue);
    }
    bool SetTextureOffset(std::string_view property, const glm::vec2& offset) {
        return Props().SetTextureOffset(property, offset);
    }
    glm::vec2 GetTextureOffset(std::string_view property, const glm::vec2& defaultValue = glm::vec2(0.0f)) const {
        return properties_.GetTextureOffset(property, defaultValue);
    }
    bool HasProperty(std::string_view property) const { return properties_.Has(property); }

    const ShaderProperties& Properties() const { return properties_; }

private:
    // Error lines name the material as it is called now, even after a rename.
    ShaderProperties& Props();

    ShaderProperties properties_;
};

}  // namespace vc::engine
