// The emulated CH341 under the kernel's ch341 (a ttyUSB node).
#pragma once

#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/gadget_fixture.h"

namespace quill::realdrv {

using Ch341Test = GadgetTest<gadget::Ch341Chip>;

}  // namespace quill::realdrv
