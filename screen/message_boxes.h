// Small modal pieces shared by the File and Setup menus, the file readers and writers and the
// setup screens: the file-error message, the Yes/No confirmation box, the one-line prompt box
// with its text field, and, for the text screens, the framed window and the line editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

// FileErrorCode
enum FileErrorCode : int {
  kFileNotFound = 1,
  kDiskFull = 2,
  kNotValidSetupFile = 3,
  kNotValidStudentFile = 4,
};

// ConfirmKind
enum ConfirmKind : int { kConfirmReplace = 1, kConfirmDiscard = 2 };

// The texts of a file error: the text-screen form (during start-up) and the graphics form.
const char* FileErrorText(int code, bool textForm);

// Reports a file error: on the text screen while starting up (waits for a key), else on the
// graphics screen at (10, 240) (waits for a click or a key; the text stays until a redraw).
void ShowFileError(int code);

// A notice in a box at the middle of the graphics screen (the Yes/No box's place): one line of
// text (up to 24 characters) over "Click or Press a key."; waits for a click or a key, then puts
// the screen back. Leaves commandCode 6 when the wait gave aBort.
void ShowNoticeBox(const std::string& text);

// The Yes/No box. True = Yes.
bool ConfirmYesNo(int kind);
// The Yes/No box with a question of its own (up to 24 characters). True = Yes; a request to
// close the window answers No.
bool AskYesNo(const std::string& question);
// A notice of several lines, each centred, over "Click or Press a key." in a box as wide as
// its longest line; waits for a click or a key, then puts the screen back. Leaves commandCode 6
// when the wait gave aBort.
void ShowLinesBox(const std::vector<std::string>& lines);

// Opens (saves the screen under the box and draws it) or closes (puts the screen back) the
// prompt box at (100, 138)-(540, 168).
void PromptBox(bool open);

// A one-line graphics text field at virtual (x, y), editing `text` in place (at most 64
// characters). Esc or a right click restores the old text and sets `cancelled`.
void EditTextField(int x, int y, std::string& text, bool& cancelled);

// "Student Name:" prompt. A cancel leaves the old name.
void StudentNamePrompt(std::string& name);

// A text-screen window with a single-line frame (1-based columns and rows).
void DrawTextFrame(int left, int top, int right, int bottom, int foreground, int background);

// The text-screen line editor of a 16-character buffer at the text cursor. The buffer is
// blanked first; Enter ends the edit, and so does a request to close the window.
void EditTextLine(int length, std::string& buffer);

}  // namespace hv
