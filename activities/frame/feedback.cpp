// The words of a practice start below the staves.
#include "activities/frame/feedback.h"

#include <cctype>

#include "platform/pc.h"
#include "screen/message_window.h"
#include "state/activity_table.h"
#include "state/practice_start.h"
#include "state/state.h"

namespace hv {
namespace {

// Indexed by activity number less one, so the lines must stay in the order of the activity
// numbers. A line too few would still compile and leave a null pointer at the end.
constexpr const char* kInstructions[ACTIVITY_COUNT] = {
    "Write a note above or below the first.",
    "Pick the box of the drawn shape.",
    "Pick the box of the drawn rhythm.",
    "Write the second note you hear.",
    "Pick the box of the scale you hear.",
    "Write the upper note you hear.",
    "Pick the box of the triad you hear.",
    "Pick the box of the arpeggio you hear.",
    "Pick the box of the chord you hear.",
    "Pick the box of the mode you hear.",
    "Write the missing note of the chord.",
    "Pick the box of the progression.",
    "Write the rhythm you hear.",
    "Write the melody you hear.",
};

// The activities whose answers have names (intervals, scales, chords, modes).
bool NamesItsAnswers(int activity) {
  // Relies on these activities having consecutive numbers.
  return activity >= MELODIC_INTERVALS && activity <= MELODIC_MODES;
}

}  // namespace

const char* ActivityInstruction(int activity) {
  if (activity < 1 || activity > ACTIVITY_COUNT) return "";
  return kInstructions[activity - 1];
}

std::string JudgementWords(int activity, bool correct, const std::string& item) {
  if (correct) return "Right!";
  if (!NamesItsAnswers(activity) || item.empty()) return "Not quite.";
  // The answer's name is the item up to where it says where it lies.
  size_t end = item.size();
  for (const char* where : {",", " on ", " up from ", " from "}) {
    // find gives npos, the largest size_t, when the phrase is absent, so min keeps the earliest
    // match. "minor third up from C" is cut at 11, before " up from ", and leaves "minor third".
    end = std::min(end, item.find(where));
  }
  std::string name = item.substr(0, end);
  // toupper is undefined for negative values, hence the cast to unsigned char.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  // The fixed words take 12 characters, so a name of up to 26 fits; a longer one is dropped whole
  // rather than cut.
  std::string words = "Not quite: " + name + ".";
  // The band holds 38 characters.
  return words.size() <= 38 ? words : std::string("Not quite.");
}

void ShowProblemWords(int problemNumber) {
  if (!practiceStart || currentActivity < 1 || currentActivity > ACTIVITY_COUNT) return;
  if (problemNumber == 1) {
    SayBelowStaves(ActivityInstruction(currentActivity));
  } else {
    // Removes the previous problem's judgement.
    ClearBelowStaves();
  }
}

void ShowJudgementWords(bool correct, const std::string& item) {
  // Free Form Play has no activity number in range, so nothing is written there.
  if (!practiceStart || currentActivity < 1 || currentActivity > ACTIVITY_COUNT) return;
  SayBelowStaves(JudgementWords(currentActivity, correct, item));
}

}  // namespace hv
