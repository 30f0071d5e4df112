// Script lines at the wait points: the lines due are taken in order and carried out.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/machine_impl.h"
#include "platform/host/png_writer.h"
#include "platform/log.h"

namespace hv::pc {
namespace {

// Logs the reason with the script line's number and source, then throws to main, which ends the
// run with exit code 2. It never returns, so callers must remove their temporary files before the
// call.
[[noreturn]] void ScriptStop(const ScriptLine& line, const std::string& what) {
  log::Sayf("script line %d: %s: %s", line.lineNumber, what.c_str(), line.source.c_str());
  throw HaltRequest{2, false};
}

// The extension is appended, not swapped in, so shot.1 gives shot.1.png, and a name such as a/b
// gets its subfolder a made too. A folder that cannot be made raises nothing here: the write that
// follows fails and stops the script.
std::string OutPath(const std::string& dir, const std::string& name, const char* ext) {
  std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / (name + ext);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return p.string();
}

}  // namespace

bool Machine::Impl::TakeScriptLines() {
  return script.TakeDue(*clock, [this](const ScriptLine& line) { ExecuteScriptLine(line); });
}

void Machine::Impl::ExecuteScriptLine(const ScriptLine& line) {
  switch (line.op) {
    case ScriptOp::Wait:
      break;
    case ScriptOp::Key:
    case ScriptOp::Type:
      keys.PushBytes(line.bytes);
      break;
    case ScriptOp::Move:
      mouse.HostMove(line.x, line.y);
      break;
    case ScriptOp::Click:
    case ScriptOp::RClick: {
      const int button = line.op == ScriptOp::Click ? 0 : 1;
      // Moved first, so the press is delivered with the pointer already at the line's position;
      // the release follows with no wait point between.
      mouse.HostMove(line.x, line.y);
      mouse.HostButton(button, true);
      mouse.HostButton(button, false);
      break;
    }
    case ScriptOp::Midi:
      if (mpu) mpu->MidiIn(line.bytes);
      break;
    case ScriptOp::Close:
      OnCloseRequest();  // as the window manager's close button
      break;
    case ScriptOp::Screenshot: {
      RgbImage image;
      if (gfx.IsGraphicsMode()) {
        RenderGraphics(gfx, image);
      } else {
        RenderText(text, SystemFonts().text8x16, true, image);
      }
      std::string error;
      if (!WritePng(OutPath(options.outDir, line.name, ".png"), image, error))
        ScriptStop(line, error);
      break;
    }
    case ScriptOp::Text: {
      if (gfx.IsGraphicsMode()) ScriptStop(line, "the graphics screen is up, not the text screen");
      const std::string path = OutPath(options.outDir, line.name, ".txt");
      const std::string temp = path + ".part";
      const std::string dump = text.Dump();
      {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << dump;
        // Closed by hand before the test, because buffered bytes may fail only when flushed, and
        // the destructor would hide that. Only a completely written file is then renamed to its
        // final name.
        out.close();
        if (!out) {
          std::remove(temp.c_str());
          ScriptStop(line, "cannot write " + path);
        }
      }
      if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        ScriptStop(line, "cannot write " + path);
      }
      break;
    }
  }
}

}  // namespace hv::pc
