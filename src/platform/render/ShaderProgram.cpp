/*
 * Turns shader bodies into a linked GL program and sets its uniforms. Build puts the dialect's
 * header before each body, compiles both stages and links them, and stores the program only once
 * all of that has worked. Use then has to come before the Set calls, because GL writes uniforms to
 * the program in use. Each object owns its GL program, so destroying it or building again needs
 * the owning context current.
 */
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

namespace vc::render {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the closing null in the length, so 1 means an empty log just as 0 means none.
    if (length <= 1) return "(no log)";
    std::vector<char> log(static_cast<std::size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    std::string text(log.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Returns a shader the caller must delete, or 0 with `error` filled in and nothing left to free.
GLuint Compile(GLenum stage, const std::string& source, std::string_view name, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log has to be read before the shader is deleted, as it goes with it.
    if (ok != GL_TRUE) {
        error = fmt::format("the {} shader of \"{}\" does not compile: {}",
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// GLSL wants the version line ahead of everything but blanks and comments, so a body must not
// bring its own. ES has no default float precision in fragment shaders, hence the precision lines.
std::string WrapShaderSource(std::string_view body, ShaderDialect dialect) {
    std::string source = dialect == ShaderDialect::Es300
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    source.append(body);
    return source;
}

ShaderDialect CurrentShaderDialect() {
    return epoxy_is_desktop_gl() != 0 ? ShaderDialect::Desktop330 : ShaderDialect::Es300;
}

ShaderProgram::~ShaderProgram() { Release(); }

// The source is left with program 0, so its destructor deletes nothing and the GL program keeps a
// single owner.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0u)), locations_(std::move(other.locations_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        Release();
        program_ = std::exchange(other.program_, 0u);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

// Locations belong to one linked program, so they are cleared with it; a kept entry could steer a
// later program's value into the wrong uniform.
void ShaderProgram::Release() {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string& error) {
    return Build(name, vertexBody, fragmentBody, CurrentShaderDialect(), error);
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          ShaderDialect dialect, std::string& error) {
    // The old program goes first, so a failed rebuild leaves the object invalid, not running the
    // previous shaders.
    Release();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, WrapShaderSource(vertexBody, dialect), name, error);
    if (vertex == 0) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, WrapShaderSource(fragmentBody, dialect), name, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program is
    // deleted, on the failed link below or in Release.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = fmt::format("the shaders of \"{}\" do not link: {}", name, InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// A name that is not found is cached as -1 too, so GL is asked once per name for each program
// built.
int ShaderProgram::Location(const char* name) {
    auto found = locations_.find(name);
    if (found != locations_.end()) return found->second;
    const int location = glGetUniformLocation(program_, name);
    locations_.emplace(name, location);
    return location;
}

// The location comes from this object's program but glUniform writes to the one in use, so the two
// must be the same.
void ShaderProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
// Samplers are set through this one as well, with the number of the texture unit.
void ShaderProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void ShaderProgram::Set(const char* name, const glm::vec2& value) {
    glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::vec3& value) {
    glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::vec4& value) {
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::mat4& value) {
    // glm stores matrices by column, as GLSL does, so no transpose is asked for.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace vc::render
