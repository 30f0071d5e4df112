// Score ordering and key signatures.
#include "notation/ordering.h"

#include <algorithm>
#include <utility>

#include "notation/staff.h"
#include "state/screen_metrics.h"

namespace hv {

namespace {

// Records first..last (1-based) of `r`; all indices already lie within the array.
void Quicksort(std::span<ScoreEntry> r, int keyWord, int first, int last) {
  auto key = [&](int k) { return r[static_cast<size_t>(k - 1)].Word(keyWord); };
  int i = first;
  int j = last;
  // The pivot is held by value because the swaps may move the record it came from.
  const int16_t pivot = key((first + last) / 2);
  do {
    while (key(i) < pivot) ++i;
    while (pivot < key(j)) --j;
    // Both scans stop at keys equal to the pivot, and stepping both indices after a swap
    // guarantees progress even when all keys are equal.
    if (i <= j) {
      std::swap(r[static_cast<size_t>(i - 1)], r[static_cast<size_t>(j - 1)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (first < j) Quicksort(r, keyWord, first, j);
  if (i < last) Quicksort(r, keyWord, i, last);
}

}  // namespace

void SortEntries(std::span<ScoreEntry> records, int keyWord, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(records.size()));
  // Quicksort reads keys before it checks its range, so empty and one-record ranges must end here.
  if (first >= last) return;
  Quicksort(records, keyWord, first, last);
}

void DrawKeySignature(int key, int layout) {
  if (key < 1 || key > 12) return;
  const bool flats = KEY_SPELLING[static_cast<size_t>(key)] == FLAT_SPELLING;
  const int code = flats ? FLAT : SHARP;
  const auto& places = KEY_SIGNATURE_POSITIONS[flats ? 0 : 1];
  for (int k = 1; k <= KEY_SIGNATURE_COUNT[static_cast<size_t>(key)]; ++k) {
    const KeySignaturePlace& place = places[static_cast<size_t>(k - 1)];
    // Accidentals stand 8 virtual units apart: 132, 140, 148 and so on. The bass staff's row
    // starts 5 further right, while the second treble staff of layout 2 shares the upper row's x.
    PlaceIcon(place.upper, ToDevX(132 + 8 * (k - 1)), code);
    if (layout == 2)
      PlaceIcon(place.upper + 12, ToDevX(132 + 8 * (k - 1)), code);
    else
      PlaceIcon(place.lower, ToDevX(137 + 8 * (k - 1)), code);
  }
}

}  // namespace hv
