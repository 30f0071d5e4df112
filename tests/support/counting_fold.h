// A fold of the answer history (pc::AnswerFold) that keeps what it is given: whether it started
// from a kept summary, that summary, and the answers after it. Its own summary is the one it
// started from with the answers it took counted in.
#pragma once

#include <vector>

#include "platform/history/answer.h"

namespace hv::test {

struct CountingFold final : pc::AnswerFold {
  bool started = false;
  bool fromKept = false;
  pc::PracticeSummaryRecord kept;
  std::vector<pc::AnswerRecord> taken;
  bool Start(const pc::PracticeSummaryRecord* k) override {
    started = true;
    fromKept = k != nullptr;
    kept = k != nullptr ? *k : pc::PracticeSummaryRecord();
    return true;
  }
  void Take(const pc::AnswerRecord& r) override { taken.push_back(r); }
  pc::PracticeSummaryRecord Summary() const override {
    pc::PracticeSummaryRecord s = kept;
    s.answers += static_cast<int64_t>(taken.size());
    return s;
  }
};

}  // namespace hv::test
