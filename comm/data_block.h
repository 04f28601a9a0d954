// A block of bytes that crosses threads: zero-filled, one byte longer than
// its data so that it also reads as a zero-terminated string. One
// allocation; moving it hands the bytes over without a copy. The blocks
// alive are counted, so that a test can tell one left behind.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace quill::comm {

class DataBlock {
public:
    DataBlock() = default;
    // Throws std::bad_alloc when the memory is not there.
    explicit DataBlock(size_t size) : bytes_(std::make_unique<uint8_t[]>(size + 1)), size_(size) {
        live_.fetch_add(1, std::memory_order_relaxed);
    }
    ~DataBlock() { Release(); }

    static DataBlock CopyOf(const uint8_t* data, size_t size) {
        DataBlock block(size);
        if (size != 0) std::memcpy(block.bytes_.get(), data, size);
        return block;
    }

    DataBlock(DataBlock&& other) noexcept
        : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
    DataBlock& operator=(DataBlock&& other) noexcept {
        if (this == &other) return *this;
        Release();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    // Blocks holding their bytes, in the whole process.
    static size_t Live() { return live_.load(std::memory_order_relaxed); }

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    void Release() {
        if (bytes_) live_.fetch_sub(1, std::memory_order_relaxed);
        bytes_.reset();
    }

    static inline std::atomic<size_t> live_{0};
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
};

}  // namespace quill::comm
