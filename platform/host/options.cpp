// The host options of the command line.
#include "platform/host/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/devices/dos_files.h"
#include "platform/history/postgres_history.h"

namespace hv::pc {
namespace {

constexpr const char* kVersionText = "Harmovista 0.1.0\n";

// A whole decimal number, or hexadecimal with a leading 0x.
bool ParseNumber(std::string_view text, long& value) {
  if (text.empty()) return false;
  int base = 10;
  // The size test leaves a bare 0x to the decimal branch, where parsing stops at the x and the
  // text is refused. With digits after it, 0x330 loses its prefix and is read in base 16 as 816.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // Refuses overflow or no digits, leftover characters such as the k in 12k, and negative numbers,
  // since from_chars accepts a minus sign. The caller's value stays untouched on each, so a
  // default set before the call survives.
  if (ec != std::errc() || ptr != text.data() + text.size() || v < 0) return false;
  value = v;
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed: tolower is undefined for negative values, which a plain
  // char outside ASCII can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string UsageText() {
  return "usage: harmovista [HOST OPTIONS] [/NORAND] [student-file]\n"
         "host options:\n"
         "  --help, --version       this text or the version, then exit\n"
         "  --display=ADAPTER       vga (default), ega, ega64, egamono, cga, mcga, herc,\n"
         "                          att400, ibm8514, pc3270\n"
         "  --no-mouse              the machine has no mouse\n"
         "  --fullscreen            start full screen (F11 or Alt-Enter toggles)\n"
         "  --scale=N               window N times the screen's size (default: the size it\n"
         "                          had last time, or fit the desktop)\n"
         "  --headless              no window and no audio device\n"
         "  --script=FILE           input from FILE, time is virtual\n"
         "  --out-dir=DIR           where a script's screenshots and text dumps go (default .)\n"
         "  --midi-out=WHERE        synth (default), none, or a MIDI output port name part\n"
         "  --midi-in=WHERE         a MIDI input port name part, none, or virtual\n"
         "  --list-midi-ports       print the MIDI ports and exit\n"
         "  --soundfont=FILE        SoundFont of the built-in synth\n"
         "  --audio-out=FILE.wav    the synth also renders to this WAV file\n"
         "  --midi-log=FILE         log every MIDI message the interface sends\n"
         "  --mpu=PORT,IRQ          data port and IRQ line of the MIDI interface (0x330,2)\n"
         "  --no-mpu                the machine has no MIDI interface\n"
         "  --free-memory=KB        the largest free memory block (default 400)\n"
         "  --history=FILE          the answer history (default Harmvst.sqlite), or none, or a\n"
         "                          server: postgresql://USER@HOST/DATABASE\n"
         "  --report=FILE.html      write a progress report from the history, then exit; every\n"
         "                          --history given (files, folders of them, servers) is read\n"
         "  --practice[=LEVEL]      ten generated problems per activity launch at LEVEL 1..4\n"
         "                          (default 1), or auto: the level follows the results\n"
         "  --assignment=FILE       start on a teacher's assignment file (.hva)\n"
         "  --data-dir=DIR          the folder of the setup, student and history files (made\n"
         "                          when missing; default: the current folder)\n"
         "  --menu                  started from the desktop menu: the data folder is\n"
         "                          $XDG_DATA_HOME/harmovista unless --data-dir names one\n";
}

// Everything is gathered in a local and moved to out only at the end, so a refused command line or
// a request for help leaves the caller's options as they were. Arguments are read left to right
// and the first mistake ends the parse. A repeated option overwrites its earlier value, except
// that each history is also kept in a list.
ParseOutcome ParseHostOptions(const std::vector<std::string>& args, HostOptions& out,
                              std::string& message) {
  HostOptions o;
  auto fail = [&](const std::string& what) {
    message = "harmovista: " + what + "\n" + UsageText();
    return ParseOutcome::ExitUsage;
  };
  bool help = false, version = false;
  for (const std::string& arg : args) {
    // Only a leading double dash marks a host option, so /NORAND, a student file or even -x goes
    // on to the program in the order given. An argument for which DosNameFromHost gives no result
    // is passed on as typed.
    if (arg.rfind("--", 0) != 0) {
      // The program's command line is in the DOS character set, as its file names are.
      o.programArgs.push_back(DosNameFromHost(arg).value_or(arg));
      continue;
    }
    // Split at the first equals sign only, so a value may contain more of them: --out-dir=a=b
    // names the folder a=b. hasValue keeps a bare --practice apart from --practice= with nothing
    // after it.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const bool hasValue = eq != std::string::npos;
    const std::string value = hasValue ? arg.substr(eq + 1) : std::string();

    auto needValue = [&]() { return hasValue && !value.empty(); };

    // Switches without a value are handled together, so --headless=1 is refused rather than taken
    // as on. Help and version are only noted here and answered after the loop.
    if (name == "--help" || name == "--version" || name == "--no-mouse" || name == "--fullscreen" ||
        name == "--headless" || name == "--list-midi-ports" || name == "--no-mpu" ||
        name == "--menu") {
      if (hasValue) return fail("option " + name + " takes no value: " + arg);
      if (name == "--help") help = true;
      if (name == "--version") version = true;
      if (name == "--no-mouse") o.mouse = false;
      if (name == "--fullscreen") o.fullscreen = true;
      if (name == "--headless") o.headless = true;
      if (name == "--list-midi-ports") o.listMidiPorts = true;
      if (name == "--no-mpu") o.mpu = false;
      if (name == "--menu") o.menuStart = true;
      continue;
    }
    // differs: emulated-machine
    if (name == "--display") {
      if (!needValue()) return fail("option --display needs an adapter: " + arg);
      auto adapter = AdapterFromName(Lower(value));
      if (!adapter) return fail("unknown display adapter '" + value + "'");
      o.display = *adapter;
    } else if (name == "--scale") {
      long n = 0;
      // Zero is refused although it is the field's default: fitting the desktop is asked for by
      // leaving the option out.
      if (!needValue() || !ParseNumber(value, n) || n < 1 || n > 16)
        return fail("option --scale needs a whole number from 1 to 16: " + arg);
      o.scale = static_cast<int>(n);
    } else if (name == "--script") {
      if (!needValue()) return fail("option --script needs a file: " + arg);
      o.scriptPath = value;
      o.virtualTime = true;
    } else if (name == "--out-dir") {
      if (!needValue()) return fail("option --out-dir needs a folder: " + arg);
      o.outDir = value;
    } else if (name == "--midi-out") {
      if (!needValue()) return fail("option --midi-out needs synth, none or a port name: " + arg);
      o.midiOut = value;
    } else if (name == "--midi-in") {
      if (!needValue()) return fail("option --midi-in needs none, virtual or a port name: " + arg);
      o.midiIn = value;
    } else if (name == "--soundfont") {
      if (!needValue()) return fail("option --soundfont needs a file: " + arg);
      o.soundFont = value;
    } else if (name == "--audio-out") {
      if (!needValue()) return fail("option --audio-out needs a file: " + arg);
      o.audioOut = value;
    } else if (name == "--midi-log") {
      if (!needValue()) return fail("option --midi-log needs a file: " + arg);
      o.midiLog = value;
    } else if (name == "--mpu") {
      const size_t comma = value.find(',');
      long port = 0, irq = 0;
      // The comma must be tested before the two substr calls. Without that test a lone 5 would
      // pass as both port and IRQ, since npos + 1 wraps to 0 and both calls would take the whole
      // value.
      if (!needValue() || comma == std::string::npos ||
          !ParseNumber(std::string_view(value).substr(0, comma), port) ||
          !ParseNumber(std::string_view(value).substr(comma + 1), irq))
        return fail("option --mpu needs PORT,IRQ (e.g. 0x330,2): " + arg);
      // The interface takes this port and the next one, so 0xFFFE is the highest that leaves room
      // for the second at 0xFFFF.
      if (port < 1 || port > 0xFFFE) return fail("MIDI interface port out of range: " + arg);
      // Refuses 0x1F, 0x20 and 0x21: at 0x1F the interface's second port would fall on 0x20.
      if (port + 1 >= 0x20 && port <= 0x21)
        return fail("MIDI interface port overlaps the interrupt controller: " + arg);
      if (irq > 7) return fail("MIDI interface IRQ must be 0 to 7: " + arg);
      o.mpuPort = static_cast<int>(port);
      o.mpuIrq = static_cast<int>(irq);
    } else if (name == "--data-dir") {
      if (!needValue()) return fail("option --data-dir needs a folder: " + arg);
      o.dataDir = value;
    } else if (name == "--free-memory") {
      long kb = 0;
      if (!needValue() || !ParseNumber(value, kb) || kb > 4194303)
        return fail("option --free-memory needs a number of KB: " + arg);
      o.freeMemoryKb = static_cast<int>(kb);
    } else if (name == "--history") {
      if (!needValue()) return fail("option --history needs a file or none: " + arg);
      // differs: history-on-share-or-server
      // Never echoed: the value may hold a password.
      if (IsServerAddress(value) && ServerAddressHasPassword(value)) {
        return fail(
            "option --history: a server's address may not carry its password (every"
            " user of this machine could read it); put it in ~/.pgpass or PGPASSWORD");
      }
      o.history = value;
      o.histories.push_back(value);
    } else if (name == "--report") {
      if (!needValue()) return fail("option --report needs a file: " + arg);
      o.reportPath = value;
    } else if (name == "--assignment") {
      // differs: no-assignment
      // Empty (the desktop entry's "--assignment=%f" started without a file): no assignment.
      if (!hasValue) return fail("option --assignment needs a file: " + arg);
      o.assignmentPath = value;
    } else if (name == "--practice") {
      // A bare --practice keeps this 1. With a value, auto in upper or lower case becomes
      // PRACTICE_AUTO, and 0 is refused because it is the stored value for practice off. An empty
      // value fails in ParseNumber.
      long level = 1;
      if (hasValue && Lower(value) == "auto") {
        level = PRACTICE_AUTO;
      } else if (hasValue && (!ParseNumber(value, level) || level < 1 || level > 4)) {
        return fail("option --practice needs a level from 1 to 4 or auto: " + arg);
      }
      o.practice = static_cast<int>(level);
    } else {
      return fail("unknown option " + arg);
    }
  }
  // Answered only after the whole command line has been read, so --help next to an unknown option
  // still ends with the usage error. Help wins over version when both are given.
  if (help) {
    message = UsageText();
    return ParseOutcome::ExitOk;
  }
  if (version) {
    message = kVersionText;
    return ParseOutcome::ExitOk;
  }
  out = std::move(o);
  message.clear();
  return ParseOutcome::Run;
}

// differs: out-dir-at-first-file
void MakeOutDirFor(const HostOptions& options, const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Makes paths comparable part by part: absolute, with . and .. folded away. A trailing slash
  // would leave an empty last part that matches no folder, so it is dropped; the has_relative_path
  // test leaves the root as it is.
  auto normal = [&](const std::string& path) {
    fs::path p = fs::absolute(path, ec).lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();  // "dir/"
    return p;
  };
  const fs::path dir = normal(options.outDir.empty() ? "." : options.outDir);
  for (const std::string& file : files) {
    if (file.empty()) continue;
    const fs::path folder = normal(file).parent_path();
    // Compares whole path parts, not characters: with the out dir /w/out, a file in /w/out/logs
    // lies inside and one in /w/out2 does not. The form with four iterators stops at the end of
    // the shorter path, so a folder above the out dir is handled too and counts as outside.
    const auto [inDir, inFolder] =
        std::mismatch(dir.begin(), dir.end(), folder.begin(), folder.end());
    if (inDir != dir.end()) continue;  // not inside the out dir
    // Makes the out dir itself, not a deeper folder the file may lie in. One match is enough, so
    // the remaining files are not looked at.
    fs::create_directories(dir, ec);
    return;
  }
}

}  // namespace hv::pc
