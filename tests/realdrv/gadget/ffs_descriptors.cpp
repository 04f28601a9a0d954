/*
 * Builds the byte blocks a FunctionFS function writes to ep0. DescriptorSet appends one speed's
 * interface and endpoint descriptors and counts them; DescriptorBlock puts a full-speed and a
 * high-speed set behind a v2 header and patches in the header's length last. EmptyStringsBlock is
 * the strings block with no strings.
 */
#include "tests/realdrv/gadget/ffs_descriptors.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

namespace quill::realdrv::gadget {
namespace {

// FunctionFS reads every field little-endian, as does USB.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Least significant byte first: 0x00000200 becomes 00 02 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

DescriptorSet& DescriptorSet::Interface(uint8_t endpoints, uint8_t cls, uint8_t subClass,
                                        uint8_t protocol) {
    // FunctionFS numbers the interfaces itself: 0 here is the function's first.
    return Raw(
        {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, endpoints, cls, subClass, protocol, 0});
}

DescriptorSet& DescriptorSet::Endpoint(uint8_t address, uint8_t type, uint16_t packet,
                                       uint8_t interval) {
    // wMaxPacketSize goes low byte first: 512 becomes 0x00, 0x02.
    return Raw({USB_DT_ENDPOINT_SIZE, USB_DT_ENDPOINT, address, type,
                static_cast<uint8_t>(packet & 0xff), static_cast<uint8_t>(packet >> 8), interval});
}

DescriptorSet& DescriptorSet::Raw(std::vector<uint8_t> descriptor) {
    bytes_.insert(bytes_.end(), descriptor.begin(), descriptor.end());
    // count_ counts descriptors, not bytes; the header's per-speed counts come from it.
    ++count_;
    return *this;
}

std::vector<uint8_t> DescriptorBlock(const DescriptorSet& full, const DescriptorSet& high,
                                     uint32_t extraFlags) {
    std::vector<uint8_t> block;
    Put32(block, FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
    Put32(block, 0);  // the length, filled in below
    Put32(block, FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC | extraFlags);
    Put32(block, full.Count());
    Put32(block, high.Count());
    block.insert(block.end(), full.Bytes().begin(), full.Bytes().end());
    block.insert(block.end(), high.Bytes().begin(), high.Bytes().end());
    // The length covers the whole block, header included, so it is known only once both sets are
    // in; it replaces the four zero bytes at offset 4.
    std::vector<uint8_t> length;
    Put32(length, static_cast<uint32_t>(block.size()));
    std::copy(length.begin(), length.end(), block.begin() + 4);
    return block;
}

std::vector<uint8_t> EmptyStringsBlock() {
    std::vector<uint8_t> block;
    Put32(block, FUNCTIONFS_STRINGS_MAGIC);
    Put32(block, 16);  // this header alone
    Put32(block, 0);   // strings
    Put32(block, 0);   // languages
    return block;
}

}  // namespace quill::realdrv::gadget
