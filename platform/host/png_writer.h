// PNG files of RGB images (screenshots).
#pragma once

#include <string>

#include "platform/graphics/rgb.h"

namespace hv::pc {

// Writes `image` as an 8-bit RGB PNG. False with `error` set when the file cannot be written
// (a partly written file is removed).
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace hv::pc
