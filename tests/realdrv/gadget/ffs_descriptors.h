// Builds the descriptor block a FunctionFS function writes to ep0 first:
// the v2 header, then one descriptor set per speed.
#pragma once

#include <cstdint>
#include <vector>

namespace quill::realdrv::gadget {

// One speed's descriptors, in order.
class DescriptorSet {
public:
    DescriptorSet& Interface(uint8_t endpoints, uint8_t cls, uint8_t subClass, uint8_t protocol);
    DescriptorSet& Endpoint(uint8_t address, uint8_t type, uint16_t packet, uint8_t interval);
    // Any other descriptor, given whole.
    DescriptorSet& Raw(std::vector<uint8_t> descriptor);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    uint32_t Count() const { return count_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t count_ = 0;
};

// The block for ep0: full- and high-speed sets (dummy_hcd runs high speed;
// FunctionFS wants both), with `extraFlags` beside the two HAS_ flags.
std::vector<uint8_t> DescriptorBlock(const DescriptorSet& full, const DescriptorSet& high,
                                     uint32_t extraFlags = 0);
// The strings block that must follow: no strings.
std::vector<uint8_t> EmptyStringsBlock();

}  // namespace quill::realdrv::gadget
