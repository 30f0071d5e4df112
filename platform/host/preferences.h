// The student's practice choice, kept between runs in $XDG_CONFIG_HOME/harmovista/practice.conf
// (~/.config without XDG_CONFIG_HOME): one line per student, the choice, a tab, the student's
// name as on the status line. Neither the setup file nor the student files hold it.
#pragma once

#include <string>

namespace hv::pc {

// The file the choices are kept in (empty when neither XDG_CONFIG_HOME nor HOME is set).
std::string PreferencesPath();
// The choice kept for `student` in the file at `path`, or empty when there is none.
std::string LoadPracticeChoice(const std::string& path, const std::string& student);
// Keeps `choice` for `student`, the other students' lines as they were. The file is written
// beside the old one and renamed over it, so a failed save leaves the old file whole. False
// when it could not be saved, or when the name or choice holds a tab or a line break.
bool SavePracticeChoice(const std::string& path, const std::string& student,
                        const std::string& choice);

}  // namespace hv::pc
