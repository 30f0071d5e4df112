// The idle rule: when a question of the program that finds nothing new lets program time pass.
//
// Under a script program time passes only at the machine's wait points, so that every run of
// the same script is the same; with the real clock the same rule decides when the host may
// block. Every question answers from what the machine holds once the host's events and the due
// script lines are taken. When the answer is "nothing new" the question may be idle: after the
// answer, time moves on to the next thing due, or by one small step when nothing is due. So
// the few empty questions a program asks on its way into its waiting loop (a flush of the
// buttons, a drain of the keyboard) cost it milliseconds, as on the real machine, and never
// carry it to the next script line, whose key or click then finds the program waiting.
//  - A key test that finds no key is idle at once.
//  - A tick count that has not moved, a mouse query (the presses of one button, or the
//    position and buttons) and a port read are idle only when the previous question of the
//    same kind in this round also came back empty: the program is polling. A round ends when
//    a question finds something, when new input comes, when time passes (the question that
//    let it pass begins the next round), and when the program does work that is not a
//    question (a delay, a key read, a port write, a mouse command, a BIOS write). So a one-off
//    question lets no time pass: the flush of both buttons after a screen is drawn, or the
//    tick count read as the start of a time-out, do not carry the program to the end of the
//    script's wait, and a key given one wait later is there for the program's real question.
//  - A program that keeps working between empty questions is moved on after 64 of them.
//  - Questions the program's interrupt routine asks are not idle: the routine runs at one
//    instant (only the stall guard above moves it on).
//
// With the real clock the rule also tells work from polling: a program that worked more than
// 2 ms of real time since the machine last returned to it is not polling, and an idle wait
// then does not block.
#pragma once

#include <cstdint>
#include <vector>

namespace hv::pc {

// Kinds of questions.
constexpr int kQueryKey = 1;
constexpr int kQueryTicks = 2;
constexpr int kQueryMousePosition = 3;
constexpr int kQueryLeftPresses = 4;
constexpr int kQueryRightPresses = 5;
constexpr int kQueryPortBase = 0x100;  // + the port number

class IdleRule {
 public:
  // Empty wait points without time passing, at most, before time is moved on anyway.
  static constexpr int kStallGuardPoints = 64;
  // Real work between two calls into the machine that is not polling.
  static constexpr int64_t kBusyUs = 2000;

  // A question of `kind` came back: it `found` something new, or `news` (new input) came in at
  // its wait point; `inHandler` when the interrupt routine asked it. True when time is to pass
  // now: the caller lets it pass (TimePassed) and then begins the next round with this
  // question (BeginRoundWith).
  bool Answered(int kind, bool found, bool news, bool inHandler);
  // Time passed (an idle wait, a delay): a new round, and the stall count starts again.
  void TimePassed();
  // The question that let time pass begins the next round.
  void BeginRoundWith(int kind);
  // The program did work that is not a question: a new round (the stall count goes on).
  void Work();

  // The machine returns to the program at real time `realUs`.
  void Returned(int64_t realUs) { returnedRealUs_ = realUs; }
  // The program calls into the machine at real time `realUs`: what it did since is its work.
  void Called(int64_t realUs) { workUs_ = realUs - returnedRealUs_; }
  // The machine waited for the program at real time `realUs`: no work is pending.
  void Rested(int64_t realUs) {
    returnedRealUs_ = realUs;
    workUs_ = 0;
  }
  // True when the program did real work (more than kBusyUs) before its last call.
  bool Worked() const { return workUs_ > kBusyUs; }

 private:
  std::vector<int> emptyKinds_;  // the kinds that came back empty in this round
  int pointsWithoutTime_ = 0;    // empty wait points since time last passed
  int64_t returnedRealUs_ = 0;
  int64_t workUs_ = 0;
};

}  // namespace hv::pc
