// The window's size and full-screen state, kept between runs in
// $XDG_CONFIG_HOME/harmovista/window.conf (~/.config without XDG_CONFIG_HOME).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv::pc {

struct WindowState {
  int width = 0;  // the size of the window when not full screen
  int height = 0;
  bool fullscreen = false;
};

// The file the state is kept in.
std::string WindowStatePath();
// The state saved last, when the file is there and makes sense.
std::optional<WindowState> LoadWindowState(const std::string& path);
// Writes the state beside the file and renames it over the old one, so a failed save leaves
// the old file as it was. False when it could not be saved.
bool SaveWindowState(const std::string& path, const WindowState& state);

// The window's icon, an image of `width` by `height` pixels of 0xAARRGGBB. False when the
// built-in picture cannot be decoded.
bool WindowIcon(std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace hv::pc
