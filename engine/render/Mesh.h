#pragma once
// CPU-side mesh data. Meshes are generated in code and registered by name; the renderer
// uploads them on first use. Vertex colours multiply the material colour, so one mesh can
// carry several painted parts while a material tints the whole (car paint, glass).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;
    // Layer of the surface textures (TextureLibrary::setSurfaces) that details this face; 0 is plain.
    float surface = 0;
};

struct MeshData {
    // Moves promised not to throw (glm's vectors, built with GLM_FORCE_CTOR_INIT, do not say so),
    // so the library's list moves its meshes when it grows instead of copying every vertex.
    MeshData() = default;
    MeshData(const MeshData&) = default;
    MeshData(MeshData&&) noexcept = default;
    MeshData& operator=(const MeshData&) = default;
    MeshData& operator=(MeshData&&) noexcept = default;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise front faces
    Vec3 boundsMin{0}, boundsMax{0};
    void computeBounds();
};

using MeshId = std::uint32_t;
inline constexpr MeshId kNoMesh = 0;

// Owns every mesh of the application; ids stay valid until the application ends, so scenes can
// be reloaded without regenerating geometry.
class MeshLibrary {
public:
    MeshId add(const std::string& name, MeshData mesh);  // replaces a mesh of the same name
    // A mesh known by its name from now on and built the first time get() asks for it: what is
    // never drawn or collided with (nothing is drawn headless) costs nothing. Replaces one of the
    // same name.
    using Maker = std::function<MeshData()>;
    MeshId addMaker(const std::string& name, Maker make);
    MeshId find(const std::string& name) const;          // kNoMesh when unknown
    const MeshData& get(MeshId id) const;                // builds the mesh first if it is still to be built
    const std::string& name(MeshId id) const;
    std::size_t size() const { return meshes_.size(); }

private:
    MeshId slot(const std::string& name);

    // Filled in by get(): building a mesh late changes no id and nothing a caller can see.
    mutable std::vector<MeshData> meshes_{MeshData{}};
    mutable std::vector<Maker> makers_{Maker{}};  // empty once built
    std::vector<std::string> names_{""};
    std::unordered_map<std::string, MeshId> byName_;
};

}  // namespace eng
