// A message of several lines in a box at the middle of the graphics screen, for what the DOS
// program never had to say there: a problem of the machine (no sound device, a history that
// cannot be written, a data folder that cannot be used), or where a file was put.
#pragma once

#include <string>
#include <vector>

namespace hv {

// The lines (each broken at spaces to fit the screen) over "Click or Press a key."; waits for a
// click or a key, then puts the screen back. Leaves commandCode 6 when the wait gave aBort.
void ShowMessageLines(const std::vector<std::string>& lines);

// A short line below the staves on the right, where no activity draws (at most 38
// characters): the words after a judgement, a save's confirmation. It stays until the staves
// are drawn again or the next line replaces it.
void SayBelowStaves(const std::string& words);
void ClearBelowStaves();

// The host's problems not yet told (no sound device, a history that cannot be written, a data
// folder that cannot be used), in one message box, in a window start or a practice start.
void ShowHostNotices();

// Breaks `text` at spaces into lines of at most `width` characters (a longer word is cut).
std::vector<std::string> BreakIntoLines(const std::string& text, size_t width);

}  // namespace hv
