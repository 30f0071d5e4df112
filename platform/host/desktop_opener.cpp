// The desktop's opener as a child process of its own.
#include "platform/host/desktop_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace hv::pc {

bool OpenWithDesktopOpener(const std::string& path, std::string& error, int timeoutMs) {
  std::string program = "xdg-open";
  std::string argument = path;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener's chatter is not the program's: its output goes nowhere, its input is empty.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The program's own signal handlers and mask are not the opener's.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    error = std::string("xdg-open cannot be started: ") + std::strerror(spawned);
    return false;
  }
  int status = 0;
  for (int waited = 0;; waited += 10) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      error = "xdg-open was lost";
      return false;
    }
    if (waited >= timeoutMs) {
      // Still running: without a desktop of its own xdg-open runs the browser itself and waits
      // for it, which is the file shown. It is left to run (ended with the program's session).
      return true;
    }
    const timespec step{0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    error = "xdg-open is not installed";
  } else {
    error = "xdg-open could not open it";
  }
  return false;
}

}  // namespace hv::pc
