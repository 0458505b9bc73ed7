#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes the w x h pixels of the frame being drawn (call before Window::present) to a PNG.
// False, with a message, when the size is not positive or the file cannot be written.
bool saveScreenshot(const std::string& pngPath, int w, int h);
// The w x h pixels at the bottom-left of the frame being drawn, as RGBA with the top row first.
std::vector<std::uint8_t> readFramePixels(int w, int h);

}  // namespace eng
