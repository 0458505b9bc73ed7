#pragma once
// GL copies of the texture library's pictures, uploaded on first use and again whenever the
// library's revision of a name changes. Textures carry mipmaps; filtering and wrapping come from
// the sampler each pass binds (the UI clamps, meshes repeat).
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/GlApi.h"
#include "engine/render/TextureLibrary.h"

namespace eng {

class GlTextureCache {
public:
    explicit GlTextureCache(TextureLibrary& library) : library_(library) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // 0 for an unknown name (reported once) or one too large for this GPU.
    GLuint get(const std::string& name);

private:
    struct Entry {
        GLuint texture = 0;
        std::uint32_t revision = 0;
    };
    GLuint upload(const std::string& name, const TextureData& data, Entry& entry);

    TextureLibrary& library_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> reported_;
};

}  // namespace eng
