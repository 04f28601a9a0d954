// A block of bytes that crosses threads: zero-filled, one byte longer than
// its data so that it also reads as a zero-terminated string. Moving it
// hands the bytes over without a copy. A block of up to kInlineBytes bytes
// (Send Data makes one per byte) keeps them in itself and costs no
// allocation; a larger one is one allocation. The blocks alive are
// counted, so that a test can tell one left behind.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace quill::comm {

class DataBlock {
public:
    // The largest block held in place; its terminating zero is the eighth.
    static constexpr size_t kInlineBytes = 7;

    DataBlock() = default;
    // Throws std::bad_alloc when the memory is not there.
    explicit DataBlock(size_t size) : size_(Checked(size)), holds_(true) {
        if (size > kInlineBytes) heap_ = std::make_unique<uint8_t[]>(size + 1);
        live_.fetch_add(1, std::memory_order_relaxed);
    }
    ~DataBlock() { Release(); }

    static DataBlock CopyOf(const uint8_t* data, size_t size) {
        DataBlock block(size);
        if (size != 0) std::memcpy(block.data(), data, size);
        return block;
    }

    DataBlock(DataBlock&& other) noexcept { Take(other); }
    DataBlock& operator=(DataBlock&& other) noexcept {
        if (this == &other) return *this;
        Release();
        Take(other);
        return *this;
    }

    // Blocks holding their bytes, in the whole process.
    static size_t Live() { return live_.load(std::memory_order_relaxed); }

    // nullptr for a block that holds nothing (made empty, or moved from).
    uint8_t* data() { return heap_ ? heap_.get() : holds_ ? inline_ : nullptr; }
    const uint8_t* data() const { return heap_ ? heap_.get() : holds_ ? inline_ : nullptr; }
    size_t size() const { return size_; }

private:
    static uint32_t Checked(size_t size) {
        if (size >= UINT32_MAX) throw std::bad_alloc();
        return static_cast<uint32_t>(size);
    }
    void Take(DataBlock& other) noexcept {
        heap_ = std::move(other.heap_);
        std::memcpy(inline_, other.inline_, sizeof inline_);
        size_ = std::exchange(other.size_, 0);
        holds_ = std::exchange(other.holds_, false);
    }
    void Release() {
        if (holds_) live_.fetch_sub(1, std::memory_order_relaxed);
        heap_.reset();
        std::memset(inline_, 0, sizeof inline_);
        size_ = 0;
        holds_ = false;
    }

    static inline std::atomic<size_t> live_{0};
    std::unique_ptr<uint8_t[]> heap_;  // only past kInlineBytes
    uint8_t inline_[kInlineBytes + 1] = {};
    uint32_t size_ = 0;
    bool holds_ = false;
};

}  // namespace quill::comm
