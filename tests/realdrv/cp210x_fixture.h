// The emulated CP2102 under the kernel's cp210x.
#pragma once

#include "tests/realdrv/gadget/cp210x_chip.h"
#include "tests/realdrv/gadget_fixture.h"

namespace quill::realdrv {

using Cp210xTest = GadgetTest<gadget::Cp210xChip>;

}  // namespace quill::realdrv
