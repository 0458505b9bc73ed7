/*
 * Reads the frame back from GL as top-down opaque RGBA and writes it out as a PNG. saveScreenshot
 * checks the size first; readFramePixels relies on its caller for that, and both need the GL
 * context current.
 */
#include "engine/platform/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/platform/GlApi.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

std::vector<std::uint8_t> readFramePixels(int w, int h) {
    const std::size_t rowBytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * std::size_t(h));
    // Rows must be exactly rowBytes apart: under an alignment of 8, a width of 3 would take 16
    // bytes a row, not 12, and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, pictures top-down; alpha is forced opaque as the frame is shown.
    std::vector<std::uint8_t> image(pixels.size());
    for (int y = 0; y < h; ++y) {
        // With h = 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
        const std::uint8_t* source = &pixels[std::size_t(h - 1 - y) * rowBytes];
        std::uint8_t* target = &image[std::size_t(y) * rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i) target[i] = (i % 4 == 3) ? 255 : source[i];
    }
    return image;
}

bool saveScreenshot(const std::string& pngPath, int w, int h) {
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "devriye: no screenshot of a %d x %d frame\n", w, h);
        return false;
    }
    const std::size_t rowBytes = std::size_t(w) * 4;
    const std::vector<std::uint8_t> image = readFramePixels(w, h);
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, image.data(), int(rowBytes))) {
        std::fprintf(stderr, "devriye: cannot write the screenshot %s\n", pngPath.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
