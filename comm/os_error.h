// The one place where errno becomes an IoStatus.
#pragma once

#include "comm/port_device.h"

namespace quill::comm {

IoStatus IoStatusFromErrno(int err);

}  // namespace quill::comm
