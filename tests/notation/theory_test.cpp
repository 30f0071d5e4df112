// The music tables the activities share, checked against music theory: the circle of fifths,
// relative keys, the steps of the major scale.
#include "notation/theory.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Pitch class 0..11 (C = 0) to the index of the key tables.
int Mod12(int n) {
  return ((n % 12) + 12) % 12;
}

TEST(KeySignatures, EachFifthUpAddsASharpAndEachFifthDownAFlat) {
  // C G D A E B F-sharp: 0 to 6 sharps; C F B-flat E-flat A-flat D-flat: 0 to 5 flats.
  for (int fifths = 0; fifths <= 6; ++fifths) {
    EXPECT_EQ(kMajorSignature[Mod12(7 * fifths)], fifths) << fifths << " fifths up";
  }
  for (int fifths = 1; fifths <= 5; ++fifths) {
    EXPECT_EQ(kMajorSignature[Mod12(-7 * fifths)], -fifths) << fifths << " fifths down";
  }
}

TEST(KeySignatures, AMinorKeySharesTheSignatureOfItsRelativeMajor) {
  // The relative major lies a minor third above the minor tonic. D-flat minor is written with
  // eight flats (F-flat major), the same notes as E major's four sharps.
  for (int tonic = 0; tonic < 12; ++tonic) {
    const int minor = kMinorSignature[tonic];
    const int major = kMajorSignature[Mod12(tonic + 3)];
    EXPECT_EQ(Mod12(minor - major), 0) << "minor key on pitch class " << tonic;
    EXPECT_LE(minor, 7) << tonic;
    EXPECT_GE(minor, -8) << tonic;
  }
  EXPECT_EQ(kMinorSignature[9], 0);   // A minor
  EXPECT_EQ(kMinorSignature[1], -8);  // D-flat minor
  EXPECT_EQ(kMinorSignature[4], 1);   // E minor
}

TEST(LetterSemitones, TheWhiteKeysAreTheMajorScaleOfC) {
  // Whole, whole, half, whole, whole, whole, and the half step up to the octave.
  const int steps[7] = {2, 2, 1, 2, 2, 2, 1};
  EXPECT_EQ(kLetterSemitones[0], 0);
  for (int letter = 1; letter < 7; ++letter) {
    EXPECT_EQ(kLetterSemitones[letter] - kLetterSemitones[letter - 1], steps[letter - 1])
        << "letter " << letter;
  }
  EXPECT_EQ(12 - kLetterSemitones[6], steps[6]);
}

}  // namespace
}  // namespace hv
