/*
 * Checks the geometry that MeshBuilder produces by properties any correct mesh must have, not by
 * comparing vertex lists. Each test feeds shapes to a builder, takes the result of build() and
 * breaks it into triangles, from which area, enclosed volume and facing are worked out. Convex
 * shapes run through one table of cases, while shapes with hollows, such as the torus and the U
 * outline, need tests of their own. The remaining tests cover the state that a builder applies to
 * the shapes added after it is set: transform, colour, surface and ground occlusion.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using eng::MeshBuilder;
using eng::MeshData;
using eng::Vec2;
using eng::Vec3;

// normal is the one stored at the first corner, not one worked out from the winding. It speaks for
// the whole triangle only because expectWellFormed checks all three corners against the winding.
struct Triangle {
    Vec3 a, b, c, normal;
    Vec3 centroid() const { return (a + b + c) / 3.f; }
    // Half the cross product of two edges: its length is the triangle's area, and it points to the
    // side from which the corners run counter-clockwise.
    Vec3 areaVector() const { return glm::cross(b - a, c - a) / 2.f; }
};

std::vector<Triangle> triangles(const MeshData& mesh) {
    std::vector<Triangle> out;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        out.push_back({a.position, b.position, c.position, a.normal});
    }
    return out;
}

// Divergence theorem: only a closed surface with every face wound outward gives the volume.
float enclosedVolume(const MeshData& mesh) {
    float volume = 0;
    // For a unit cube around the origin, each face lies 0.5 from the centre and has area 1, giving
    // 0.5 / 3 = 1/6; the six faces add up to 1. A face wound inward would subtract its share.
    for (const Triangle& t : triangles(mesh)) volume += glm::dot(t.centroid(), t.areaVector()) / 3.f;
    return volume;
}

// A failed ASSERT leaves only this helper, not the test that called it. The index checks come
// first because the loop below reads vertices through those indices.
void expectWellFormed(const MeshData& mesh) {
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (auto i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 winding = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        for (const auto* v : {&a, &b, &c}) {
            EXPECT_NEAR(glm::length(v->normal), 1.f, 1e-4f);
            // Each corner must carry the flat normal of its face, to within about 2.6 degrees. A
            // triangle without area fails too, since its winding cannot be normalised and comes
            // out as NaN.
            EXPECT_GT(glm::dot(v->normal, winding), 0.999f) << "triangle " << i / 3;
        }
    }
}

// centre only has to be a point inside the shape, from which every face looks away. A volume of
// NAN means that the volume is not compared.
struct ConvexCase {
    std::string name;
    std::function<void(MeshBuilder&)> add;
    Vec3 centre, boundsMin, boundsMax;
    float volume;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const ConvexCase& c, std::ostream* os) { *os << c.name; }

// Eight triangles of 1/2 * sin(45°) each: 4 * 0.70711 = 2.82843. A round shape with eight sides
// has this cross-section, not pi.
constexpr float kOctagonArea = 2.8284271f;  // eight-sided polygon of radius 1

// Volumes of sloping shapes use height / 6 * (bottom + 4 * middle + top). For the tapered box the
// areas are 8, 2 * 3 = 6 at half height and 4 at the top, so (8 + 24 + 4) / 6 = 6.
const ConvexCase kConvexCases[] = {
    {"box", [](MeshBuilder& b) { b.box({1, 2, 3}, {2, 1, 4}); }, {1, 2, 3}, {0, 1.5f, 1}, {2, 2.5f, 5}, 8},
    // Top frustum from 2x4 to 1.6x3.6 over 0.2 m on a 0.8 m base block.
    {"bevelled box", [](MeshBuilder& b) { b.box({0, 0.5f, 0}, {2, 1, 4}, 0.2f); }, {0, 0.5f, 0}, {-1, 0, -2},
     {1, 1, 2}, 6.4f + 0.2f / 6 * (8 + 4 * 1.8f * 3.8f + 1.6f * 3.6f)},
    {"tapered box", [](MeshBuilder& b) { b.taperedBox({0, 0, 0}, {2, 4}, {2, 2}, 1, 0.5f); }, {0, 0.5f, 0.2f},
     {-1, 0, -2}, {1, 1, 2}, 1.f / 6 * (8 + 4 * 2 * 3 + 2 * 2)},
    {"beam", [](MeshBuilder& b) { b.beam({0, 0, 0}, {0, 0, 3}, {0.2f, 0.4f}); }, {0, 0, 1.5f}, {-0.1f, -0.2f, 0},
     {0.1f, 0.2f, 3}, 0.24f},
    {"cylinder", [](MeshBuilder& b) { b.cylinder({0, 0, 0}, {0, 2, 0}, 1, 8); }, {0, 1, 0}, {-1, 0, -1},
     {1, 2, 1}, kOctagonArea * 2},
    {"sideways cylinder", [](MeshBuilder& b) { b.cylinder({-1, 0, 0}, {2, 0, 0}, 1, 8); }, {0, 0, 0},
     {-1, -1, -1}, {1, 1, 1}, kOctagonArea * 2},
    {"cone", [](MeshBuilder& b) { b.cone({0, 0, 0}, {0, 3, 0}, 1, 8); }, {0, 0.75f, 0}, {-1, 0, -1}, {1, 3, 1},
     kOctagonArea},
    {"sphere", [](MeshBuilder& b) { b.sphere({0, 1, 0}, 1, 8, 4); }, {0, 1, 0}, {-1, 0, -1}, {1, 2, 1}, NAN},
    {"extruded triangle", [](MeshBuilder& b) { b.extrude({{0, 0}, {2, 0}, {0, 2}}, 1); }, {0.6f, 0.6f, 0},
     {0, 0, -0.5f}, {2, 2, 0.5f}, 2},
};

class ConvexShapes : public testing::TestWithParam<ConvexCase> {};

TEST_P(ConvexShapes, FacesPointOutwardAndEncloseTheVolume) {
    const ConvexCase& c = GetParam();
    MeshBuilder builder;
    c.add(builder);
    const MeshData mesh = builder.build();
    expectWellFormed(mesh);
    // Valid only for convex shapes: there, each outward normal points away from any inner point.
    for (const Triangle& t : triangles(mesh)) EXPECT_GT(glm::dot(t.normal, t.centroid() - c.centre), 0);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.boundsMin[axis], c.boundsMin[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(mesh.boundsMax[axis], c.boundsMax[axis], 1e-4f) << "axis " << axis;
    }
    if (!std::isnan(c.volume)) {
        EXPECT_NEAR(enclosedVolume(mesh), c.volume, 1e-3f);
    }
}

// GoogleTest test names may not contain spaces, so they become underscores. The names must also
// stay unique within the table.
std::string caseName(const testing::TestParamInfo<ConvexCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, ConvexShapes, testing::ValuesIn(kConvexCases), caseName);

TEST(MeshBuilder, BevelInsetsOnlyTheTopFace) {
    MeshBuilder builder;
    builder.box({0, 0.5f, 0}, {2, 1, 4}, 0.25f);
    for (const auto& v : builder.build().vertices) {
        // Picks the vertices at the top, y = 1. Half the width less the bevel is 1 - 0.25 = 0.75,
        // and half the length less the bevel is 2 - 0.25 = 1.75.
        if (v.position.y > 1 - 1e-5f) {
            EXPECT_LE(std::fabs(v.position.x), 0.75f + 1e-5f);
            EXPECT_LE(std::fabs(v.position.z), 1.75f + 1e-5f);
        }
    }
}

TEST(MeshBuilder, TransformsMoveShapesAndMirroringKeepsFacesOutward) {
    struct Case {
        const char* name;
        eng::Mat4 transform;
        Vec3 centre;
    };
    // The matrix on the right applies first, so the shape turns about the origin and is then
    // moved.
    const eng::Mat4 moved = glm::translate(eng::Mat4(1.f), Vec3(5, 0, -2)) * glm::mat4_cast(eng::angleAxis(90, eng::kUp));
    const Case cases[] = {
        {"moved and turned", moved, {5, 0.5f, -2}},
        {"mirrored in x", glm::scale(eng::Mat4(1.f), Vec3(-1, 1, 1)), {0, 0.5f, 0}},
        {"squashed", glm::scale(eng::Mat4(1.f), Vec3(1, 0.25f, 3)), {0, 0.125f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder builder;
        builder.setTransform(c.transform);
        // The bevel adds slanted faces. Under the uneven scale of the squashed case their normals
        // change direction, which the upright and level faces of a plain box would not show.
        builder.box({0, 0.5f, 0}, {1, 1, 2}, 0.1f);
        const MeshData mesh = builder.build();
        expectWellFormed(mesh);
        for (const Triangle& t : triangles(mesh)) EXPECT_GT(glm::dot(t.normal, t.centroid() - c.centre), 0);
        EXPECT_GT(enclosedVolume(mesh), 0);
    }
    MeshBuilder builder;
    builder.setTransform(moved);
    builder.box({0, 0.5f, 0}, {1, 1, 2});
    const MeshData mesh = builder.build();
    // A quarter turn about +Y swaps the footprint: 2 m along z becomes 2 m along x.
    EXPECT_NEAR(mesh.boundsMin.x, 4, 1e-4f);
    EXPECT_NEAR(mesh.boundsMax.x, 6, 1e-4f);
    EXPECT_NEAR(mesh.boundsMax.z - mesh.boundsMin.z, 1, 1e-4f);
}

TEST(MeshBuilder, ResetTransformReturnsToLocalSpace) {
    MeshBuilder builder;
    builder.setTransform(glm::translate(eng::Mat4(1.f), Vec3(10, 0, 0)));
    builder.resetTransform();
    builder.box({0, 0, 0}, {1, 1, 1});
    EXPECT_NEAR(builder.build().boundsMax.x, 0.5f, 1e-5f);
}

TEST(MeshBuilder, TorusFacesPointAwayFromItsTube) {
    MeshBuilder builder;
    builder.torus({0, 0, 0}, {0, 0, 1}, 2, 0.5f, 12, 8);
    const MeshData mesh = builder.build();
    expectWellFormed(mesh);
    for (const Triangle& t : triangles(mesh)) {
        const Vec3 p = t.centroid();
        // The point of the tube's centre circle, radius 2, nearest to the triangle. Measured from
        // the torus's own centre, faces around the hole would seem to point inward.
        const Vec3 tubeCentre = 2.f * glm::normalize(Vec3(p.x, p.y, 0));
        EXPECT_GT(glm::dot(t.normal, p - tubeCentre), 0);
    }
    EXPECT_NEAR(mesh.boundsMax.z, 0.5f, 1e-4f);
    // Ring radius 2 plus tube radius 0.5.
    EXPECT_NEAR(mesh.boundsMax.x, 2.5f, 1e-4f);
    EXPECT_GT(enclosedVolume(mesh), 0);
}

TEST(MeshBuilder, FlatFacesFollowTheirCornerOrder) {
    MeshBuilder builder;
    builder.plane({0, 1, 0}, {4, 2});
    builder.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});  // counter-clockwise seen from +Z
    const MeshData mesh = builder.build();
    expectWellFormed(mesh);
    ASSERT_EQ(mesh.indices.size(), 12u);
    // Shapes are appended in the order of the calls: the first six indices are the plane's two
    // triangles, the next six the quad's.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(mesh.vertices[mesh.indices[i]].normal.y, 1, 1e-5f);
    for (int i = 6; i < 12; ++i) EXPECT_NEAR(mesh.vertices[mesh.indices[i]].normal.z, 1, 1e-5f);
    EXPECT_NEAR(mesh.boundsMin.x, -2, 1e-5f);
    EXPECT_NEAR(mesh.boundsMax.z, 1, 1e-5f);
}

TEST(MeshBuilder, ExtrudesConcaveOutlinesInEitherOrientation) {
    // A U shape: the notch must stay open, so caps cover exactly the outline's area.
    std::vector<Vec2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // The same outline in the opposite direction must give the same solid, with its faces still
    // outward.
    std::vector<Vec2> clockwise(u.rbegin(), u.rend());
    for (const auto* outline : {&u, &clockwise}) {
        MeshBuilder builder;
        builder.extrude(*outline, 2);
        const MeshData mesh = builder.build();
        expectWellFormed(mesh);
        float frontArea = 0;
        for (const Triangle& t : triangles(mesh)) {
            if (t.normal.z > 0.99f) frontArea += glm::length(t.areaVector());
            // Nothing may cover the notch between the arms.
            const Vec3 p = t.centroid();
            // The margin of 0.01 keeps rounding at the notch's edges from counting as cover.
            EXPECT_FALSE(p.x > 1.01f && p.x < 1.99f && p.y > 1.01f) << p.x << ", " << p.y;
        }
        // The 3 by 3 square less the 1 by 2 notch is 9 - 2 = 7, and a depth of 2 makes the volume
        // 14.
        EXPECT_NEAR(frontArea, 7, 1e-4f);
        EXPECT_NEAR(enclosedVolume(mesh), 14, 1e-3f);
    }
}

TEST(MeshBuilder, ExtrudeSkipsStraightCornersAndRejectsCrossingOutlines) {
    MeshBuilder builder;
    // The corner at (1, 0) lies on the straight edge from (0, 0) to (2, 0), so it adds no area: 2
    // * 1 * 1 = 2.
    builder.extrude({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 1);
    EXPECT_NEAR(enclosedVolume(builder.build()), 2, 1e-4f);
    EXPECT_THROW(builder.extrude({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1), std::invalid_argument);
}

TEST(MeshBuilder, PaintsWithTheCurrentColour) {
    MeshBuilder builder;
    builder.setColor({1, 0, 0, 1});
    builder.box({0, 0, 0}, {1, 1, 1});
    builder.setColor({0, 0, 1, 1});
    builder.box({3, 0, 0}, {1, 1, 1});
    for (const auto& v : builder.build().vertices) {
        // The boxes span x from -0.5 to 0.5 and from 2.5 to 3.5, so 1.5 separates them. The second
        // setColor must not repaint the first box.
        const eng::Color expected = v.position.x < 1.5f ? eng::Color{1, 0, 0, 1} : eng::Color{0, 0, 1, 1};
        EXPECT_EQ(v.color, expected);
    }
}

}  // namespace

TEST(MeshBuilder, SurfacesAreLaidInMetresAcrossNeighbouringFaces) {
    eng::MeshBuilder b;
    b.setSurface(3, {2, 4});
    b.plane({0, 0, 0}, {2, 2});
    // Both planes meet at x = 1, where each must give u = 0.5. A pattern laid afresh for each
    // plane would break at the seam.
    b.plane({2, 0, 0}, {2, 2});  // the next tile along X
    const eng::MeshData mesh = b.build();
    for (const eng::Vertex& v : mesh.vertices) {
        EXPECT_EQ(v.surface, 3.f);
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 2) << "one repeat every 2 m, continuing over the seam";
        EXPECT_FLOAT_EQ(v.uv.y, -v.position.z / 4);
    }

    eng::MeshBuilder plain;
    plain.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    EXPECT_EQ(plain.build().vertices[0].surface, 0.f);

    eng::MeshBuilder pane;
    pane.setSurface(9);
    // The two extra pairs belong to opposite corners, the first and the third.
    pane.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.25f, 1}, {0.5f, 0});
    const eng::MeshData p = pane.build();
    EXPECT_EQ(p.vertices[0].uv, eng::Vec2(0.25f, 1)) << "a quad's own rectangle wins over the laid one";
    EXPECT_EQ(p.vertices[2].uv, eng::Vec2(0.5f, 0));
}

TEST(MeshBuilder, GroundOcclusionDarkensTheFootOfWallsAndUndersidesOnly) {
    eng::MeshBuilder b;
    b.setColor({1, 1, 1, 1});
    b.setGroundOcclusion(2);
    // The box stands on y = 0 and reaches up to 4, so its top lies beyond the occlusion reach of
    // 2.
    b.box({0, 2, 0}, {2, 4, 2});
    // Each starting value fails its check below, so a kind of face that is missing from the mesh
    // cannot pass unnoticed.
    float footWall = 1, topWall = 0, roof = 0, underside = 1;
    for (const eng::Vertex& v : b.build().vertices) {
        // The normal is tested before the height, because the underside shares its height with the
        // foot of the walls.
        if (v.normal.y > 0.5f) roof = v.color.r;
        else if (v.normal.y < -0.5f) underside = v.color.r;
        else if (v.position.y < 0.01f) footWall = v.color.r;
        else topWall = v.color.r;
    }
    EXPECT_EQ(roof, 1.f);
    EXPECT_EQ(topWall, 1.f) << "above the reach the wall keeps its colour";
    EXPECT_LT(footWall, 0.6f);
    EXPECT_LT(underside, footWall);
}
