// Screenshots as PNG files, written through libpng's simplified interface.
#include "platform/host/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace hv::pc {

// Packs the pixels into RGB bytes, writes them to a temporary file through libpng and renames that
// over the target, removing the temporary file if either step fails.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "no image to write to " + path;
    return false;
  }
  // Widening the first factor makes the whole product size_t, so large images do not overflow int.
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped.
    const uint32_t p = image.pixels[i];
    rgb[i * 3] = static_cast<uint8_t>(p >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(p);
  }
  png_image png;
  // libpng needs the structure zeroed and its version set before use.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // Written beside the target and renamed, so that a failed write leaves no half file.
  const std::string temp = path + ".part";
  // A row stride of 0 means tightly packed rows.
  if (!png_image_write_to_file(&png, temp.c_str(), 0, rgb.data(), 0, nullptr)) {
    error = "cannot write " + path + ": " + png.message;
    png_image_free(&png);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace hv::pc
