// The graphics adapters the machine can have and their library driver numbers and modes.
#pragma once

#include <optional>
#include <string_view>

namespace hv::pc {

enum class Adapter { Vga, Ega, Ega64, EgaMono, Cga, Mcga, Herc, Att400, Ibm8514, Pc3270 };

// Driver numbers as the graphics library reports them on detection.
enum DriverNumber : int {
  kDetect = 0,
  kCga = 1,
  kMcga = 2,
  kEga = 3,
  kEga64 = 4,
  kEgaMono = 5,
  kIbm8514 = 6,
  kHercMono = 7,
  kAtt400 = 8,
  kVga = 9,
  kPc3270 = 10,
};

struct AdapterInfo {
  Adapter adapter;
  int driver;              // DriverNumber
  int detectedMode;        // the mode auto-detection picks (the highest of the driver)
  bool builtInDriver;      // false: initialisation needs the driver's file in the current directory
  const char* driverFile;  // file name looked for when !builtInDriver
  bool monochromeText;     // text screen at 0xB000 (equipment byte bits 4-5 set)
};

const AdapterInfo& InfoFor(Adapter adapter);
std::optional<Adapter> AdapterFromName(std::string_view name);  // "vga", "ega", ... "pc3270"

// Device geometry of one driver/mode combination.
struct ModeGeometry {
  int width;
  int height;
  int maxColor;  // largest colour number (15, 3 or 1)
};
// Returns false for a mode the driver does not have.
bool GeometryFor(int driver, int mode, ModeGeometry& out);

}  // namespace hv::pc
