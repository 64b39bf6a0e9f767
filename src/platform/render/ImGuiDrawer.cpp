/*
 * Turns ImGui's finished draw lists into GL draw calls. Create builds the shader, buffers and font
 * texture once through Start and hands out a drawer only if that worked. Draw then runs per frame:
 * SetUpState sets the state, and each list refills the same two buffers before its commands are
 * walked in order. The vertex array remembers the attribute layout and the index buffer, but the
 * array-buffer binding is plain context state, so uploads and PointAttributesAt rely on
 * vertexBuffer_ being bound. Textures travel through ImGui as opaque ids that hold GL names.
 */
#include "platform/render/ImGuiDrawer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <epoxy/gl.h>
#include <imgui.h>
#include <glm/ext/matrix_clip_space.hpp>

namespace vc::render {
namespace {

// Valid GLSL 3.30 core and GLSL ES 3.00 alike; the version line comes from the context.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// ImDrawIdx can be configured as 16 or 32 bits wide; the GL type follows it so that glDrawElements
// steps through the indices at the width they were written with.
constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

// Pointers of the GL API carry byte offsets into the bound buffer.
const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

template <typename Element>
GLsizeiptr BufferBytes(int count) {
    // The clamp comes before the cast to an unsigned type, where a negative count would wrap to a
    // huge size. With ImGui's default 20-byte ImDrawVert, 100 vertices give 2000 bytes.
    return static_cast<GLsizeiptr>(static_cast<std::size_t>(std::max(count, 0)) * sizeof(Element));
}

// Inverse of the cast in Start. A texture id given to ImGui for this drawer therefore has to be a
// GL texture name.
GLuint TextureOf(const ImDrawCmd& command) {
    return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(command.GetTexID()));
}

// The switches this drawer changes, put back as they were when it is done.
class CapabilityKeeper {
public:
    // Reads the switches as the caller left them, so it has to be built before SetUpState changes
    // them.
    CapabilityKeeper() {
        for (std::size_t i = 0; i < kCount; ++i) enabled_[i] = glIsEnabled(kCapabilities[i]);
    }
    ~CapabilityKeeper() {
        for (std::size_t i = 0; i < kCount; ++i) {
            if (enabled_[i] == GL_TRUE) {
                glEnable(kCapabilities[i]);
            } else {
                glDisable(kCapabilities[i]);
            }
        }
    }
    // A copy would put the same switches back a second time, at the end of its own lifetime.
    CapabilityKeeper(const CapabilityKeeper&) = delete;
    CapabilityKeeper& operator=(const CapabilityKeeper&) = delete;

private:
    static constexpr GLenum kCapabilities[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST};
    static constexpr std::size_t kCount = std::size(kCapabilities);
    GLboolean enabled_[kCount] = {};
};

}  // namespace

std::unique_ptr<ImGuiDrawer> ImGuiDrawer::Create(ImGuiIO& io, std::string& error) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<ImGuiDrawer> drawer(new ImGuiDrawer());
    // A drawer that failed to start is destroyed here; its GL names are still zero, which the
    // destructor skips.
    if (!drawer->Start(io, error)) return nullptr;
    return drawer;
}

ImGuiDrawer::~ImGuiDrawer() {
    if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
    if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
}

bool ImGuiDrawer::Start(ImGuiIO& io, std::string& error) {
    // Built first, so a failure returns before any of the buffers or textures below exist.
    if (!program_.Build("interface", kVertexShader, kFragmentShader, error)) return false;

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Recorded in the bound vertex array, unlike the GL_ARRAY_BUFFER binding. Draw can therefore
    // fill and read the indices with only the vertex array bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    PointAttributesAt(0);
    // Unbound before any buffer is, so the vertex array keeps its index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The atlas as one coverage byte a texel, read back as white with that coverage as alpha:
    // a quarter of the memory of an RGBA copy, and the shader treats it as any colour texture.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The pixels stay the property of the atlas and are not freed here.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // Atlas rows are packed without padding. Under an alignment of 4, a row of 510 bytes would be
    // read as 512, skewing the glyphs and running past the end of the pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    // ImGui puts this id into the commands that draw text, and TextureOf turns it back into the GL
    // name.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));

    io.BackendRendererName = "vortex-city-gl";
    // Long interfaces (every text is drawn nine times with its outline) pass 64 K vertices in one
    // list; the vertex offset keeps 16-bit indices working past that.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

// Shifts the start of all three attributes instead of the indices. For vertex 70000 at 20 bytes
// each, base is 1,400,000, so index 5 fetches vertex 70005. The vertex array and vertexBuffer_
// must both be bound.
void ImGuiDrawer::PointAttributesAt(unsigned firstVertex) {
    const std::size_t base = static_cast<std::size_t>(firstVertex) * sizeof(ImDrawVert);
    constexpr GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + offsetof(ImDrawVert, uv)));
    // Four packed bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, BufferOffset(base + offsetof(ImDrawVert, col)));
}

// Runs at the start of Draw and again when a list asks for a reset. It leaves the attribute
// pointers alone, so the caller follows it with PointAttributesAt.
void ImGuiDrawer::SetUpState(const ImDrawData& data, int framebufferWidth, int framebufferHeight) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends over the scene; alpha keeps the frame opaque where the scene was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);

    // ImGui's space has y down from the display's top left corner.
    const float left = data.DisplayPos.x;
    const float top = data.DisplayPos.y;
    program_.Use();
    // Bottom and top are swapped to flip y: for a 1280x720 display at the origin, y = 0 maps to +1
    // and y = 720 to -1.
    program_.Set("uProjection", glm::ortho(left, left + data.DisplaySize.x, top + data.DisplaySize.y, top));
    program_.Set("uTexture", 0);
    // Draw binds each command's texture to the active unit, which has to be the unit 0 that
    // uTexture samples.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
}

void ImGuiDrawer::Draw(const ImDrawData& data) {
    // A 1280x720 display at scale 2 gives 2560x1440 pixels. An empty size, as with a minimised
    // window, or no lists returns before any GL state is touched.
    const int framebufferWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int framebufferHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || data.CmdListsCount <= 0) return;

    const CapabilityKeeper keeper;
    SetUpState(data, framebufferWidth, framebufferHeight);
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Fresh storage every frame, so the driver never waits for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, BufferBytes<ImDrawVert>(list.VtxBuffer.Size), list.VtxBuffer.Data,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, BufferBytes<ImDrawIdx>(list.IdxBuffer.Size), list.IdxBuffer.Data,
                     GL_STREAM_DRAW);
        // The vertex the attributes currently start at. Each list begins again at 0, since the
        // previous one may have left them further on.
        unsigned pointedAt = 0;
        PointAttributesAt(pointedAt);
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) {
                // ImGui's reset request is a marker value and not a function, so it must be
                // recognised before the call below.
                if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                    SetUpState(data, framebufferWidth, framebufferHeight);
                    PointAttributesAt(pointedAt);
                } else {
                    command.UserCallback(&list, &command);
                }
                continue;
            }
            // The clip rectangle in framebuffer pixels, kept inside the framebuffer.
            const float x0 = std::max(0.0f, (command.ClipRect.x - origin.x) * scale.x);
            const float y0 = std::max(0.0f, (command.ClipRect.y - origin.y) * scale.y);
            const float x1 = std::min(static_cast<float>(framebufferWidth), (command.ClipRect.z - origin.x) * scale.x);
            const float y1 = std::min(static_cast<float>(framebufferHeight), (command.ClipRect.w - origin.y) * scale.y);
            // An empty rectangle draws nothing, and glScissor rejects a negative size. With origin
            // 0 and scale 2, a clip of (10, 20, 110, 70) becomes (20, 40, 220, 140); in 1440 rows
            // that is a 200x100 box whose lower edge is at 1440 - 140 = 1300.
            if (!(x1 > x0) || !(y1 > y0) || command.ElemCount == 0) continue;
            // GL counts scissor rows from the bottom.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            // Neighbouring commands mostly share an offset, so the attributes are moved only when
            // it changes.
            if (command.VtxOffset != pointedAt) {
                pointedAt = command.VtxOffset;
                PointAttributesAt(pointedAt);
            }
            glBindTexture(GL_TEXTURE_2D, TextureOf(command));
            // IdxOffset counts indices while GL wants bytes: with 16-bit indices, offset 300
            // becomes byte 600.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), kIndexType,
                           BufferOffset(static_cast<std::size_t>(command.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace vc::render
