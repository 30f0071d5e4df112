// Melodic Shapes: one of four melodic contours is drawn across the staff area; the four are
// played one after another while their boxes appear, and the student picks the drawn one.
#include "activities/activities.h"
#include "activities/frame/frame.h"
#include "activities/frame/launch.h"
#include "activities/practice/practice.h"
#include "activities/practice/practice_history.h"
#include "activities/practice/skills.h"
#include "activities/presented_examples/box_presentation.h"
#include "activities/presented_examples/shapes.h"
#include "midi/voices.h"
#include "notation/glyphs.h"
#include "screen/status_line.h"
#include "state/state.h"
#include "state/student_record.h"

namespace hv {

namespace {

// The pause after each shape of a presentation.
constexpr unsigned kShapePauseMs = 1200;

struct ShapesProblem {
  int rightShape = 4;  // fixed in this edition
  int presented = 0;   // boxes drawn so far
};

ShapesProblem shapes;

// What the question asks: its drawn shape.
std::string DrawnShapeItem(const ShapesQuestion& question) {
  return ShapeItem(question.rightShape,
                   question.shapes[static_cast<size_t>(question.rightShape - 1)]);
}

// The skill it trains: the kind of the drawn shape.
std::string DrawnShapeSkill(const ShapesQuestion& question) {
  return ShapeSkill(
      static_cast<int>(question.shapes[static_cast<size_t>(question.rightShape - 1)].kind));
}

void PlayShapeOf(int s) {
  const std::array<ShapeStep, SHAPE_STEPS> steps = ShapeSteps(s);
  PlayShape(steps.data());
}

void RedrawShape() {
  DrawShape(shapes.rightShape);
}

void DrawFourBoxes() {
  for (int n = 1; n <= ANSWER_BOX_COUNT; ++n) DrawAnswerBox(n);
}

BoxPresentation ShapePresentation(bool first) {
  BoxPresentation presentation;
  presentation.play = PlayShapeOf;
  presentation.redrawQuestion = RedrawShape;
  presentation.pauseMs = kShapePauseMs;
  presentation.pauseAfterLast = !first;
  presentation.pollBeforeBox = first;
  return presentation;
}

// The presentation again on Replay, after the boxes were cleared.
LoopSignal PresentAgain(int& chosenBox) {
  ClearAnswerColumn();
  BoxPresentation presentation = ShapePresentation(false);
  const LoopSignal signal = PresentBoxes(presentation, chosenBox);
  shapes.presented = presentation.presented;
  return signal;
}

}  // namespace

void RunMelodicShapes() {
  ShapesQuestion previous;
  Launch launch;
  launch.activity = MELODIC_SHAPES;
  launch.problem = [&](int problem) {
    entryCount = 0;
    DrawEmptyStaves(1);
    CountTry();
    timesHeard = 1;
    // Outside practice mode: kinds A, B, C and C, box 4 drawn.
    ShapesQuestion question;
    for (int s = 1; s <= 4; ++s) {
      question.shapes[static_cast<size_t>(s - 1)] = FixedShapeRecipe(s, ShapeSelectorOf(s));
    }
    if (PracticeMode()) {
      question = DrawPracticeProblem(
          [&] {
            return GenerateShapesQuestion(PracticeLevel(), problem > 1 ? &previous : nullptr);
          },
          [](const ShapesQuestion& q) {
            return ProblemName{DrawnShapeSkill(q), DrawnShapeItem(q)};
          });
    }
    previous = question;
    for (int s = 1; s <= 4; ++s) MakeShapeFrom(s, question.shapes[static_cast<size_t>(s - 1)]);
    SetProblemItem(DrawnShapeItem(question), DrawnShapeSkill(question));

    ActivityInputPoll();
    if (commandCode == CMD_ABORT) {
      WithdrawTry();
      return false;
    }

    shapes.rightShape = question.rightShape;
    shapes.presented = 0;
    DrawShape(shapes.rightShape);
    NextVoice();

    int chosenBox = 0;
    BoxPresentation presentation = ShapePresentation(true);
    const LoopSignal signal = PresentBoxes(presentation, chosenBox);
    shapes.presented = presentation.presented;
    if (signal == LoopSignal::Aborted) {
      WithdrawTry();
      return false;
    }
    if (signal == LoopSignal::Continue) {
      AnswerBoxLoop loop;
      loop.redrawQuestion = RedrawShape;
      loop.drawBoxes = DrawFourBoxes;
      loop.representation = PresentAgain;
      if (!RunAnswerBoxLoop(loop, chosenBox)) return false;
    }

    DrawRightBoxIfMissing(shapes.rightShape, shapes.presented);
    if (!JudgeAnswerBox(chosenBox, shapes.rightShape, [] { PlayShapeOf(shapes.rightShape); })) {
      return false;
    }
    return true;
  };
  RunLaunch(launch);
}

}  // namespace hv
