#include "tests/realdrv/gadget/emulated_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "tests/realdrv/gadget/ffs_descriptors.h"

namespace quill::realdrv::gadget {
namespace {

// dummy_hcd runs high speed: 512-byte bulk packets.
constexpr size_t kPacket = 512;
// The host drivers send no zero-length packet after a transfer that fills
// whole packets, so a longer read could wait for a short packet that never
// comes, with the data stranded: one packet per read.
constexpr size_t kBulkOutRead = kPacket;
// The largest piece handed to the kernel in one write.
constexpr size_t kInPiece = 16384;

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

}  // namespace

EmulatedDevice::EmulatedDevice(const std::string& name, std::unique_ptr<SerialChip> chip)
    : chip_(std::move(chip)), gadget_(name, chip_->Vendor(), chip_->Product(), chip_->Release()) {
    ep0_ = OpenEndpoint(0);
    if (!WriteAll(ep0_.get(), chip_->Descriptors()) || !WriteAll(ep0_.get(), EmptyStringsBlock())) {
        throw std::system_error(errno, std::generic_category(), "descriptors refused");
    }
    const EndpointFiles files = chip_->Endpoints();
    bulkIn_ = OpenEndpoint(files.bulkIn);
    bulkOut_ = OpenEndpoint(files.bulkOut);
    if (files.interruptIn != 0) interruptIn_ = OpenEndpoint(files.interruptIn);

    const auto start = [this](auto body) {
        threads_.push_back(std::make_unique<KickableThread>(body));
    };
    start([this](const KickableThread& self) { ServeControl(self); });
    start([this](const KickableThread& self) { ReadBulkOut(self); });
    start([this](const KickableThread& self) { WriteIn(self, bulkIn_.get(), data_); });
    if (interruptIn_) {
        start([this](const KickableThread& self) {
            WriteIn(self, interruptIn_.get(), signals_, &host_.reportsTaken);
        });
    }
    if (!gadget_.Plug()) {
        StopThreads();
        throw std::system_error(errno, std::generic_category(), "no UDC");
    }
}

EmulatedDevice::~EmulatedDevice() {
    if (gadget_.Plugged()) Unplug();
    StopThreads();
}

void EmulatedDevice::StopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    threads_.clear();
}

comm::UniqueFd EmulatedDevice::OpenEndpoint(int number) const {
    const std::string path = gadget_.EndpointDir() + "/ep" + std::to_string(number);
    comm::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) throw std::system_error(errno, std::generic_category(), path);
    return fd;
}

void EmulatedDevice::Send(std::span<const uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        for (size_t at = 0; at < bytes.size(); at += kInPiece) {
            const auto piece = bytes.subspan(at, std::min(kInPiece, bytes.size() - at));
            data_.emplace_back(piece.begin(), piece.end());
        }
    }
    queued_.notify_all();
}

std::vector<uint8_t> EmulatedDevice::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool EmulatedDevice::WaitReceived(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

void EmulatedDevice::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

HostSettings EmulatedDevice::Host() const {
    std::lock_guard lock(mutex_);
    return host_;
}

void EmulatedDevice::Raise(const DeviceSignals& signals) {
    {
        std::lock_guard lock(mutex_);
        auto packet = chip_->SignalPacket(signals);
        chip_->SetLines(signals);
        if (packet.empty()) return;
        signals_.push_back(std::move(packet));
    }
    queued_.notify_all();
}

bool EmulatedDevice::Unplug() {
    {
        std::lock_guard lock(mutex_);
        data_.clear();
        signals_.clear();
    }
    return gadget_.Unplug();
}

bool EmulatedDevice::Plug() { return gadget_.Plug(); }

void EmulatedDevice::ReadBulkOut(const KickableThread& self) {
    uint8_t packet[kBulkOutRead];
    while (!self.Stopping()) {
        // Fails while unplugged or reset; it waits for the next enable.
        const ssize_t n = ::read(bulkOut_.get(), packet, sizeof packet);
        if (n <= 0) continue;
        {
            std::lock_guard lock(mutex_);
            received_.insert(received_.end(), packet, packet + n);
        }
        arrived_.notify_all();
    }
}

void EmulatedDevice::WriteIn(const KickableThread& self, int fd,
                             std::deque<std::vector<uint8_t>>& queue, int* taken) {
    for (;;) {
        std::vector<uint8_t> piece;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue.empty(); });
            if (stopping_) return;
            piece = std::move(queue.front());
            queue.pop_front();
        }
        // A write blocks until the host takes it. One cut off by an unplug
        // is dropped, like the rest of the queue.
        size_t at = 0;
        while (at < piece.size() && !self.Stopping()) {
            const ssize_t n = ::write(fd, piece.data() + at, piece.size() - at);
            if (n > 0) {
                at += static_cast<size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                break;
            }
        }
        // A transfer that ends on a packet boundary ends with a zero-length
        // packet, or the host's larger read waits for more with it.
        if (at == piece.size() && at % kPacket == 0) (void)::write(fd, piece.data(), 0);
        if (at == piece.size() && taken != nullptr) {
            std::lock_guard lock(mutex_);
            ++*taken;
        }
    }
}

}  // namespace quill::realdrv::gadget
