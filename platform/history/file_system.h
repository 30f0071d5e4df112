// Where a history file lives: on this machine's own disk, or on a share that several machines
// mount (NFS, SMB/CIFS, FUSE mounts such as sshfs). SQLite's write-ahead log needs memory
// shared by every program writing the file, and file locks do not reliably cross such mounts:
// on a share each machine keeps a history file of its own.
#pragma once

#include <string>
#include <vector>

namespace hv::pc {

// The file system type (statfs's f_type) of the file system holding `folder`; false when it
// cannot be told. Tests put a probe of their own in place of statfs.
using FileSystemTypeProbe = bool (*)(const std::string& folder, long& type);
void SetFileSystemTypeProbe(FileSystemTypeProbe probe);  // null: statfs again

// True when `folder` is on a network file system (or a FUSE mount, which may be one).
bool OnNetworkShare(const std::string& folder);

// This machine's name as a file name may hold it (letters, digits, '-', '_', '.').
std::string MachineFileName();

// The folder of `path` ("." for a name without one).
std::string FolderOf(const std::string& path);

// The history file of this machine for the shared name `path` on a network share:
// "Harmvst.sqlite" gives "Harmvst-HOST.sqlite".
std::string MachineHistoryFile(const std::string& path);

// The history files of the other machines beside `path` (the shared name) on a share: every
// "Harmvst-*.sqlite" of its folder except `own`, and the shared name itself when it is there.
std::vector<std::string> OtherMachineHistoryFiles(const std::string& path, const std::string& own);

}  // namespace hv::pc
