// The Statistics screen.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

// Full-screen table of the student's results; returns to a fully redrawn main screen on a click
// or a key.
void ShowStatistics();

// The full-screen frame of the Statistics screen, which the Progress screen shares: the cleared
// screen, its border, the framed table, the dotted band between them and `title` centred above
// in the stroked font. Leaves the default font, justified left and bottom.
void DrawStatisticsFrame(const std::string& title);

// A row's percentage text: "  0.0" when tries is 0, else correct / tries x 100 with one
// decimal, right-aligned in 5 characters (the "%" follows separately).
std::string StatisticsPercent(uint32_t correct, uint32_t tries);
// A count right-aligned in 4 characters.
std::string StatisticsCount(uint32_t value);

}  // namespace hv
