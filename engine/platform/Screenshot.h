#pragma once
#include <string>

namespace eng {

// Writes the w x h pixels of the frame being drawn (call before Window::present) to a PNG.
// False, with a message, when the size is not positive or the file cannot be written.
bool saveScreenshot(const std::string& pngPath, int w, int h);

}  // namespace eng
