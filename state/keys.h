// The keys the program compares with: the character bytes of the BIOS keyboard, and the scan
// codes of the extended keys (read as a 0 byte, then the scan code). The arrows, F1..F10 and Del
// are the machine's (pc::scan).
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace hv {

// Character bytes.
constexpr uint8_t kKeyCtrlD = 4;
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;

// Scan codes of the Alt-letters of the menu bar and the icon bar.
constexpr uint8_t kScanAltU = 0x16;
constexpr uint8_t kScanAltP = 0x19;
constexpr uint8_t kScanAltR = 0x13;  // the Practice menu of a practice start
constexpr uint8_t kScanAltA = 0x1E;
constexpr uint8_t kScanAltS = 0x1F;
constexpr uint8_t kScanAltF = 0x21;
constexpr uint8_t kScanAltH = 0x23;
constexpr uint8_t kScanAltB = 0x30;

// F1..F5 pick the note icons, F6..F10 the accidental icons.
constexpr uint8_t kScanF1 = pc::scan::kF1;
constexpr uint8_t kScanF5 = 0x3F;
constexpr uint8_t kScanF6 = 0x40;
constexpr uint8_t kScanF10 = pc::scan::kF10;

constexpr bool IsArrowKey(uint8_t scanCode) {
  return scanCode == pc::scan::kUp || scanCode == pc::scan::kDown || scanCode == pc::scan::kLeft ||
         scanCode == pc::scan::kRight;
}

}  // namespace hv
