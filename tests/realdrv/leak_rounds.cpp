/*
 * Runs a test's round repeatedly and checks that descriptors, threads and the component's data
 * blocks return exactly to the counts taken after one warm-up round, while resident memory may
 * grow up to a bound.
 */
#include "tests/realdrv/leak_rounds.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "comm/data_block.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_process.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {

void ExpectRoundsLeakNothing(const std::function<bool()>& round, int rounds, long boundKb) {
    // Stops at the first round that returns false; SCOPED_TRACE tags any failure with its round
    // index.
    const auto run = [&] {
        for (int i = 0; i < rounds; ++i) {
            SCOPED_TRACE(i);
            if (!round()) return false;
        }
        return true;
    };
    // What the first round allocates for good is in the baseline.
    if (!round()) return;
    const comm::testing::ProcessCounts counts = comm::testing::CountsNow();
    const size_t blocks = comm::DataBlock::Live();
    long resident = ResidentKb();
    if (!run()) return;
    long growth = ResidentKb() - resident;
    std::printf("resident over %d rounds: %ld kB more\n", rounds, growth);
    // With bound 256 and growth 300, a second set is run and only its growth is checked.
    if (growth > boundKb) {
        resident = ResidentKb();
        if (!run()) return;
        growth = ResidentKb() - resident;
        std::printf("resident over %d more rounds: %ld kB more\n", rounds, growth);
    }
    // Polled, since counts can settle only after the rounds return.
    EXPECT_TRUE(comm::testing::Eventually([&] { return comm::testing::NoneLeakedSince(counts); }))
        << "before: " << counts << "; after: " << comm::testing::CountsNow();
    EXPECT_EQ(comm::DataBlock::Live(), blocks);
    EXPECT_LE(growth, boundKb);
}

}  // namespace quill::realdrv
