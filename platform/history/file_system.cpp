// Where a history file lives.
#include "platform/history/file_system.h"

#include <dirent.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>

namespace hv::pc {

namespace {

// Leaves `type` untouched when statfs fails, so the caller must look at the result before using
// it.
bool StatfsType(const std::string& folder, long& type) {
  struct statfs fs {};
  if (statfs(folder.c_str(), &fs) != 0) return false;
  type = static_cast<long>(fs.f_type);
  return true;
}

// Never null, since the setter puts StatfsType in place of a null probe; OnNetworkShare therefore
// calls it without a check.
FileSystemTypeProbe probe = StatfsType;

// The magic numbers of linux/magic.h (and the file systems' own headers) for file systems that
// several machines share.
constexpr unsigned long kNetworkTypes[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs, and others)
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x0BD00BD0,  // Lustre
};

// Cuts `path` so that folder + stem + extension gives it back unchanged: "/data/Harmvst.sqlite"
// becomes "/data/", "Harmvst" and ".sqlite". The folder keeps its slash and is empty for a bare
// name.
void SplitName(const std::string& path, std::string& folder, std::string& stem,
               std::string& extension) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot that opens the name belongs to the stem: ".history" has no extension.
  stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

}  // namespace

void SetFileSystemTypeProbe(FileSystemTypeProbe p) {
  probe = p != nullptr ? p : StatfsType;
}

bool OnNetworkShare(const std::string& folder) {
  long type = 0;
  // A folder whose file system cannot be told counts as local.
  if (!probe(folder, type)) return false;
  // A signed `long` can carry a type such as 0xFF534D42 sign-extended; keeping the low 32 bits
  // lets it match the table.
  const auto t = static_cast<unsigned long>(type) & 0xFFFFFFFFUL;
  return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), t) !=
         std::end(kNetworkTypes);
}

std::string MachineFileName() {
  // The zeroed last byte is not offered to gethostname, so even a cut name ends in a null.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "machine";
  std::string name;
  for (const char* c = host; *c != '\0'; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                       (*c >= '0' && *c <= '9') || *c == '-' || *c == '_' || *c == '.';
    name += plain ? *c : '_';
  }
  return name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string MachineHistoryFile(const std::string& path) {
  std::string folder, stem, extension;
  SplitName(path, folder, stem, extension);
  return folder + stem + "-" + MachineFileName() + extension;
}

std::vector<std::string> OtherMachineHistoryFiles(const std::string& path, const std::string& own) {
  std::string folder, stem, extension;
  SplitName(path, folder, stem, extension);
  std::vector<std::string> out;
  // Only opendir gets the "."; `whole` is built without it, so that it compares equal to an `own`
  // made by MachineHistoryFile.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return out;
  const std::string prefix = stem + "-";
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string whole = folder + name;
    if (whole == own) continue;
    const bool shared = name == stem + extension;
    // The size test demands at least one character for the host and keeps the offset below from
    // wrapping: with "Harmvst-" and ".sqlite" a name needs 16 characters. "Harmvst-lab.sqlite-wal"
    // fails on its ending.
    const bool machine =
        name.size() > prefix.size() + extension.size() &&
        name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    if (shared || machine) out.push_back(whole);
  }
  closedir(dir);
  // readdir promises no order; sorting gives callers a repeatable one.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace hv::pc
