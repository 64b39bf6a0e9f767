#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "RenderTestWindow.h"
#include "platform/render/ChunkShader.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"

namespace vc::render {
namespace {

struct Pair {
    const char* name;
    std::string_view vertex;
    std::string_view fragment;
};

const Pair kPrograms[] = {
    {"sky", shaders::kSkyVertex, shaders::kSkyFragment},
    {"chunk", shaders::ChunkVertexSource(), shaders::kLitFragment},
    {"cube", shaders::kCubeVertex, shaders::kCubeFragment},
    {"funnel", shaders::kFunnelVertex, shaders::kFunnelFragment},
    {"ground", shaders::kGroundVertex, shaders::kGroundFragment},
};

TEST(Shaders, WrappingPutsTheVersionFirst) {
    EXPECT_EQ(WrapShaderSource("void main() {}", ShaderDialect::Desktop330), "#version 330 core\nvoid main() {}");
    const std::string es = WrapShaderSource("void main() {}", ShaderDialect::Es300);
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
}

// Phones run GLSL ES 3.0: every program builds in both dialects. The context picks its own
// dialect (the ES run of these tests builds them in an ES context); Mesa's desktop drivers also
// accept "#version 300 es" in a core context through ARB_ES3_compatibility.
TEST(Shaders, EveryProgramBuildsAsDesktopAndAsEs) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 16, 16);
    const bool es = window->Api() == GlApi::Es;
    EXPECT_EQ(CurrentShaderDialect(), es ? ShaderDialect::Es300 : ShaderDialect::Desktop330);
    for (const Pair& pair : kPrograms) {
        ShaderProgram program;
        std::string error;
        EXPECT_TRUE(program.Build(pair.name, pair.vertex, pair.fragment, error)) << error;
        EXPECT_TRUE(program.IsValid());
    }
    if (es) return;
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
        GTEST_SKIP() << "this driver compiles no GLSL ES in a core context";
    }
    for (const Pair& pair : kPrograms) {
        ShaderProgram program;
        std::string error;
        EXPECT_TRUE(program.Build(pair.name, pair.vertex, pair.fragment, ShaderDialect::Es300, error)) << error;
        EXPECT_TRUE(program.IsValid());
    }
}

TEST(Shaders, BrokenShadersReportTheirLog) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 16, 16);
    ShaderProgram program;
    std::string error;
    EXPECT_FALSE(program.Build("broken", shaders::ChunkVertexSource(), "void main() { undefinedThing = 1.0; }", error));
    EXPECT_FALSE(program.IsValid());
    EXPECT_NE(error.find("the fragment shader of \"broken\" does not compile"), std::string::npos) << error;

    // The stages disagree on the type of a value passed between them: the link fails.
    error.clear();
    EXPECT_FALSE(program.Build("unlinked",
                               "out vec4 vColor;\nout vec2 vWorld;\n"
                               "void main() { vColor = vec4(1.0); vWorld = vec2(0.0); gl_Position = vec4(0.0); }",
                               shaders::kLitFragment, error));
    EXPECT_NE(error.find("the shaders of \"unlinked\" do not link"), std::string::npos) << error;
}

}  // namespace
}  // namespace vc::render
