/*
 * Checks the vertex grids of the funnel and the dust skirt against the radius functions that go
 * with them, and checks how those radii change with height. It needs no GL context.
 */
#include <gtest/gtest.h>

#include "platform/render/Shapes.h"

namespace vc::render {
namespace {

TEST(Shapes, FunnelStandsOnItsTipAndOpensToAUnitRadius) {
    struct Case {
        int segments;
        int rings;
        int expectedSegments;
        int expectedRings;
    };
    // The last case asks for no segments and no rings and must get the smallest shape, 3 by 1.
    for (const Case c : {Case{48, 24, 48, 24}, Case{3, 1, 3, 1}, Case{0, 0, 3, 1}}) {
        const FunnelShape funnel = Funnel(c.segments, c.rings);
        // The seam's column is stored twice, so u can run up to 1 instead of jumping back to 0.
        // With 3 segments and 1 ring that makes 4 x 2 = 8 vertices and 18 indices.
        const auto columns = static_cast<std::size_t>(c.expectedSegments + 1);
        ASSERT_EQ(funnel.positions.size(), columns * static_cast<std::size_t>(c.expectedRings + 1));
        EXPECT_EQ(funnel.uvs.size(), funnel.positions.size());
        EXPECT_EQ(funnel.indices.size(), static_cast<std::size_t>(6 * c.expectedSegments * c.expectedRings));
        for (const std::uint32_t index : funnel.indices) EXPECT_LT(index, funnel.positions.size());
        for (std::size_t i = 0; i < funnel.positions.size(); ++i) {
            const glm::vec3 p = funnel.positions[i];
            EXPECT_FLOAT_EQ(p.y, funnel.uvs[i].y);
            EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), FunnelRadius(p.y), 1e-5f);
        }
        // The seam's two columns meet at the same place with u = 0 and u = 1.
        EXPECT_NEAR(glm::distance(funnel.positions[0], funnel.positions[columns - 1]), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(funnel.uvs[columns - 1].x, 1.0f);
    }
    EXPECT_FLOAT_EQ(FunnelRadius(1.0f), 1.0f);
    EXPECT_LT(FunnelRadius(0.0f), 0.1f);
    EXPECT_LT(FunnelRadius(0.3f), FunnelRadius(0.6f));
}

TEST(Shapes, DustSkirtIsWidestOnTheGround) {
    const FunnelShape dust = DustSkirt(24, 4);
    // 24 segments and 4 rings give 25 columns by 5 rows.
    ASSERT_EQ(dust.positions.size(), 25u * 5u);
    for (std::size_t i = 0; i < dust.positions.size(); ++i) {
        const glm::vec3 p = dust.positions[i];
        EXPECT_FLOAT_EQ(p.y, dust.uvs[i].y);
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), DustRadius(p.y), 1e-5f);
    }
    EXPECT_FLOAT_EQ(DustRadius(0.0f), 1.0f);
    EXPECT_GT(DustRadius(0.3f), DustRadius(0.6f));
    // The skirt narrows upwards but does not close to a point.
    EXPECT_GT(DustRadius(1.0f), 0.0f);
}

}  // namespace
}  // namespace vc::render
