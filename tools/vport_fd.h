// The virtual port owns its descriptors the way the serial component does.
#pragma once

#include "comm/unique_fd.h"

namespace quill::vport {

using Fd = comm::UniqueFd;

}  // namespace quill::vport
