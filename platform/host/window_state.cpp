// The window's size and full-screen state between runs, and its icon.
#include "platform/host/window_state.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace hv::pc {

// Keeps the window's size and full-screen flag in a small text file of key=value lines, and
// decodes the built-in PNG icon into pixels. The path found from the environment is handed to the
// load and save functions; an empty path means that nothing is kept, and both then give up at
// once. Loading takes a file whole or not at all, so a caller never gets a half-read size. The
// icon shares no state with the rest.
extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

namespace {

constexpr int kSmallest = 160;
constexpr int kLargest = 16384;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string WindowStatePath() {
  // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
  std::string base = Environment("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = Environment("HOME");
    // Without a home directory there is no place for the file, and the empty path turns loading
    // and saving off.
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/harmovista/window.conf";
}

// differs: window-icon-and-size
std::optional<WindowState> LoadWindowState(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  WindowState state;
  bool width = false, height = false;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a decimal number: "640x" stops at the x and refuses the file, even
    // under an unknown key.
    if (end == value.c_str() || *end != '\0') return std::nullopt;
    if (key == "width") {
      state.width = static_cast<int>(n);
      // The range is tested on the long, before narrowing can hide an overflow. With a repeated
      // key the last line decides both value and flag.
      width = n >= kSmallest && n <= kLargest;
    } else if (key == "height") {
      state.height = static_cast<int>(n);
      height = n >= kSmallest && n <= kLargest;
    } else if (key == "fullscreen") {
      state.fullscreen = n != 0;
    }
  }
  // Both sizes are required, while a missing fullscreen line leaves false. Width 100 is below 160,
  // so its flag stays false and the file is refused.
  if (!width || !height) return std::nullopt;
  return state;
}

bool SaveWindowState(const std::string& path, const WindowState& state) {
  if (path.empty()) return false;
  std::error_code ec;
  // A failure here is not tested, as opening the temporary file then fails and is caught below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "# The Harmovista window as it was when the program last ended.\n"
        << "width=" << state.width << "\n"
        << "height=" << state.height << "\n"
        << "fullscreen=" << (state.fullscreen ? 1 : 0) << "\n";
    // Pushes buffered text out now, so that a full disk shows in the test below and not unseen in
    // the destructor. The block closes the file before the rename.
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool WindowIcon(std::vector<uint32_t>& pixels, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPngSize)) return false;
  // Bytes A, R, G, B, made into 0xAARRGGBB words whatever the machine's byte order.
  image.format = PNG_FORMAT_ARGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which the i * 4 indexing below relies on.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = &bytes[i * 4];
    // Bytes FF 12 34 56 become 0xFF123456.
    pixels[i] = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  return true;
}

}  // namespace hv::pc
