// What the machine offers the program that the DOS PC did not have: the kind of start, the
// practice choice kept per student between runs, the progress report opened in the desktop's
// browser, and the host's problems told in the window.
#pragma once

#include <string>
#include <vector>

namespace hv::pc {

// Started from the desktop menu (--menu).
bool MenuStart();
// The program is shown in a window (not --headless).
bool WindowShown();
// Changes the practice option of the run (PracticeOption: 0 none, 1..4, -1 adaptive).
void SetPracticeOption(int option);
// The practice choice kept for `student` ("fixed", "1".."4", "auto"), or empty when none is.
std::string RememberedPracticeChoice(const std::string& student);
// Keeps the choice for `student` for the next start. False when it could not be kept.
bool RememberPracticeChoice(const std::string& student, const std::string& choice);
// Writes the progress report of the answer history into the program's current folder (the data
// folder). `path` gets the file's full name; false with `error` when it cannot be written.
bool WriteProgressReportFile(const std::string& studentFile, std::string& path, std::string& error);
// Opens a file in the desktop's opener; false with `error` when none works.
bool OpenWithDesktop(const std::string& path, std::string& error);
// Today's date, "YYYY-MM-DD" in UTC, as the history stamps answers (under a script
// 2000-01-01 plus program time).
std::string TodayUtc();
// The problems the host met (no sound device, a history that cannot be written, a data folder
// that cannot be used), one line each, not yet shown in the window; taking them clears them.
std::vector<std::string> TakeHostNotices();

}  // namespace hv::pc
