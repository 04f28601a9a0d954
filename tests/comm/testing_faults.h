// Makes one system call of the component fail, through the sys_calls seam,
// for as long as a ScopedFault lives; it also counts the matching calls, so
// that a test can wait for a thread to reach one. One at a time: the seam
// has a single hook.
#pragma once

#include <string>

#include "comm/sys_calls.h"

namespace quill::comm::testing {

// Which calls of a kind are meant. The poll sets are told apart by shape:
// the receiving thread waits on (stop, port for input), and checks an
// empty read with (port) alone; the sending thread idles on (stop, wake,
// port) and waits for room on (stop, port for output).
enum class Where { Any, Port, Eventfd, ReceiveWait, EmptyReadCheck, IdleWait, WriteWait };

struct Fault {
    sys::Call call;
    Where where = Where::Any;
    unsigned long request = 0;  // ioctl request; 0 matches any
    int occurrence = 1;         // the nth matching call fails, the others run
    int err = 0;                // 0: nothing fails, calls are only counted
};

class ScopedFault {
public:
    // portPath: the device the component opens, for telling the port apart.
    ScopedFault(const Fault& fault, std::string portPath);
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

    int Matched() const;
    bool Fired() const;
    // Calls of a kind made so far, matching or not.
    int Seen(sys::Call call) const;
};

}  // namespace quill::comm::testing
