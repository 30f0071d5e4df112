// The practice choice of each student between runs.
#include "platform/host/preferences.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace hv::pc {
namespace {

// Keeps a small text file of choices by reading it whole and, on a save, writing it whole again.
// ReadEntries turns the lines into entries in file order, and both the load and the save search
// them by student name; nothing is held in memory between calls. A save goes through a second
// file, which takes the old one's place only once it is completely written.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool Storable(const std::string& text) {
  return text.find_first_of("\t\r\n") == std::string::npos;
}

struct Entry {
  std::string choice;
  std::string student;
};

std::vector<Entry> ReadEntries(const std::string& path) {
  std::vector<Entry> entries;
  // A file that is not there gives no entries, so a first save starts from an empty list.
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return entries;
}

}  // namespace

std::string PreferencesPath() {
  // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
  std::string base = Environment("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = Environment("HOME");
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/harmovista/practice.conf";
}

std::string LoadPracticeChoice(const std::string& path, const std::string& student) {
  if (path.empty()) return {};
  std::string found;
  for (const Entry& entry : ReadEntries(path)) {
    // A later line for the same student wins, so the search runs on to the end.
    if (entry.student == student) found = entry.choice;
  }
  return found;
}

bool SavePracticeChoice(const std::string& path, const std::string& student,
                        const std::string& choice) {
  if (path.empty() || !Storable(student) || !Storable(choice) || choice.empty()) return false;
  std::vector<Entry> entries = ReadEntries(path);
  bool replaced = false;
  for (Entry& entry : entries) {
    if (entry.student != student) continue;
    entry.choice = choice;
    replaced = true;
  }
  if (!replaced) entries.push_back({choice, student});

  std::error_code ec;
  const std::filesystem::path file(path);
  // An error here is not looked at: without the folder the open below fails and the save returns
  // false.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "# Harmovista: each student's practice choice (fixed, 1..4, auto), a tab, the name\n";
    for (const Entry& entry : entries) out << entry.choice << '\t' << entry.student << '\n';
    // Flushing pushes the buffered text out, so a full disk shows in the stream's state before the
    // rename.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace hv::pc
