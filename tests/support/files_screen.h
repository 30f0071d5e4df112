// A headless machine with the program's defaults and the main screen up, for the message
// boxes, menus and setup pages; and helpers to read the screens back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "headless_machine.h"
#include "notation/score.h"
#include "platform/pc.h"
#include "screen/graphics_setup.h"
#include "screen/main_screen.h"
#include "shell/startup.h"
#include "state/state.h"

namespace hv::test {

inline HeadlessOptions FilesOptions(bool mouse, const std::string& outDir) {
  HeadlessOptions o;
  o.mouse = mouse;
  o.outDir = outDir;
  return o;
}

// Ends the test program when a test still runs after a minute: a screen that waits for input
// the test never feeds would otherwise wait for ever.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            std::fputs("test still waiting for input after 60 s: aborted\n", stderr);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

class FilesScreen {
 public:
  explicit FilesScreen(bool mouse = true, bool mainScreen = true)
      : dir_(MakeTempDir("hv_files")), machine_(FilesOptions(mouse, dir_)) {
    SetDefaults();
    OpenGraphics();
    BuildHighlightTable();
    startingUp = false;
    if (mainScreen) DrawMainScreen();
  }
  ~FilesScreen() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Feed(const std::string& lines) { machine_.Feed(lines); }
  // Lines taken only after the program has polled for input a few times with nothing new:
  // each such poll moves time on to the end of the next wait. Input that must come after the
  // screen has discarded pending presses (a click on a menu) or drained the keyboard (the wait
  // for a key) is fed this way; a wait after a click keeps the following keys for the screen
  // the click opens.
  void FeedLater(const std::string& lines) {
    std::string waits;
    for (int i = 0; i < 8; ++i) waits += "wait 1\n";
    machine_.Feed(waits + lines);
  }
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::vector<uint8_t> Frame() { return pc::Gfx().Pixels(); }
  // The text screen as 25 lines of 80 characters (UTF-8).
  static std::vector<std::string> TextLines() {
    std::vector<std::string> lines;
    std::string dump = pc::Text().Dump();
    size_t start = 0;
    while (start < dump.size()) {
      size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      lines.push_back(dump.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // The CP437 characters of a text row from `column` (1-based), `count` cells.
  static std::string Cells(int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      s.push_back(static_cast<char>(pc::Text().Peek(CellOffset(column + i, row))));
    }
    return s;
  }
  static uint8_t Attribute(int column, int row) {
    return pc::Text().Peek(static_cast<uint16_t>(CellOffset(column, row) + 1));
  }
  static uint16_t CellOffset(int column, int row) {
    return static_cast<uint16_t>(((row - 1) * 80 + (column - 1)) * 2);
  }
  // The device point of a virtual point, as a script's click takes it.
  static std::string ClickAt(double vx, double vy, bool right = false) {
    return std::string(right ? "rclick " : "click ") + std::to_string(DeviceX(vx)) + " " +
           std::to_string(DeviceY(vy));
  }
  // A device coordinate whose virtual value is exactly v (hit tests truncate).
  static int DeviceX(double v) {
    int d = ToDevX(v);
    while (ToVirtX(d) < v) ++d;
    return d;
  }
  static int DeviceY(double v) {
    int d = ToDevY(v);
    while (ToVirtY(d) < v) ++d;
    return d;
  }
  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // Lit pixels of `colour` in the device rectangle.
  static int CountColour(int colour, int x1, int y1, int x2, int y2) {
    const pc::Graphics& g = pc::Gfx();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (g.Pixels()[static_cast<size_t>(y) * g.Width() + x] == colour) ++n;
    return n;
  }

 private:
  Watchdog watchdog_;
  std::string dir_;
  HeadlessMachine machine_;
};

}  // namespace hv::test
