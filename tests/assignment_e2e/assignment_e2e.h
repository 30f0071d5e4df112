// Runs of the real program on an assignment: the folder with its setup, student and assignment
// files, a student answering the Triads boxes, the questions read back from the MIDI log and the
// right boxes they call for, and the history's rows of an assignment.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "history/sqlite_file.h"
#include "history_e2e/history_e2e.h"

namespace hv::test::assignment {

constexpr int kTriads = 7;
inline constexpr const char* kStudentFile = "Tess.Dat";
inline constexpr const char* kStudentName = "Tess Example";

// A folder with the setup file, Tess Example's student file and the assignment `text` as a.hva.
inline std::string MakeDir(const std::string& name, const std::string& text) {
  const std::string dir = history::MakeRunDir("assignment_" + name);
  WriteFileText(dir + "/a.hva", text);
  return dir;
}

inline RunResult Run(const std::string& dir, const Script& script,
                     const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--midi-log=midi.log", "--assignment=a.hva", "/NORAND"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(kStudentFile);
  return RunHarmovista(args, script.Text(), dir);
}

// A Triads test of `problems` at level 1 with pass mark `passMark`.
inline std::string TriadsTest(int problems, int passMark) {
  return "title = \"Triads check\"\n\n[[part]]\nname = \"Triads test\"\nactivity = \"Triads\"\n"
         "level = 1\nproblems = " +
         std::to_string(problems) + "\nmode = \"test\"\npass_mark = " + std::to_string(passMark) +
         "\n";
}

// The box of a triad heard as `sounding` ("[47,50,54]"), by its intervals above the lowest
// note: 1 major (4, 7), 2 minor (3, 7), 3 diminished (3, 6), 4 augmented (4, 8); 0 for none.
inline int TriadBox(const std::string& sounding) {
  std::vector<int> notes;
  std::istringstream in(sounding.substr(1));
  for (int n = 0; in >> n;) {
    notes.push_back(n);
    in.ignore(1);
  }
  if (notes.size() != 3) return 0;
  std::sort(notes.begin(), notes.end());
  const int third = notes[1] - notes[0], fifth = notes[2] - notes[0];
  if (third == 4 && fifth == 7) return 1;
  if (third == 3 && fifth == 7) return 2;
  if (third == 3 && fifth == 6) return 3;
  if (third == 4 && fifth == 8) return 4;
  return 0;
}

// The right boxes of the questions heard in the run in `dir`, one per sounding.
inline std::vector<int> HeardTriads(const std::string& dir) {
  std::vector<int> boxes;
  for (const std::string& s : history::LogSoundings(dir + "/midi.log"))
    boxes.push_back(TriadBox(s));
  return boxes;
}

// A box that is not `right`.
inline int WrongBox(int right) {
  return right == 1 ? 2 : 1;
}

// Opens the Activity menu, which opens on the assignment's next part, and launches it.
inline Script& LaunchNextPart(Script& script) {
  return script.Key("ALT-A").Key("ENTER").Settle(60);
}

// Answers one Triads problem of a test with box `box` (nothing follows but the next question).
inline Script& Answer(Script& script, int box) {
  return script.Key(std::to_string(box)).Settle(60);
}

// The history's rows as text, columns `columns`, oldest first.
inline std::vector<std::vector<std::string>> Rows(const std::string& dir,
                                                  const std::string& columns,
                                                  const std::string& where = "1") {
  auto db = OpenSqlite(dir + "/Harmvst.sqlite");
  return QueryRows(db.get(), "SELECT " + columns + " FROM answers WHERE " + where + " ORDER BY id");
}

}  // namespace hv::test::assignment
