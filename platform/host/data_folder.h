// The program's current folder, where its setup file, student files and history live.
#pragma once

#include <string>

#include "platform/host/options.h"

namespace hv::pc {

// The folder the run works in: --data-dir when given; for a start from the desktop menu
// (--menu) $XDG_DATA_HOME/harmovista, or ~/.local/share/harmovista without it; otherwise empty
// (the folder the program was started in stays the current folder).
std::string DataFolderFor(const HostOptions& options);

// Makes the data folder (with its parents) and enters it. The file names of the host options
// (script, out dir, MIDI log, WAV file, SoundFont) are first made absolute, so they still mean
// the files they named where the program was started. False with `error` set when the folder
// cannot be made or entered; nothing changes without a data folder.
bool EnterDataFolder(HostOptions& options, std::string& error);

}  // namespace hv::pc
