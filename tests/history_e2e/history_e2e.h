// Sessions of the real program with an answer history: the run folder with its setup and
// student files, the history's rows read back with SQLite, and the soundings of the MIDI log.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "answer_boxes_e2e/answer_boxes_e2e.h"
#include "history/sqlite_file.h"

namespace hv::test::history {

constexpr int kTriads = 7;
constexpr int kHiLo = 1;

// A folder with a setup file and Tess Example's student file "Tess.Dat".
inline std::string MakeRunDir(const std::string& name) {
  const std::string dir = MakeTempDir("hv_history_" + name);
  WriteBytes(dir + "/Harmvst.Dat", EncodeSetupFile(SetUpInstruments()));
  StudentImage image;
  image.setup = SetUpInstruments();
  image.name = "Tess Example";
  WriteBytes(dir + "/Tess.Dat", EncodeStudentFile(image));
  return dir;
}

// Runs `script` in `dir` with the MIDI log and the default history file there.
inline RunResult RunSession(const std::string& dir, const Script& script,
                            const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = options;
  args.push_back("--midi-log=midi.log");
  args.push_back("Tess.Dat");
  return RunHarmovista(args, script.Text(), dir);
}

struct Row {
  std::map<std::string, std::string> field;
  const std::string& operator[](const std::string& name) const { return field.at(name); }
};

inline std::vector<Row> ReadRows(const std::string& dbPath) {
  auto db = OpenSqlite(dbPath);
  std::vector<Row> rows;
  const char* names[] = {"id",      "at",      "student",   "student_file", "activity", "mode",
                         "level",   "problem", "item",      "question",     "expected", "given",
                         "correct", "replays", "answer_ms", "skill"};
  for (const auto& values : QueryRows(
           db.get(),
           "SELECT id, at, student, student_file, activity, mode, level, problem, item, question,"
           " expected, given, correct, replays, answer_ms, skill FROM answers ORDER BY id")) {
    Row row;
    for (size_t k = 0; k < values.size(); ++k) row.field[names[k]] = values[k];
    rows.push_back(row);
  }
  return rows;
}

// The note-ons of the log after the title music, grouped into soundings: notes struck at the
// same millisecond, as "[64,67,71]".
inline std::vector<std::string> LogSoundings(const std::string& logPath) {
  const std::vector<MidiLine> log = ReadMidiLog(logPath);
  std::vector<std::string> soundings;
  long lastMs = -1;
  for (const NoteEvent& e : NoteEvents(log, AfterTitleMusic(log))) {
    if (!e.on) continue;
    if (e.ms != lastMs || soundings.empty()) {
      soundings.push_back("[" + std::to_string(e.note) + "]");
    } else {
      soundings.back().insert(soundings.back().size() - 1, "," + std::to_string(e.note));
    }
    lastMs = e.ms;
  }
  return soundings;
}

// The soundings of a question's JSON ("[[65],[75]]" gives "[65]" and "[75]").
inline std::vector<std::string> QuestionSoundings(const std::string& json) {
  std::vector<std::string> out;
  size_t at = 1;
  while ((at = json.find('[', at)) != std::string::npos) {
    const size_t end = json.find(']', at);
    out.push_back(json.substr(at, end - at + 1));
    at = end + 1;
  }
  return out;
}

// Triads right, Triads heard twice and answered wrong, Hi-Lo answered from the MIDI keyboard;
// then saved: the session the history's end-to-end tests record, to a file and to a server.
inline Script FixedSession() {
  Script s(kVgaScreen);
  s.Start();
  Launch(s, kTriads).Settle(40);
  s.Key("2").Settle(60);
  Launch(s, kTriads).Settle(40);
  s.Key("R").Settle(40);
  s.Key("1").Settle(140).Key("SPACE").Settle(20);
  Launch(s, kHiLo).Settle(40);
  s.Line("midi 90 48 40").Settle(4).Line("midi 90 48 00").Settle(4);
  s.Key("K").Settle(80);
  SaveStudent(s);
  QuitByClick(s, "Y");
  return s;
}

}  // namespace hv::test::history
