// Score ordering and key signatures.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "notation/score.h"

namespace hv {

// Sorts records first..last (1-based: record k is records[k - 1]) ascending by word `keyWord`
// (1 position, 2 x, 3 code) with the program's quicksort; the order of equal keys follows its
// partitioning. A range reaching outside the array is clipped to it.
void SortEntries(std::span<ScoreEntry> records, int keyWord, int first, int last);
inline void SortEntries(ScoreRecords& records, int keyWord, int first, int last) {
  SortEntries(records.Span(), keyWord, first, last);
}

// Accidentals in the key signature of key 1..12 (index 0 unused).
constexpr std::array<int16_t, 13> KEY_SIGNATURE_COUNT = {0, 0, 5, 2, 3, 4, 1, 6, 1, 4, 3, 2, 5};
struct KeySignaturePlace {
  int16_t upper;  // StaffPosition on the treble staff
  int16_t lower;  // StaffPosition on the bass staff (bass clef)
};
// Per spelling (index 0 flats, 1 sharps), the places in writing order.
constexpr std::array<std::array<KeySignaturePlace, 7>, 2> KEY_SIGNATURE_POSITIONS = {{
    {{{15, 29}, {12, 26}, {16, 30}, {13, 27}, {17, 31}, {14, 28}, {18, 32}}},  // B E A D G C F
    {{{11, 25}, {14, 28}, {10, 24}, {13, 27}, {16, 30}, {12, 26}, {15, 29}}},  // F C G D A E B
}};

// Writes the key signature as ScoreBuffer entries through PlaceIcon. Layout 2 (two treble
// staves) repeats the upper accidentals 12 positions lower; any other layout is the grand staff.
void DrawKeySignature(int key, int layout);

}  // namespace hv
