#!/usr/bin/env bash
# Runs one test executable whole, in one process, its tests in a shuffled order: a test that
# leans on what an earlier one left (or is broken by it) fails here although it passes alone.
# The seed is chosen per run and printed first; a failure is replayed with
#   BINARY --gtest_shuffle --gtest_random_seed=SEED
# HV_SHUFFLE_SEED=SEED replays it through this script.
set -euo pipefail

binary=${1:?usage: run_whole_shuffled.sh TEST_BINARY}
seed=${HV_SHUFFLE_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}
echo "shuffle seed ${seed}; replay: ${binary} --gtest_shuffle --gtest_random_seed=${seed}"
exec "${binary}" --gtest_shuffle --gtest_random_seed="${seed}"
