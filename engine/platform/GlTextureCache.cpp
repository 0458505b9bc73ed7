/*
 * Turns picture names into GL texture names, uploading again when the revision kept in entries_
 * differs from the library's. A result of 0 means there is no texture to draw with. Uploading and
 * destruction make GL calls, so the context must still be current when the cache goes.
 */
#include "engine/platform/GlTextureCache.h"

#include <cstdio>

namespace eng {

GlTextureCache::~GlTextureCache() {
    for (auto& [name, entry] : entries_) glDeleteTextures(1, &entry.texture);
}

GLuint GlTextureCache::get(const std::string& name) {
    const TextureData* data = library_.find(name);
    if (!data) {
        if (reported_.insert(name).second)
            std::fprintf(stderr, "devriye: no texture named '%s'; drawing without it\n", name.c_str());
        return 0;
    }
    Entry& entry = entries_[name];
    return entry.revision == data->revision ? entry.texture : upload(name, *data, entry);
}

GLuint GlTextureCache::upload(const std::string& name, const TextureData& data, Entry& entry) {
    // Recorded before the size check, so a picture that is too large is reported once per
    // revision: later lookups match it and return the stored 0.
    entry.revision = data.revision;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (data.width > maxSize || data.height > maxSize) {
        std::fprintf(stderr, "devriye: texture '%s' is %d x %d, over this GPU's limit of %d\n", name.c_str(),
                     data.width, data.height, maxSize);
        // Drops the texture of an earlier revision that did fit; GL ignores the name 0.
        glDeleteTextures(1, &entry.texture);
        entry.texture = 0;
        return 0;
    }
    if (!entry.texture) glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    return entry.texture;
}

}  // namespace eng
