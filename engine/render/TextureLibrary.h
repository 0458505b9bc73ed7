#pragma once
// Named RGBA8 pictures for UI items and meshes. The game registers generated images here before
// its first scene (scenes name them, and the loader checks the names); the renderer uploads each
// on first use and again after it has been replaced.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// A texture's name as a small number: draw lists carry these, which cost nothing to copy or
// compare.
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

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
        painters_.erase(name);
        textures_[name] = TextureData{width, height, std::move(pixels), nextRevision_++};
        return true;
    }

    // A picture known by its name from now on and painted the first time find() asks for it:
    // what is never drawn (nothing is, headless) costs nothing. Replaces one of the same name;
    // a painting that add() would refuse leaves the name without a texture.
    using Painter = std::function<TextureData()>;  // its revision is the library's to set
    void addPainter(const std::string& name, Painter paint) {
        textures_.erase(name);
        painters_[name] = std::move(paint);
    }

    // Whether a texture goes by this name, painted yet or not.
    bool contains(const std::string& name) const { return textures_.count(name) || painters_.count(name); }

    // Paints the picture first if it is still to be painted.
    const TextureData* find(const std::string& name) {
        if (auto it = textures_.find(name); it != textures_.end()) return &it->second;
        auto painter = painters_.find(name);
        if (painter == painters_.end()) return nullptr;
        const Painter paint = std::move(painter->second);
        painters_.erase(painter);
        TextureData painted = paint();
        return add(name, painted.width, painted.height, std::move(painted.pixels)) ? &textures_[name] : nullptr;
    }

    // The same number for a name every time, whether or not a picture of that name is known
    // yet; kNoTexture for "".
    TextureId id(const std::string& name) {
        if (name.empty()) return kNoTexture;
        const auto [it, added] = ids_.try_emplace(name, TextureId(names_.size()));
        if (added) names_.push_back(name);
        return it->second;
    }
    // The name an id was given for.
    const std::string& name(TextureId id) const { return names_.at(id); }

    // The textures that detail faces by their vertex's surface layer: layer n is names[n - 1]
    // (layer 0 is plain). All share one size; the renderer leaves a layer of another size plain.
    void setSurfaces(std::vector<std::string> names) { surfaces_ = std::move(names); }
    const std::vector<std::string>& surfaces() const { return surfaces_; }

private:
    std::unordered_map<std::string, TextureData> textures_;
    std::unordered_map<std::string, Painter> painters_;
    std::vector<std::string> surfaces_;
    std::unordered_map<std::string, TextureId> ids_;
    std::vector<std::string> names_{""};
    std::uint32_t nextRevision_ = 1;
};

}  // namespace eng
