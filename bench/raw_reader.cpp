// raw_reader DEVICE SECONDS: the plain poll + read(2048) loop that whole
// programs are compared with, on a device someone else floods. Prints the
// bytes it read and its rate.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_pty.h"

int main(int argc, char** argv) {
    using namespace quill::bench;
    if (argc != 3) {
        std::fprintf(stderr, "usage: raw_reader DEVICE SECONDS\n");
        return 2;
    }
    quill::comm::UniqueFd fd(::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        std::perror(argv[1]);
        return 1;
    }
    termios t{};
    if (::tcgetattr(fd.get(), &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd.get(), TCSANOW, &t);
    }
    ::tcflush(fd.get(), TCIFLUSH);  // as a program that opens the port does
    const Seconds duration(std::atof(argv[2]));
    uint64_t bytes = 0;
    uint8_t buffer[2048];
    const auto start = Clock::now();
    while (Clock::now() - start < duration) {
        pollfd p{fd.get(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) bytes += static_cast<uint64_t>(n);
    }
    const double seconds = Seconds(Clock::now() - start).count();
    std::printf("%llu bytes in %.3f s, %.0f bytes/s\n", static_cast<unsigned long long>(bytes),
                seconds, static_cast<double>(bytes) / seconds);
    return 0;
}
