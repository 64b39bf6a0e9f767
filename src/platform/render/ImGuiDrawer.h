#pragma once
#include <memory>
#include <string>

#include "platform/render/ShaderProgram.h"

struct ImDrawData;
struct ImGuiIO;

namespace vc::render {

// Draws ImGui's draw lists with the game's own GL code, the same in a desktop 3.3 core and an
// OpenGL ES 3.0 context: one shader, one vertex array with its vertex and index buffers filled
// each frame, the font atlas as a texture, every command scissored to its clip rectangle.
// Blending, culling, the depth and stencil tests and the scissor are left as they were found;
// the program, vertex array, buffers and texture are unbound afterwards. Its GL objects belong
// to the context current when it was made, which must be current whenever it is used.
class ImGuiDrawer {
public:
    // Uploads the (built) font atlas of `io`, names it as the atlas's texture and tells ImGui what
    // this renderer handles. Null with the reason when the shader does not build.
    static std::unique_ptr<ImGuiDrawer> Create(ImGuiIO& io, std::string& error);
    ~ImGuiDrawer();
    ImGuiDrawer(const ImGuiDrawer&) = delete;
    ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;

    // Draws a rendered frame into the current framebuffer, which is as large as the frame's
    // display size times its framebuffer scale.
    void Draw(const ImDrawData& data);

private:
    ImGuiDrawer() = default;
    bool Start(ImGuiIO& io, std::string& error);
    void SetUpState(const ImDrawData& data, int framebufferWidth, int framebufferHeight);
    // Points the vertex attributes at the vertex `firstVertex` of the bound vertex buffer: how a
    // command's vertex offset is honoured without GL 3.2's or ES 3.2's base-vertex draws.
    static void PointAttributesAt(unsigned firstVertex);

    ShaderProgram program_;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    unsigned fontTexture_ = 0;
};

}  // namespace vc::render
