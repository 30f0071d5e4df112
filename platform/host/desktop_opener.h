// Opening a file with the desktop's opener (xdg-open), as a file manager would.
#pragma once

#include <string>

namespace hv::pc {

// Runs `xdg-open PATH` (found on PATH) and waits for it to end, at most `timeoutMs`. True when
// it said it opened the file (exit code 0) or is still running then (it waits for the browser
// it started); false with `error` saying why not (missing, or failed).
bool OpenWithDesktopOpener(const std::string& path, std::string& error, int timeoutMs = 3000);

}  // namespace hv::pc
