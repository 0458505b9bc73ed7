#pragma once
// Named RGBA8 pictures for UI items and meshes. The game registers generated images here before
// its first scene (scenes name them, and the loader checks the names); the renderer uploads each
// on first use and again after it has been replaced.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct TextureData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, top row first
    std::uint32_t revision = 0;        // changes on every add, so replacements get re-uploaded
};

class TextureLibrary {
public:
    // Replaces a texture of the same name. False, with a message and nothing stored, when the
    // size is not positive or the pixels do not fill it.
    bool add(const std::string& name, int width, int height, std::vector<std::uint8_t> pixels) {
        const bool sized = width > 0 && height > 0;
        const std::size_t needed = sized ? std::size_t(width) * std::size_t(height) * 4 : 0;
        if (!sized || pixels.size() != needed) {
            std::fprintf(stderr, "devriye: texture '%s' ignored: %d x %d with %zu bytes of RGBA\n", name.c_str(),
                         width, height, pixels.size());
            return false;
        }
        textures_[name] = TextureData{width, height, std::move(pixels), nextRevision_++};
        return true;
    }

    const TextureData* find(const std::string& name) const {
        auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : &it->second;
    }

    // The textures that detail faces by their vertex's surface layer: layer n is names[n - 1]
    // (layer 0 is plain). All share one size; the renderer leaves a layer of another size plain.
    void setSurfaces(std::vector<std::string> names) { surfaces_ = std::move(names); }
    const std::vector<std::string>& surfaces() const { return surfaces_; }

private:
    std::unordered_map<std::string, TextureData> textures_;
    std::vector<std::string> surfaces_;
    std::uint32_t nextRevision_ = 1;
};

}  // namespace eng
