// Helpers of the end-to-end scripts: a setup file that skips the first-run screens, script
// building with device points taken from virtual ones, and picture checks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_machine.h"
#include "reference_picture.h"
#include "screen/graphics_setup.h"
#include "setup/data_files.h"
#include "setup_file.h"
#include "state/setup_record.h"

namespace hv::test {

// A fresh working folder holding a setup file, so that the program comes straight to the main
// screen.
inline std::string PreparedDir(const std::string& name) {
  const std::string dir = MakeTempDir("hv_e2e_" + name);
  WriteSetupFile(dir);
  return dir;
}

// The device size of each adapter's graphics mode.
struct Screen {
  int width;
  int height;
  double ScaleX() const { return (width - 1) / 640.0; }
  double ScaleY() const { return (height - 1) / 350.0; }
  // The first device column and row that the program takes back to virtual v.
  int X(double v) const {
    for (int d = 0; d < width; ++d) {
      if (std::trunc(d / ScaleX()) >= v) return d;
    }
    return width - 1;
  }
  int Y(double v) const {
    for (int d = 0; d < height; ++d) {
      if (std::trunc(d / ScaleY()) >= v) return d;
    }
    return height - 1;
  }
  int DevX(double v) const { return static_cast<int>(std::trunc(v * ScaleX())); }
  int DevY(double v) const { return static_cast<int>(std::trunc(v * ScaleY())); }
};
constexpr Screen kVgaScreen{640, 480};
constexpr Screen kEgaScreen{640, 350};
constexpr Screen kCgaScreen{640, 200};
constexpr Screen kHercScreen{720, 348};

// Script text built line by line.
class Script {
 public:
  explicit Script(const Screen& screen) : screen_(screen) {}
  // Program time passes only while the program waits for input; each of these short waits is
  // passed at one such point, so a run of them lets a screen open and settle.
  Script& Settle(int waits = 8) {
    for (int i = 0; i < waits; ++i) Line("wait 50");
    return *this;
  }
  // The start: a key that skips the title screen (the main screen ignores it), then time for
  // the program to come to its main screen.
  Script& Start() { return Line("key SPACE").Settle(40); }
  Script& Key(const std::string& name) { return Line("key " + name).Settle(); }
  Script& Click(double vx, double vy) {
    return Line("click " + std::to_string(screen_.X(vx)) + " " + std::to_string(screen_.Y(vy)))
        .Settle();
  }
  Script& RClick(double vx, double vy) {
    return Line("rclick " + std::to_string(screen_.X(vx)) + " " + std::to_string(screen_.Y(vy)))
        .Settle();
  }
  Script& Shot(const std::string& name) { return Line("screenshot " + name).Settle(); }
  Script& Text(const std::string& name) { return Line("text " + name).Settle(); }
  // File > Quit (with no progress the program ends at once). The waits after it carry the
  // program through the release of the MIDI interface before the script ends.
  Script& Quit() { return Key("ALT-F").Key("UP").Key("ENTER").Settle(40); }
  // File > Quit with progress: "Discard your work?" answered Yes.
  Script& QuitDiscarding() { return Key("ALT-F").Key("UP").Key("ENTER").Key("Y").Settle(40); }
  Script& Line(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  Screen screen_;
  std::string text_;
};

// Virtual y in the middle of the hit band of staff row `position` (10..32, and 33: the row
// below the lower staff that only Melodic Dictation takes).
inline double RowY(int position) {
  static const double kRowY[] = {95,  100, 105, 110, 114, 118, 123, 127, 132, 136, 141, 148,
                                 165, 170, 175, 180, 184, 188, 193, 197, 202, 206, 212, 220};
  if (position < 10 || position > 33) {
    ADD_FAILURE() << "no staff row " << position;
    return 0;
  }
  return kRowY[position - 10];
}

// A student file with these tallies (index 0 is activity 1) and name.
inline void WriteStudentFile(const std::string& path, const std::string& name,
                             const std::vector<std::pair<int, ActivityTally>>& tallies) {
  StudentImage image;
  image.setup = SetUpInstruments();
  image.name = name;
  for (const auto& [activity, tally] : tallies) image.tallies[activity - 1] = tally;
  WriteBytes(path, EncodeStudentFile(image));
}

// Removes a test's working folder when the test passed (a failed test leaves it to look at).
// File > Save over the student's file (its name accepted with Enter, "Replace it?" with Yes).
inline Script& SaveStudent(Script& script) {
  return script.Key("ALT-F").Click(20, 63).Key("ENTER").Key("Y").Settle(20);
}

// File > Quit by a click on its item; with progress "Discard your work?" is answered `answer`.
inline Script& QuitByClick(Script& script, const char* answer = nullptr) {
  script.Key("ALT-F").Click(20, 95);
  if (answer != nullptr) script.Key(answer);
  return script.Settle(40);
}

// File > Save, then File > Quit with "Discard your work?" answered Yes.
inline Script& SaveAndQuit(Script& script) {
  SaveStudent(script);
  return QuitByClick(script, "Y");
}

inline void RemoveWhenPassed(const std::string& dir) {
  if (!::testing::Test::HasFailure() && !KeepTestFiles()) std::filesystem::remove_all(dir);
}

inline int CountRgb(const PngImage& image, int x1, int y1, int x2, int y2, uint32_t rgb) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (image.At(x, y) == rgb) ++n;
    }
  }
  return n;
}

inline int CountNotBlack(const PngImage& image, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (image.At(x, y) != 0) ++n;
    }
  }
  return n;
}

// Compares a screenshot with its reference in tests/data/e2e/ (see ExpectSameAsReference).
inline void ExpectMatchesReference(const std::string& shot, const std::string& referenceName) {
  ExpectSameAsReference(shot, std::string(HV_TEST_DATA) + "/e2e/" + referenceName + ".png");
}

}  // namespace hv::test
