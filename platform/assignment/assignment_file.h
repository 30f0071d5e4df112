// Reading an assignment file: TOML, as a teacher writes it in a text editor.
//
//   title = "First year: intervals and triads"
//
//   [[part]]
//   activity = "Melodic Intervals"   # as the Activity menu shows it
//   level = 1                        # 1..4, or "auto" (the default)
//   skills = ["major third up"]      # optional: the default is every skill of the level
//   problems = 10                    # 1..100 (default 10)
//   mode = "practice"                # or "test" (default practice)
//   pass_mark = 80                   # a test's pass mark in percent (a test needs one)
//   name = "Intervals warm-up"       # optional: what the status line calls the part
//
// A mistake gives one line, "FILE:LINE: what is wrong", and no assignment.
#pragma once

#include <string>
#include <string_view>

#include "platform/assignment/assignment_record.h"

namespace hv::pc {

// The largest assignment file read (no teacher writes more by hand).
constexpr size_t ASSIGNMENT_FILE_LIMIT = 256 * 1024;
// The longest part name and title kept.
constexpr size_t ASSIGNMENT_NAME_LIMIT = 60;

// Reads the text of an assignment file named `file` (for the messages). False with `error` set
// to one line naming the file, the line and what is wrong.
bool ParseAssignment(std::string_view text, const std::string& file, AssignmentRecord& out,
                     std::string& error);
// Reads the file at `path` and parses it.
bool ReadAssignmentFile(const std::string& path, AssignmentRecord& out, std::string& error);

}  // namespace hv::pc
