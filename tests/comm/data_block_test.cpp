// The count of live blocks: each block holding bytes is counted once, from
// its allocation to its release, however it is moved on the way.
#include "comm/data_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "comm/notify_queue.h"

namespace quill::comm {
namespace {

struct Case {
    const char* name;
    // Leaves what it made in `kept`, to be counted before they go.
    std::function<void(std::vector<DataBlock>& kept)> make;
    size_t live;
};

const Case kCases[] = {
    {"none", [](auto&) {}, 0},
    {"an empty block", [](auto& kept) { kept.emplace_back(); }, 0},
    {"a sized block", [](auto& kept) { kept.emplace_back(16); }, 1},
    {"a block of no bytes", [](auto& kept) { kept.emplace_back(0); }, 1},
    {"a copy",
     [](auto& kept) {
         kept.push_back(DataBlock::CopyOf(reinterpret_cast<const uint8_t*>("abc"), 3));
     },
     1},
    {"a temporary", [](auto&) { DataBlock gone(8); }, 0},
    {"moved on",
     [](auto& kept) {
         DataBlock first(8);
         kept.push_back(std::move(first));
     },
     1},
    {"assigned over a live one",
     [](auto& kept) {
         kept.emplace_back(8);
         kept[0] = DataBlock(4);
     },
     1},
    {"assigned an empty one",
     [](auto& kept) {
         kept.emplace_back(8);
         kept[0] = DataBlock();
     },
     0},
    {"assigned to itself",
     [](auto& kept) {
         kept.emplace_back(8);
         DataBlock& same = kept[0];
         kept[0] = std::move(same);
     },
     1},
    {"moved out of a live one",
     [](auto& kept) {
         kept.emplace_back(8);
         kept.emplace_back(8);
         kept[1] = std::move(kept[0]);
     },
     1},
    {"queued, then the queue closed",
     [](auto&) {
         NotifyQueue queue(4);
         for (int i = 0; i < 3; ++i) {
             queue.Post(Notification{NOTIFY_RECEIVED_DATA, 8, 0, DataBlock(8)});
         }
         queue.Close();
     },
     0},
    {"queued, then taken",
     [](auto& kept) {
         NotifyQueue queue(4);
         queue.Post(Notification{NOTIFY_RECEIVED_DATA, 8, 0, DataBlock(8)});
         kept.push_back(std::move(queue.Take()->block));
     },
     1},
};

TEST(DataBlockTest, CountsEachBlockHoldingBytesOnceUntilItGoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t before = DataBlock::Live();
        {
            std::vector<DataBlock> kept;
            c.make(kept);
            EXPECT_EQ(DataBlock::Live() - before, c.live);
        }
        EXPECT_EQ(DataBlock::Live(), before);
    }
}

// Small blocks keep their bytes in place, larger ones on the heap: either
// way the bytes and the terminating zero go along with every move.
TEST(DataBlockTest, BytesFollowTheBlockThroughMoves) {
    for (const size_t size : {size_t{0}, size_t{1}, DataBlock::kInlineBytes,
                              DataBlock::kInlineBytes + 1, size_t{2048}}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
        DataBlock first = DataBlock::CopyOf(bytes.data(), size);
        DataBlock second(std::move(first));
        DataBlock third(3);
        third = std::move(second);
        for (const DataBlock* gone : {&first, &second}) {
            EXPECT_EQ(gone->data(), nullptr);
            EXPECT_EQ(gone->size(), 0u);
        }
        ASSERT_NE(third.data(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(third.data(), third.data() + third.size()), bytes);
        EXPECT_EQ(third.data()[size], 0);
    }
}

}  // namespace
}  // namespace quill::comm
