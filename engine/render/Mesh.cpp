/*
 * Stores meshes in lists that run in parallel by id, with a map from name to id. slot gives a name
 * its id; add and addMaker then fill it, replacing what the name held.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>

namespace eng {

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

MeshId MeshLibrary::slot(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // The lists start with one empty entry, so the first id is 1 and 0 stays kNoMesh.
    const auto id = static_cast<MeshId>(meshes_.size());
    meshes_.emplace_back();
    makers_.emplace_back();
    names_.push_back(name);
    byName_.emplace(name, id);
    return id;
}

MeshId MeshLibrary::add(const std::string& name, MeshData mesh) {
    mesh.computeBounds();
    const MeshId id = slot(name);
    meshes_[id] = std::move(mesh);
    makers_[id] = nullptr;
    return id;
}

MeshId MeshLibrary::addMaker(const std::string& name, Maker make) {
    const MeshId id = slot(name);
    meshes_[id] = MeshData{};
    makers_[id] = std::move(make);
    return id;
}

MeshId MeshLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoMesh : it->second;
}

// The reference holds until a new name is registered, which may move the list.
const MeshData& MeshLibrary::get(MeshId id) const {
    if (id >= meshes_.size()) throw std::out_of_range("mesh id");
    if (makers_[id]) {
        // Taken out before it runs, so a maker that asks for its own id gets the empty mesh
        // instead of recursing.
        const Maker make = std::move(makers_[id]);
        makers_[id] = nullptr;
        meshes_[id] = make();
        meshes_[id].computeBounds();
    }
    return meshes_[id];
}

const std::string& MeshLibrary::name(MeshId id) const { return names_.at(id); }

}  // namespace eng
