// Harmonic Intervals: the lower note of an interval written on the grand staff as a whole note,
// both notes played together; the student writes the upper note.
#pragma once

namespace hv {

// The fixed problem: a perfect fourth up from A4, written in G.
constexpr int HARMONIC_INTERVAL_INDEX = 9;
constexpr int HARMONIC_FIRST_NOTE = 69;
constexpr int HARMONIC_KEY = 8;

// Columns in PlaceIcon's units: the question note, and an answer note close to it.
constexpr int HARMONIC_NOTE_X = 320;
constexpr int HARMONIC_CLOSE_NOTE_X = 329;
// The question's accidental, and an answer's accidental when the question has one.
constexpr int HARMONIC_ACCIDENTAL_X = 305;
constexpr int HARMONIC_SHIFTED_ACCIDENTAL_X = 293;

// The column of an answer note: beside the question note when it lies within two semitones of
// it (so the heads do not overlap), else in the question's column.
int HarmonicAnswerNoteX(int firstNote, int answerNote);

}  // namespace hv
