// Tables of music theory that several activities read: the semitones of the letters, the key
// signatures of the twelve keys, the triad qualities' answer-box labels.
#pragma once

#include <array>
#include <string_view>

namespace hv {

// Semitones above C of the seven letters C D E F G A B.
inline constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// Sharps (+) or flats (-) of the major and the minor key on each pitch class 1..12 (index 0 is
// C, then D-flat, D, E-flat, E, F, F-sharp, G, A-flat, A, B-flat, B), as this program writes
// the keys (the major keys with at most six, D-flat minor with its eight flats).
inline constexpr int kMajorSignature[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
inline constexpr int kMinorSignature[12] = {-3, -8, -1, -6, 1, -4, 3, -2, -7, 0, -5, 2};

// The answer boxes of the triad qualities (Triads, and Arpeggio Identification's triads), in
// the order of the qualities: major, minor, diminished, augmented.
inline constexpr std::array<std::string_view, 4> TRIAD_LABELS = {"Major", "Minor", "Diminishd",
                                                                 "Augmented"};

}  // namespace hv
