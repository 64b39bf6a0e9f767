/*
 * Keeps named shader values with a fixed type each, and hands a value back only to a caller asking
 * for that type. The typed setters all go through Store, which checks, logs and counts changes;
 * the typed getters go through Find, whose null result makes them return the caller's default.
 * Material wraps one such set and refreshes its owner label before each write, so that refusals
 * are logged under a current name.
 */
#include "platform/engine/Material.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/Log.h"

namespace vc::engine {
namespace {

// The cases follow the order of the alternatives in Value (float, vec4, vec2), so reordering the
// variant means changing them too.
ShaderPropertyType TypeOfValue(const ShaderProperties::Value& value) {
    switch (value.index()) {
        case 0: return ShaderPropertyType::Float;
        case 1: return ShaderPropertyType::Vector;
        default: return ShaderPropertyType::TextureOffset;
    }
}

bool Finite(const ShaderProperties::Value& value) {
    if (const float* f = std::get_if<float>(&value)) return std::isfinite(*f);
    if (const glm::vec4* v = std::get_if<glm::vec4>(&value)) {
        return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z) && std::isfinite(v->w);
    }
    // Only vec2 is left at this point; std::get would throw for a further alternative added to
    // Value.
    const glm::vec2& o = std::get<glm::vec2>(value);
    return std::isfinite(o.x) && std::isfinite(o.y);
}

}  // namespace

std::string_view ShaderPropertyTypeName(ShaderPropertyType type) {
    switch (type) {
        case ShaderPropertyType::Float: return "float";
        case ShaderPropertyType::Vector: return "vector";
        case ShaderPropertyType::TextureOffset: return "texture offset";
    }
    return "unknown";
}

bool ShaderProperties::SetFloat(std::string_view name, float value) {
    return Store(name, value, ShaderPropertyType::Float);
}

float ShaderProperties::GetFloat(std::string_view name, float defaultValue) const {
    // Find has already matched the type, so std::get cannot throw here.
    const Value* found = Find(name, ShaderPropertyType::Float);
    return found ? std::get<float>(*found) : defaultValue;
}

bool ShaderProperties::SetVector(std::string_view name, const glm::vec4& value) {
    return Store(name, value, ShaderPropertyType::Vector);
}

glm::vec4 ShaderProperties::GetVector(std::string_view name, const glm::vec4& defaultValue) const {
    const Value* found = Find(name, ShaderPropertyType::Vector);
    return found ? std::get<glm::vec4>(*found) : defaultValue;
}

bool ShaderProperties::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
    return Store(name, offset, ShaderPropertyType::TextureOffset);
}

glm::vec2 ShaderProperties::GetTextureOffset(std::string_view name, const glm::vec2& defaultValue) const {
    const Value* found = Find(name, ShaderPropertyType::TextureOffset);
    return found ? std::get<glm::vec2>(*found) : defaultValue;
}

std::optional<ShaderPropertyType> ShaderProperties::TypeOf(std::string_view name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return TypeOfValue(it->second);
}

// Forgets the type along with the value, so the name may next be set as another type.
bool ShaderProperties::Remove(std::string_view name) {
    const auto it = values_.find(name);
    if (it == values_.end()) return false;
    values_.erase(it);
    ++version_;
    return true;
}

// True means the set now holds the value, even if it did before. The checks come before any write,
// so a refusal leaves the old value and the version as they were.
bool ShaderProperties::Store(std::string_view name, Value value, ShaderPropertyType type) {
    const std::string where = owner_.empty() ? std::string("shader properties") : "'" + owner_ + "'";
    if (name.empty()) {
        Log::Error("Setting a shader property of " + where + " needs a name; nothing was set");
        return false;
    }
    // A NaN never equals itself, so if one were stored, setting it again would count as a change
    // each time.
    if (!Finite(value)) {
        Log::Error("Shader property '" + std::string(name) + "' of " + where + " refused a non-finite " +
                   std::string(ShaderPropertyTypeName(type)));
        return false;
    }
    const auto it = values_.find(name);
    if (it == values_.end()) {
        values_.emplace(std::string(name), value);
        ++version_;
        return true;
    }
    // A name first set to the float 1.0 and then given a vector holds Float against Vector: the
    // call returns false and 1.0 stays.
    const ShaderPropertyType held = TypeOfValue(it->second);
    if (held != type) {
        Log::Error("Shader property '" + std::string(name) + "' of " + where + " is a " +
                   std::string(ShaderPropertyTypeName(held)) + "; setting it as a " +
                   std::string(ShaderPropertyTypeName(type)) + " was refused");
        return false;
    }
    // Setting 0.5 over 0.5 leaves the version alone; 0.6 over 0.5 raises it by one.
    if (it->second != value) {
        it->second = value;
        ++version_;
    }
    return true;
}

// A missing name gives null silently, a wrong type gives null with a warning. The pointer leads
// into the map, so it is good only until that entry is removed.
const ShaderProperties::Value* ShaderProperties::Find(std::string_view name, ShaderPropertyType wanted) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return nullptr;
    const ShaderPropertyType held = TypeOfValue(it->second);
    if (held != wanted) {
        const std::string where = owner_.empty() ? std::string("shader properties") : "'" + owner_ + "'";
        Log::Warning("Shader property '" + std::string(name) + "' of " + where + " is a " +
                     std::string(ShaderPropertyTypeName(held)) + ", read as a " +
                     std::string(ShaderPropertyTypeName(wanted)) + "; the default was used");
        return nullptr;
    }
    return &it->second;
}

Material::Material(std::string shader, std::string materialName)
    : name(std::move(materialName)), shaderName(std::move(shader)) {}

ShaderProperties& Material::Props() {
    properties_.SetOwner(name.empty() ? shaderName : name);
    return properties_;
}

}  // namespace vc::engine
