// The one place where errno, or what poll says of a device, becomes an
// IoStatus.
#pragma once

#include "port_device.h"

namespace quill::comm {

IoStatus IoStatusFromErrno(int err);

// A device's poll events: Invalid for POLLNVAL, Hangup for POLLHUP or
// POLLERR (the device is gone), Ok for anything else.
IoStatus IoStatusFromRevents(short revents);

}  // namespace quill::comm
