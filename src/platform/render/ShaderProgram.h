#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace vc::render {

// Which GLSL a shader body is wrapped for. Every body is written to compile as both, so the
// phones' GLSL ES 3.0 and the desktop's 3.3 core run the same code.
enum class ShaderDialect { Desktop330, Es300 };

// The body with the version line (and, for ES, default precisions) put in front.
std::string WrapShaderSource(std::string_view body, ShaderDialect dialect);
// The dialect of the GL context current on this thread: GLSL ES 3.00 in an OpenGL ES context,
// 3.30 core in a desktop one.
ShaderDialect CurrentShaderDialect();

// A linked vertex and fragment program with its uniform locations looked up once.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's log (named by `name`) when either step fails. The
    // bodies carry no version line: the current context's dialect supplies it.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error);
    // The same in a chosen dialect (a desktop context with ES 3 compatibility compiles both).
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, ShaderDialect dialect,
               std::string& error);
    bool IsValid() const { return program_ != 0; }
    void Use() const;

    // Unknown names (optimised away or misspelt) are ignored, as GL ignores location -1.
    void Set(const char* name, float value);
    void Set(const char* name, int value);
    void Set(const char* name, const glm::vec2& value);
    void Set(const char* name, const glm::vec3& value);
    void Set(const char* name, const glm::vec4& value);
    void Set(const char* name, const glm::mat4& value);

private:
    int Location(const char* name);
    void Release();

    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace vc::render
