// SPDX-License-Identifier: Apache-2.0
#include "app/candidate_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace ostrel {
namespace {

// The program's own code in a worker (filling or comparing blocks) may run between
// watched calls for longer than the worker may stay silent: it is not a hung move.
TEST(CandidateWorker, OwnCodeBetweenCallsOutlastsTheAnswerLimit) {
    std::string result;
    EXPECT_NO_THROW(RunInWorker(
        [](WorkerLink& link) {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            link.Send(kFirstResultTag, "done");
        },
        [&](uint8_t, std::string_view payload) { result = payload; }, std::chrono::seconds(2)));
    EXPECT_EQ(result, "done");
}

}  // namespace
}  // namespace ostrel
