// The file-error message, the Yes/No box, the prompt box and its text field, and the text-mode
// frame and line editor.
#include "screen/message_boxes.h"

#include <algorithm>
#include <cctype>

#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/input.h"
#include "screen/main_screen.h"
#include "screen/wait.h"
#include "state/setup_record.h"
#include "state/state.h"

namespace hv {
namespace {

// Shows messages and takes answers or typed text, on the graphics screen and on the text screens.
// The graphics boxes follow one path: set the frame colour, let OpenPulldownArea save and clear
// the screen under the box, draw the texts, show the mouse, wait, and restore. A typed prompt
// splits that path, with PromptBox opening the box, EditTextField running inside it and PromptBox
// closing it, as StudentNamePrompt does. Opening an area leaves the mouse hidden, so each box
// shows it again before waiting. The text-mode functions work in character cells counted from 1.
constexpr size_t kFieldCapacity = 64;

pc::Graphics& G() {
  return pc::Gfx();
}

bool TwoColourClass() {
  return DisplayClassOf(graphDriver) == DisplayClass::TwoColour;
}

// With bottom justification, the y given to OutTextAt is the lower edge of the characters.
void MenuTextStyle() {
  G().SetTextStyle(pc::TextFont::Default, 0, 1);
  G().SetTextJustify(pc::kLeftText, pc::kBottomText);
}

void OutTextAt(double x, double y, const std::string& text) {
  G().OutTextXY(ToDevX(x), ToDevY(y), text);
}

// The prompt box's save area; only one prompt is open at a time.
PulldownArea promptArea;

}  // namespace

// The text form speaks of keys alone because that wait reads no mouse. An unknown code gives an
// empty text, and ShowFileError still waits after it.
const char* FileErrorText(int code, bool textForm) {
  switch (code) {
    case kFileNotFound:
      return textForm ? "File Not Found.  Press any key."
                      : "File Not Found.  Click or Press a key.";
    case kDiskFull:
      return textForm ? "Disk Full, or Not Ready.  Press any key."
                      : "Disk Full, or Not Ready.  Click or Press a key.";
    case kNotValidSetupFile:
      return textForm ? "Not a valid Setup File.  Press any key."
                      : "Not a valid Setup File.  Click or Press a key.";
    case kNotValidStudentFile:
      return textForm ? "Not a valid Student File.  Press any key."
                      : "Not a valid Student File.  Click or Press a key.";
    default:
      return "";
  }
}

void ShowFileError(int code) {
  if (startingUp) {
    pc::TextScreen& t = pc::Text();
    t.TextColor(setup.ColorSlot(17));
    t.WriteLn(FileErrorText(code, true));
    // differs: close-skips-title
    // Any key ends the message; so does a request to close the window (asked about later).
    while (!pc::KeyPressed()) {
      if (pc::QuitRequested()) return;
    }
    // An extended key arrives as 0 and then its scan code; the second byte must be taken here or
    // it would answer the next question.
    if (pc::ReadKey() == 0) pc::ReadKey();
    return;
  }
  G().SetColor(DrawColor[10]);
  MenuTextStyle();
  MouseHide();
  // Written straight onto the screen, with no save area under it as the boxes have.
  OutTextAt(10, 240, FileErrorText(code, false));
  MouseShow();
  WaitForClickOrKey();
}

void ShowNoticeBox(const std::string& text) {
  pc::Graphics& g = G();
  // OpenPulldownArea draws the frame in the current colour, so this has to be set first.
  g.SetColor(DrawColor[5]);
  MenuTextStyle();
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(220) - 1, ToDevY(175) - 1, ToDevX(420) + 1, ToDevY(225) + 1);
  g.SetColor(DrawColor[10]);
  // Centred in the box, 8 units a character.
  OutTextAt(320 - 4.0 * static_cast<double>(text.size()), 195, text);
  // The line above starts 4 units left of centre per character: 20 characters start at 240. At 640
  // pixels across the box is 200 wide and holds 25 characters; a longer text would cross its
  // frame.
  OutTextAt(236, 215, "Click or Press a key.");
  MouseShow();
  WaitForClickOrKey();
  // The area is local, so the saved image must be put back before the function returns.
  RestorePulldownArea(area);
}

namespace {

// The Yes/No box with its question at virtual x `textX`, y 190. With `closeSaysNo` a request
// to close the window answers No (it stays pending for the main loop to ask about).
bool YesNoBox(const std::string& question, double textX, bool closeSaysNo) {
  pc::Graphics& g = G();
  g.SetColor(DrawColor[5]);
  MenuTextStyle();
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(220) - 1, ToDevY(175) - 1, ToDevX(420) + 1, ToDevY(225) + 1);
  g.Rectangle(ToDevX(240), ToDevY(195), ToDevX(310), ToDevY(220));
  g.Rectangle(ToDevX(330), ToDevY(195), ToDevX(400), ToDevY(220));
  g.SetColor(DrawColor[10]);
  OutTextAt(textX, 190, question);
  OutTextAt(262, 215, "Yes");
  OutTextAt(357, 215, "No");
  MouseShow();

  char answer = '*';
  while (answer != 'Y' && answer != 'N') {
    if (pc::KeyPressed()) {
      const uint8_t key = pc::ReadKey();
      if (key == 0) {
        pc::ReadKey();  // extended keys answer nothing
        continue;
      }
      answer = static_cast<char>(std::toupper(key));
      if (key == kKeyEsc) answer = 'N';
      continue;
    }
    const ButtonPresses left = MouseButtonPresses(kLeftButton);
    if (left.pressCount > 0) {
      const int vx = ToVirtX(left.pressX);
      const int vy = ToVirtY(left.pressY);
      if (vy >= 195 && vy <= 220) {
        if (vx >= 240 && vx <= 310) answer = 'Y';
        if (vx >= 330 && vx <= 400) answer = 'N';
      }
      continue;
    }
    if (MouseButtonPresses(kRightButton).pressCount > 0) answer = 'N';
    if (closeSaysNo && pc::QuitRequested()) answer = 'N';
  }
  RestorePulldownArea(area);
  return answer == 'Y';
}

}  // namespace

bool ConfirmYesNo(int kind) {
  if (kind == kConfirmReplace) return YesNoBox("File Exists. Replace it?", 226, false);
  return YesNoBox("Discard your work?", 249, false);
}

bool AskYesNo(const std::string& question) {
  return YesNoBox(question, 320 - 4.0 * static_cast<double>(question.size()), true);
}

void ShowLinesBox(const std::vector<std::string>& lines) {
  pc::Graphics& g = G();
  constexpr char kFooter[] = "Click or Press a key.";
  size_t widest = sizeof kFooter - 1;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  // 8 units a character, 16 of margin each side, never past the screen's edges.
  const double half = std::min(316.0, 4.0 * static_cast<double>(widest) + 16);
  const double top = 175;
  const double bottom = top + 20 + 15 * static_cast<double>(lines.size());
  g.SetColor(DrawColor[5]);
  MenuTextStyle();
  PulldownArea area;
  OpenPulldownArea(area, ToDevX(320 - half) - 1, ToDevY(top) - 1, ToDevX(320 + half) + 1,
                   ToDevY(bottom) + 1);
  g.SetColor(DrawColor[10]);
  double y = top + 20;
  for (const std::string& line : lines) {
    OutTextAt(320 - 4.0 * static_cast<double>(line.size()), y, line);
    y += 15;
  }
  OutTextAt(320 - 4.0 * static_cast<double>(sizeof kFooter - 1), bottom - 5, kFooter);
  MouseShow();
  WaitForClickOrKey();
  RestorePulldownArea(area);
}

void PromptBox(bool open) {
  if (open) {
    G().SetColor(DrawColor[5]);
    // The area is shared, so opening again before closing would replace the saved screen with a
    // picture of the box itself.
    OpenPulldownArea(promptArea, ToDevX(100), ToDevY(138), ToDevX(540), ToDevY(168));
    MouseShow();
    G().SetColor(DrawColor[5]);
    MenuTextStyle();
  } else {
    RestorePulldownArea(promptArea);
  }
}

// Edits text in place at its end; there is no cursor movement inside it. The prompt box should be
// open, since the field's width is measured to the box's right edge.
void EditTextField(int x, int y, std::string& text, bool& cancelled) {
  pc::Graphics& g = G();
  const std::string backup = text;
  const int left = RoundDevX(x);
  const int dy = RoundDevY(y);
  // differs: long-name-scrolls
  // The field shows as many characters as fit before the prompt box's right frame, with the
  // cursor after them; a longer text scrolls so that its end stays in view.
  const int cells = std::max(2, (ToDevX(540) - 1 - left) / 8);
  // One cell is kept for the cursor. Where device x equals virtual x, a field at 220 has 319 / 8 =
  // 39 cells and shows 38 characters, so a text of 64 starts at index 26.
  const size_t shown = static_cast<size_t>(cells - 1);
  int ink = DrawColor[6];
  // Erasing means drawing the same character again in colour 0, so it must be given exactly what
  // stands on the screen.
  const int erase = 0;
  const bool twoColour = TwoColourClass();
  if (twoColour) {
    ink = 15;
    g.SetBkColor(0);
  }
  MenuTextStyle();
  auto draw = [&](int colour, int at, char ch) {
    g.SetColor(colour);
    MouseHide();
    g.OutTextXY(at, dy, std::string(1, ch));
    MouseShow();
  };
  auto firstFor = [&](size_t size) { return size > shown ? size - shown : 0; };
  size_t first = firstFor(text.size());
  // Reads the current text and first, which must still match the screen when it is used for
  // erasing.
  auto drawField = [&](int colour) {
    for (size_t i = first; i < text.size(); ++i)
      draw(colour, left + 8 * static_cast<int>(i - first), text[i]);
    draw(colour, left + 8 * static_cast<int>(text.size() - first), '_');
  };
  // Changes the text; redraws the whole field when the change scrolls it.
  auto change = [&](auto edit) {
    // The edit is tried on a copy, because the old field has to be erased before text and first
    // change. On false nothing was changed, and the caller draws the one cell and edits text
    // itself.
    std::string after = text;
    edit(after);
    const size_t afterFirst = firstFor(after.size());
    if (afterFirst == first) return false;
    drawField(erase);
    text = after;
    first = afterFirst;
    drawField(ink);
    return true;
  };
  drawField(ink);
  int dx = left + 8 * static_cast<int>(text.size() - first);

  MouseFlush();
  bool escaped = false;
  for (;;) {
    uint8_t key = 0;
    if (pc::KeyPressed()) {
      key = pc::ReadKey();
      if (key == 0) {
        pc::ReadKey();  // the field has no cursor movement: extended keys do nothing
        continue;
      }
    } else if (MouseButtonPresses(kLeftButton).pressCount > 0) {
      // A left click anywhere ends the field like Enter, and a right click cancels it.
      key = kKeyEnter;
    } else if (MouseButtonPresses(kRightButton).pressCount > 0) {
      key = kKeyEsc;
    } else if (pc::QuitRequested()) {
      // differs: close-from-pulldowns
      key = kKeyEsc;  // the window is to close: the field is cancelled, nothing is written
    } else {
      continue;
    }
    if (key == kKeyEnter) break;
    if (key == kKeyEsc) {
      escaped = true;
      break;
    }
    if (key == kKeyBackspace) {
      if (text.empty()) continue;
      if (!change([](std::string& t) { t.pop_back(); })) {
        draw(erase, dx, '_');
        dx -= 8;
        // Needs the last character to erase it, so text is shortened after the drawing.
        draw(erase, dx, text.back());
        draw(ink, dx, '_');
        text.pop_back();
      }
      // After a scroll dx is out of date; without one this gives the value it already has.
      dx = left + 8 * static_cast<int>(text.size() - first);
      continue;
    }
    // differs: text-field-filters
    // Control characters are not part of a name; the field holds at most 64 characters.
    if (key < 32 || text.size() >= kFieldCapacity) continue;
    const char ch = static_cast<char>(key);
    // While the field is not full, the new character replaces the cursor in its cell and the
    // cursor moves 8 pixels on. With 38 shown, the 39th character moves first from 0 to 1 and the
    // whole field is redrawn.
    if (!change([ch](std::string& t) { t.push_back(ch); })) {
      draw(erase, dx, '_');
      draw(ink, dx, ch);
      dx += 8;
      draw(ink, dx, '_');
      text.push_back(ch);
    }
    dx = left + 8 * static_cast<int>(text.size() - first);
  }
  if (twoColour) g.SetBkColor(DrawColor[9]);
  if (escaped) {
    // Brings back the text as it was on entry, so a caller can use it without looking at
    // cancelled.
    text = backup;
    cancelled = true;
  } else {
    cancelled = false;
  }
}

void StudentNamePrompt(std::string& name) {
  PromptBox(true);
  MouseHide();
  OutTextAt(108, 160, "Student Name:");
  MouseShow();
  bool cancelled = false;
  // The label's 13 characters take 104 pixels from 108, which at 640 across leaves one blank
  // before 220. The flag is not needed afterwards, since a cancel restores name.
  EditTextField(220, 160, name, cancelled);
  PromptBox(false);
}

void DrawTextFrame(int left, int top, int right, int bottom, int foreground, int background) {
  pc::TextScreen& t = pc::Text();
  MouseHide();
  t.TextColor(foreground);
  t.TextBackground(background);
  t.Window(left, top, right, bottom);
  t.ClrScr();
  // GotoXY counts from the window's corner, so the full window must be back before the frame is
  // placed in screen cells.
  t.Window(1, 1, pc::TextScreen::kCols, pc::TextScreen::kRows);
  auto put = [&](int column, int row, uint8_t ch) {
    t.GotoXY(column, row);
    t.Write(std::string(1, static_cast<char>(ch)));
  };
  put(left, top, 218);
  put(left, bottom, 192);
  put(right, top, 191);
  for (int column = left + 1; column < right; ++column) {
    put(column, top, 196);
    put(column, bottom, 196);
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(left, row, 179);
    put(right, row, 179);
  }
  // The lower right corner goes straight into the screen memory so that it cannot scroll.
  const uint16_t offset = static_cast<uint16_t>(((bottom - 1) * 80 + (right - 1)) * 2);
  // On an 80 x 25 screen the corner (80, 25) has offset (24 * 80 + 79) * 2 = 3998, the last cell;
  // writing there through the cursor would scroll the screen.
  pc::PokeByte(textSegment, offset, 217);
  pc::PokeByte(textSegment, static_cast<uint16_t>(offset + 1),
               static_cast<uint8_t>(foreground + 16 * background));
  MouseShow();
}

// The cursor must stand on the field's first cell. That field must end before the window's last
// column, because stepping back works within one row.
void EditTextLine(int length, std::string& buffer) {
  pc::TextScreen& t = pc::Text();
  // Earlier content is dropped. The result has exactly length characters, so a short entry comes
  // back padded with spaces.
  buffer.assign(static_cast<size_t>(length), ' ');
  // The position counted from 1, kept in step with the screen cursor; the character under the
  // cursor is buffer[p - 1].
  int p = 1;
  auto left = [&] { t.GotoXY(t.WhereX() - 1, t.WhereY()); };
  for (;;) {
    // differs: close-ends-edits
    // A request to close the window ends the edit as Enter does (the main loop asks later).
    while (!pc::KeyPressed()) {
      if (pc::QuitRequested()) return;
    }
    const uint8_t key = pc::ReadKey();
    if (key == kKeyEnter) break;
    if (key == 0) {
      const uint8_t scanCode = pc::ReadKey();
      if (scanCode == pc::scan::kLeft) {
        if (p > 1) {
          left();
          --p;
        }
      } else if (scanCode == pc::scan::kRight) {
        if (p < length) {
          t.GotoXY(t.WhereX() + 1, t.WhereY());
          ++p;
        }
      } else if (scanCode == pc::scan::kDel) {
        const int column = t.WhereX();
        // Closes the gap and blanks the last place: with length 5 and p = 2, "ABCDE" becomes "ACDE
        // ". The tail is then written again from p, and the cursor returns to its column.
        for (int i = p; i < length; ++i) buffer[i - 1] = buffer[i];
        buffer[length - 1] = ' ';
        t.Write(std::string_view(buffer).substr(static_cast<size_t>(p - 1)));
        t.GotoXY(column, t.WhereY());
      }
      continue;
    }
    if (key == kKeyBackspace) {
      if (p > 1) {
        // Backspace just steps left; the character stays until it is typed over.
        left();
        --p;
      }
      continue;
    }
    // differs: text-field-filters
    // Bell and line feed would move the cursor instead of showing a character.
    if (key == 7 || key == 10) continue;
    buffer[p - 1] = static_cast<char>(key);
    t.Write(std::string(1, static_cast<char>(key)));
    ++p;
    // After the last place the cursor goes back onto it, so further typing replaces the last
    // character: with length 8, p becomes 9 and returns to 8.
    if (p > length) {
      left();
      p = length;
    }
  }
}

}  // namespace hv
