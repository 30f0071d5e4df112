// The desktop display's socket, looked at without opening a connection of the display's own.
#include "platform/host/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hv::pc {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Connects to a Unix socket (`abstract`: in the abstract namespace) and closes it again.
bool SocketAnswers(const std::string& path, bool abstract) {
  // Zeroed, so a file path ends in a null byte and an abstract name, copied one byte further on,
  // starts with one.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // An abstract name is every byte the length counts, so the length must stop at its end: for
  // "/tmp/.X11-unix/X0" that is 1 + 17 bytes after the family field.
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Connecting, not just finding the file, tells a live server from a socket file left by one that
  // has ended.
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return ok;
}

bool WaylandReachable() {
  const std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name[0] == '/') return SocketAnswers(name, false);
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  return !runtime.empty() && SocketAnswers(runtime + "/" + name, false);
}

bool XReachable() {
  const std::string display = Environment("DISPLAY");
  if (display.empty()) return false;
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  // No connection is tried here: true means only that $DISPLAY names another host.
  if (!host.empty() && host != "unix" && host[0] != '/') return true;         // over the network
  if (!host.empty() && host[0] == '/') return SocketAnswers(display, false);  // a launchd path
  std::string number;
  // Stops at the screen number: ":1.0" gives "1" and so the socket X1. The cast keeps isdigit()
  // defined for bytes above 127.
  for (size_t k = colon + 1;
       k < display.size() && std::isdigit(static_cast<unsigned char>(display[k])); ++k)
    number += display[k];
  if (number.empty()) return false;
  const std::string socketPath = "/tmp/.X11-unix/X" + number;
  return SocketAnswers(socketPath, true) || SocketAnswers(socketPath, false);
}

}  // namespace

bool DesktopDisplayReachable() {
  // The driver's name is taken as it stands, and neither display is probed.
  if (!Environment("SDL_VIDEODRIVER").empty()) return true;
  return WaylandReachable() || XReachable();
}

}  // namespace hv::pc
