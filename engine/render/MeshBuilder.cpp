/*
 * Turns simple solids into flat-shaded triangles. Most shapes describe themselves as rings of
 * points that loft skins, the others as quads or single triangles, and all of them end in
 * triangle, which transforms, shades and appends to mesh_. Transform, colour, surface and
 * occlusion are read at that moment, so they have to be set before the shape is added. build
 * returns a copy with its bounds computed, so more shapes can be added afterwards.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four corners counter-clockwise about cross(u, v), which is the loft direction.
std::vector<Vec3> rectRing(Vec3 centre, Vec3 u, Vec3 v) {
    return {centre + u + v, centre - u + v, centre - u - v, centre + u - v};
}

// Circle counter-clockwise about axis (unit length).
std::vector<Vec3> circleRing(Vec3 centre, Vec3 axis, float radius, int segments) {
    // The cross product with an axis close to Y would be nearly zero, so X helps there instead.
    // For the axis (0, 1, 0) this gives u = +Z and v = +X: four segments start at +Z and go on to
    // +X, -Z and -X.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(helper, axis));
    const Vec3 v = glm::cross(axis, u);
    std::vector<Vec3> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back(centre + radius * (std::cos(a) * u + std::sin(a) * v));
    }
    return ring;
}

float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace formula: positive for counter-clockwise outlines, negative for clockwise ones. The unit
// square from (0, 0) by way of (1, 0) sums to 2 and returns 1.
float signedArea(const std::vector<Vec2>& poly) {
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) area += cross2(poly[i], poly[(i + 1) % poly.size()]);
    return area / 2;
}

// Needs a counter-clockwise triangle; points on its border count as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
}

bool isEar(const std::vector<Vec2>& poly, const std::vector<int>& left, std::size_t i) {
    const std::size_t n = left.size();
    const Vec2 a = poly[left[(i + n - 1) % n]], b = poly[left[i]], c = poly[left[(i + 1) % n]];
    // A corner that turns right or not at all cannot be cut off.
    if (cross2(b - a, c - b) <= 0) return false;
    for (int k : left) {
        const Vec2 p = poly[k];
        // Compared by position, not index, so another outline point lying exactly on a corner does
        // not block the ear.
        if (p == a || p == b || p == c) continue;
        if (insideTriangle(p, a, b, c)) return false;
    }
    return true;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples.
std::vector<int> triangulate(const std::vector<Vec2>& poly) {
    std::vector<int> left(poly.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<int> out;
    // Each pass removes one corner or throws, so the loop ends. An outline of n corners, none ever
    // straight, gives n - 2 triangles.
    while (left.size() >= 3) {
        const std::size_t n = left.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const Vec2 a = poly[left[(i + n - 1) % n]], b = poly[left[i]], c = poly[left[(i + 1) % n]];
            // A corner on a straight line, or a repeated point, is dropped without a triangle,
            // since it would have no area.
            const bool straight = std::fabs(cross2(b - a, c - b)) < 1e-9f;
            if (!straight && !isEar(poly, left, i)) continue;
            if (!straight) out.insert(out.end(), {left[(i + n - 1) % n], left[i], left[(i + 1) % n]});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) throw std::invalid_argument("extrude: outline is not a simple polygon");
    }
    return out;
}

}  // namespace

void MeshBuilder::setTransform(const Mat4& transform) {
    transform_ = transform;
    // A negative determinant means the transform mirrors, which would turn counter-clockwise faces
    // inside out; triangle swaps two corners to undo that.
    mirrored_ = glm::determinant(glm::mat3(transform)) < 0;
}

// World-aligned, so neighbouring faces and tiles continue each other's texture.
Vec2 MeshBuilder::laidUv(Vec3 p, Vec3 n) const {
    const Vec3 a = glm::abs(n);
    Vec2 flat;
    // The largest part of the normal picks the plane, with ties going to Y and then X. The signs
    // on the walls make u grow to the right as seen from in front of the face.
    if (a.y >= a.x && a.y >= a.z) flat = Vec2(p.x, -p.z);
    else if (a.x >= a.z) flat = Vec2(n.x > 0 ? -p.z : p.z, -p.y);
    else flat = Vec2(n.z > 0 ? p.x : -p.x, -p.y);
    // With a repeat of 2 across, a point at 3 gets 1.5. The lower bound prevents a division by
    // zero.
    return flat / glm::max(repeat_, Vec2(1e-3f));
}

Color MeshBuilder::occluded(Vec3 p, Vec3 n) const {
    if (occlusionReach_ <= 0 || n.y > 0.5f) return color_;
    constexpr float kFoot = 0.55f, kUnderside = 0.45f;
    const float t = std::clamp(p.y / occlusionReach_, 0.f, 1.f);
    // Walls follow a smoothstep from 0.55 at the ground to 1 at the reach, 0.775 halfway.
    // Undersides get 0.45 at whatever height. p is already transformed, so y is the final height.
    const float shade = n.y < -0.5f ? kUnderside : kFoot + (1 - kFoot) * t * t * (3 - 2 * t);
    return {color_.r * shade, color_.g * shade, color_.b * shade, color_.a};
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA, Vec2 uvB, Vec2 uvC, bool laid) {
    Vec3 pa = Vec3(transform_ * Vec4(a, 1)), pb = Vec3(transform_ * Vec4(b, 1)), pc = Vec3(transform_ * Vec4(c, 1));
    if (mirrored_) {
        // The texture coordinates have to move with their corners.
        std::swap(pb, pc);
        std::swap(uvB, uvC);
    }
    // Taken from the transformed corners, so uneven scaling needs no separate normal matrix. Its
    // length is twice the area, so the test below drops triangles smaller than about 5e-8.
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    // Collapsed triangles (cone tips, sphere poles) have no facing; leaving them out keeps
    // every normal well defined.
    if (glm::dot(n, n) < 1e-14f) return;
    const Vec3 normal = glm::normalize(n);
    if (surface_ > 0 && laid) {
        uvA = laidUv(pa, normal);
        uvB = laidUv(pb, normal);
        uvC = laidUv(pc, normal);
    }
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({pa, normal, uvA, occluded(pa, normal), surface_});
    mesh_.vertices.push_back({pb, normal, uvB, occluded(pb, normal), surface_});
    mesh_.vertices.push_back({pc, normal, uvC, occluded(pc, normal), surface_});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

// The rings need equal point counts, since point i joins point i of the next ring; they should
// also start at matching angles or the skin twists. Two rings of four points with both caps give 8
// + 2 + 2 = 12 triangles.
void MeshBuilder::loft(const std::vector<Ring>& rings, bool capFirst, bool capLast) {
    const std::size_t n = rings.front().size();
    for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        const float v0 = static_cast<float>(k) / static_cast<float>(rings.size() - 1);
        const float v1 = static_cast<float>(k + 1) / static_cast<float>(rings.size() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const float u0 = static_cast<float>(i) / static_cast<float>(n);
            // Uses i + 1 rather than the wrapped j, so the last strip ends at u = 1 instead of
            // running back to 0.
            const float u1 = static_cast<float>(i + 1) / static_cast<float>(n);
            const Vec3 p = rings[k][i], q = rings[k][j], r = rings[k + 1][j], s = rings[k + 1][i];
            triangle(p, q, r, {u0, v0}, {u1, v0}, {u1, v1});
            triangle(p, r, s, {u0, v0}, {u1, v1}, {u0, v1});
        }
    }
    if (capFirst) {
        const Ring& ring = rings.front();
        // The fan runs the other way round here, so the first cap faces away from the loft. Fans
        // from ring[0] suit convex rings.
        for (std::size_t i = 1; i + 1 < n; ++i) triangle(ring[0], ring[i + 1], ring[i]);
    }
    if (capLast) {
        const Ring& ring = rings.back();
        for (std::size_t i = 1; i + 1 < n; ++i) triangle(ring[0], ring[i], ring[i + 1]);
    }
}

void MeshBuilder::box(Vec3 centre, Vec3 size, float bevel) {
    const Vec3 h = size / 2.f;
    // Keeps the top ring from turning inside out and the bevel from passing the bottom. A size of
    // (1, 4, 2) allows at most min(0.5, 1, 4) = 0.5, where the top narrows to a line.
    bevel = std::clamp(bevel, 0.f, std::min({h.x, h.z, size.y}));
    const float bottom = centre.y - h.y, top = centre.y + h.y;
    const auto ring = [&](float y, float inset) {
        // The second vector points to -Z because X cross -Z is +Y, the direction of the loft.
        return rectRing({centre.x, y, centre.z}, {h.x - inset, 0, 0}, {0, 0, -(h.z - inset)});
    };
    if (bevel <= 0) {
        loft({ring(bottom, 0), ring(top, 0)}, true, true);
    } else {
        loft({ring(bottom, 0), ring(top - bevel, 0), ring(top, bevel)}, true, true);
    }
}

void MeshBuilder::taperedBox(Vec3 base, Vec2 bottomSize, Vec2 topSize, float height, float topShiftZ) {
    const Vec3 top = base + Vec3(0, height, topShiftZ);
    loft({rectRing(base, {bottomSize.x / 2, 0, 0}, {0, 0, -bottomSize.y / 2}),
          rectRing(top, {topSize.x / 2, 0, 0}, {0, 0, -topSize.y / 2})},
         true, true);
}

void MeshBuilder::beam(Vec3 from, Vec3 to, Vec2 thickness) {
    const Quat rotation = lookRotation(to - from);
    // The ring runs counter-clockwise about the rotated Z axis, which has to point from one end to
    // the other for the faces to turn outward.
    const Vec3 across = rotation * Vec3(thickness.x / 2, 0, 0);
    const Vec3 up = rotation * Vec3(0, thickness.y / 2, 0);
    loft({rectRing(from, across, up), rectRing(to, across, up)}, true, true);
}

void MeshBuilder::cylinder(Vec3 base, Vec3 axis, float radius, int segments) {
    // The circles need a unit axis, while the full length of axis sets the height, so axis must
    // not be zero.
    const Vec3 dir = glm::normalize(axis);
    loft({circleRing(base, dir, radius, segments), circleRing(base + axis, dir, radius, segments)}, true, true);
}

void MeshBuilder::cone(Vec3 base, Vec3 tip, float radius, int segments) {
    const Vec3 dir = glm::normalize(tip - base);
    // The tip is a ring of equal points, so one of the two triangles in each side strip collapses
    // and is dropped. Eight segments leave 8 sides and 6 base triangles.
    loft({circleRing(base, dir, radius, segments), Ring(static_cast<std::size_t>(segments), tip)}, true, false);
}

void MeshBuilder::sphere(Vec3 centre, float radius, int segments, int rings) {
    std::vector<Ring> stack;
    // Goes from the bottom pole to the top one, since loft expects rings counter-clockwise about
    // the way they advance. The pole rings have shrunk to points and need no caps.
    for (int k = 0; k <= rings; ++k) {
        const float a = kPi * static_cast<float>(k) / static_cast<float>(rings);
        const Vec3 middle = centre - Vec3(0, radius * std::cos(a), 0);
        stack.push_back(circleRing(middle, kUp, radius * std::sin(a), segments));
    }
    loft(stack, false, false);
}

void MeshBuilder::torus(Vec3 centre, Vec3 axis, float radius, float tubeRadius, int segments, int tubeSegments) {
    const Vec3 dir = glm::normalize(axis);
    const Ring spine = circleRing(centre, dir, radius, segments);
    const auto at = [&](int i, int j) {
        // i reaches segments in the last slice; the remainder leads it back to the first spine
        // point and closes the ring.
        const Vec3 middle = spine[static_cast<std::size_t>(i % segments)];
        const Vec3 out = glm::normalize(middle - centre);
        const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
        return middle + tubeRadius * (std::cos(a) * out + std::sin(a) * dir);
    };
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < tubeSegments; ++j) {
            const Vec3 p = at(i, j), q = at(i + 1, j), r = at(i + 1, j + 1), s = at(i, j + 1);
            triangle(p, q, r);
            triangle(p, r, s);
        }
    }
}

void MeshBuilder::plane(Vec3 centre, Vec2 size) {
    const Vec3 x(size.x / 2, 0, 0), z(0, 0, size.y / 2);
    quad(centre - x + z, centre + x + z, centre + x - z, centre - x - z);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    triangle(a, b, c, {0, 0}, {1, 0}, {1, 1});
    triangle(a, c, d, {0, 0}, {1, 1}, {0, 1});
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC) {
    // Passing false keeps the given rectangle even when a surface is set. With uvA (0, 0) and uvC
    // (0.5, 1), b gets (0.5, 0) and d gets (0, 1).
    triangle(a, b, c, uvA, {uvC.x, uvA.y}, uvC, false);
    triangle(a, c, d, uvA, uvC, {uvA.x, uvC.y}, false);
}

void MeshBuilder::extrude(const std::vector<Vec2>& outline, float depth) {
    std::vector<Vec2> poly = outline;
    // Both the side walls and triangulate rely on counter-clockwise order.
    if (signedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    const float front = depth / 2, back = -depth / 2;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        quad({p, back}, {q, back}, {q, front}, {p, front});
    }
    const std::vector<int> tris = triangulate(poly);
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const Vec2 a = poly[tris[t]], b = poly[tris[t + 1]], c = poly[tris[t + 2]];
        triangle({a, front}, {b, front}, {c, front});
        // Two corners change places so that the back face looks towards -Z.
        triangle({a, back}, {c, back}, {b, back});
    }
}

MeshData MeshBuilder::build() const {
    MeshData mesh = mesh_;
    mesh.computeBounds();
    return mesh;
}

}  // namespace eng
