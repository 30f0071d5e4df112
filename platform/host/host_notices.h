// The host's problems in words that name their causes, and the data folder entered with its
// problems told in the window.
#pragma once

#include <string>
#include <vector>

#include "platform/notices.h"

namespace hv::pc {

// The cause of a history file that cannot be opened or written, in words that name it: a
// folder without write permission, a missing folder, else SQLite's own message.
std::string HistoryProblemCause(const std::string& path, const std::string& sqliteError);
// Empty when the program can write in `folder`, else what stops it.
std::string FolderWriteProblem(const std::string& folder);

struct HostOptions;
// Enters the data folder of the options (platform/host/data_folder.h). One that cannot be made
// or entered stops a headless run that is not a menu start and a report (false, the line said
// on standard error); a window or menu start goes on in the folder it was started in and tells
// the window why. A data folder the program cannot write in is told too.
bool EnterDataFolderOrTell(HostOptions& options);

}  // namespace hv::pc
