// Helpers of the end-to-end scripts of the File, Setup, Performance and Help menus: text-screen
// dumps read back by cell, clicks on text cells, and the files a run leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "setup/data_files.h"

namespace hv::test {

// A text dump (25 lines of 80 characters, UTF-8) as rows of code points.
inline std::vector<std::u32string> ReadTextDump(const std::string& path) {
  const std::string text = ReadFileText(path);
  std::vector<std::u32string> rows(1);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += 1 + extra;
    if (cp == U'\n') {
      rows.emplace_back();
    } else {
      rows.back().push_back(cp);
    }
  }
  return rows;
}

// `count` cells of a dump from (column, row), 1-based; characters outside ASCII read as '?'.
inline std::string Cells(const std::vector<std::u32string>& rows, int column, int row, int count) {
  std::string s;
  if (row < 1 || row > static_cast<int>(rows.size())) return s;
  const std::u32string& line = rows[static_cast<size_t>(row - 1)];
  for (int c = column; c < column + count; ++c) {
    if (c < 1 || c > static_cast<int>(line.size())) break;
    const char32_t cp = line[static_cast<size_t>(c - 1)];
    s.push_back(cp < 128 ? static_cast<char>(cp) : '?');
  }
  return s;
}

// Checks that `text` stands at (column, row) of the dump in `dumpPath`.
inline void ExpectTextAt(const std::string& dumpPath, int column, int row,
                         const std::string& text) {
  const auto rows = ReadTextDump(dumpPath);
  EXPECT_EQ(Cells(rows, column, row, static_cast<int>(text.size())), text)
      << dumpPath << " row " << row << " column " << column;
}

// A click on a text cell: the mouse reports 8 units per cell on the 640 by 200 text screen.
inline std::string TextClick(int column, int row, bool right = false) {
  return std::string(right ? "rclick " : "click ") + std::to_string((column - 1) * 8 + 4) + " " +
         std::to_string((row - 1) * 8 + 4);
}

inline std::vector<uint8_t> ReadBytesOf(const std::string& path) {
  const std::string text = ReadFileText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The student file at `path`, decoded; fails the test when it is missing or not valid.
inline StudentImage ReadStudentFile(const std::string& path) {
  StudentImage image;
  EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_TRUE(DecodeStudentFile(ReadBytesOf(path), image)) << path;
  return image;
}

inline SetupRecord ReadSetupFile(const std::string& path) {
  SetupRecord record;
  EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_TRUE(DecodeSetupFile(ReadBytesOf(path), record)) << path;
  return record;
}

// Removes a passed test's working folder, unless HV_KEEP_TEST_FILES is set (to look at the
// pictures).
inline void Done(const std::string& dir) {
  RemoveWhenPassed(dir);
}

// Script steps shared by the tests.
// File > item by a click on it (virtual x 20, the item's middle).
inline Script& FileItem(Script& s, int item) {
  static const double kItemY[] = {30, 47, 63, 78, 95};
  return s.Key("ALT-F").Click(20, kItemY[item - 59]);
}
// Backspaces over `count` characters of a text field, then types `text` and Enter.
inline Script& Retype(Script& s, int count, const std::string& text) {
  for (int i = 0; i < count; ++i) s.Line("key BACKSPACE");
  if (!text.empty()) s.Line("type " + text);
  return s.Key("ENTER");
}
}  // namespace hv::test
