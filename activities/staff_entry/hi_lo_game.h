// Hi-Lo Game: one note written on the grand staff, two notes played one after the other; the
// student writes any note above or below the written one to say whether the melody went up or
// down.
#pragma once

namespace hv {

// The fixed problem: middle C, then the G above it (the melody goes up).
constexpr int HI_LO_FIRST_NOTE = 60;
constexpr int HI_LO_SECOND_NOTE = 67;

// The answer (a MIDI note) is right when it lies on the side of the first note that the second
// note went to; an answer equal to the first note, or a problem of two equal notes, is never
// right.
bool HiLoAnswerRight(int firstNote, int secondNote, int answer);

}  // namespace hv
