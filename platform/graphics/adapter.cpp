// The adapters, their driver numbers and the modes each driver offers.
#include "platform/graphics/adapter.h"

#include <array>

namespace hv::pc {
namespace {

// Answers adapter questions by linear search through three constant tables. A name leads to an
// adapter, the adapter to its driver number and detected mode, and that pair to a geometry. The
// tables are tied together only by these values, so a new adapter needs a row in each, and its
// detected mode must be among the driver's modes.
constexpr std::array<AdapterInfo, 10> kAdapters = {{
    {Adapter::Vga, kVga, 2, true, "", false},
    {Adapter::Ega, kEga, 1, true, "", false},
    {Adapter::Ega64, kEga64, 1, true, "", false},
    {Adapter::EgaMono, kEgaMono, 3, true, "", true},
    {Adapter::Cga, kCga, 4, true, "", false},
    {Adapter::Mcga, kMcga, 5, true, "", false},
    {Adapter::Herc, kHercMono, 0, true, "", true},
    {Adapter::Att400, kAtt400, 5, false, "ATT400.DRV", false},
    {Adapter::Ibm8514, kIbm8514, 1, false, "IBM8514.DRV", false},
    {Adapter::Pc3270, kPc3270, 0, false, "PC3270.DRV", false},
}};

struct NamedAdapter {
  std::string_view name;
  Adapter adapter;
};
// Names are matched exactly, in lower case; "VGA" finds nothing.
constexpr std::array<NamedAdapter, 10> kNames = {{
    {"vga", Adapter::Vga},
    {"ega", Adapter::Ega},
    {"ega64", Adapter::Ega64},
    {"egamono", Adapter::EgaMono},
    {"cga", Adapter::Cga},
    {"mcga", Adapter::Mcga},
    {"herc", Adapter::Herc},
    {"att400", Adapter::Att400},
    {"ibm8514", Adapter::Ibm8514},
    {"pc3270", Adapter::Pc3270},
}};

// The key is the pair of driver and mode, because the same mode number means different sizes on
// different drivers: mode 1 is 320x200 for kCga but 640x350 for kVga.
struct ModeRow {
  int driver;
  int mode;
  ModeGeometry geometry;
};
// Mode numbers need not start at 0: kEgaMono has mode 3 alone.
constexpr ModeRow kModes[] = {
    {kCga, 0, {320, 200, 3}},        {kCga, 1, {320, 200, 3}},      {kCga, 2, {320, 200, 3}},
    {kCga, 3, {320, 200, 3}},        {kCga, 4, {640, 200, 1}},      {kMcga, 0, {320, 200, 3}},
    {kMcga, 1, {320, 200, 3}},       {kMcga, 2, {320, 200, 3}},     {kMcga, 3, {320, 200, 3}},
    {kMcga, 4, {640, 200, 1}},       {kMcga, 5, {640, 480, 1}},     {kEga, 0, {640, 200, 15}},
    {kEga, 1, {640, 350, 15}},       {kEga64, 0, {640, 200, 15}},   {kEga64, 1, {640, 350, 3}},
    {kEgaMono, 3, {640, 350, 1}},    {kHercMono, 0, {720, 348, 1}}, {kAtt400, 0, {320, 200, 3}},
    {kAtt400, 1, {320, 200, 3}},     {kAtt400, 2, {320, 200, 3}},   {kAtt400, 3, {320, 200, 3}},
    {kAtt400, 4, {640, 200, 1}},     {kAtt400, 5, {640, 400, 1}},   {kVga, 0, {640, 200, 15}},
    {kVga, 1, {640, 350, 15}},       {kVga, 2, {640, 480, 15}},     {kIbm8514, 0, {640, 480, 255}},
    {kIbm8514, 1, {1024, 768, 255}}, {kPc3270, 0, {720, 350, 1}},
};

}  // namespace

const AdapterInfo& InfoFor(Adapter adapter) {
  for (const AdapterInfo& info : kAdapters) {
    if (info.adapter == adapter) return info;
  }
  // An adapter without a row gets the first entry, VGA, so that entry's position matters.
  return kAdapters[0];
}

std::optional<Adapter> AdapterFromName(std::string_view name) {
  for (const NamedAdapter& n : kNames) {
    if (n.name == name) return n.adapter;
  }
  return std::nullopt;
}

// The output is written only on a match, so a caller's earlier geometry survives a failed lookup.
// kDetect has no rows and therefore fails for every mode.
bool GeometryFor(int driver, int mode, ModeGeometry& out) {
  for (const ModeRow& row : kModes) {
    if (row.driver == driver && row.mode == mode) {
      out = row.geometry;
      return true;
    }
  }
  return false;
}

}  // namespace hv::pc
