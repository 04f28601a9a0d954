// The emulated CDC-ACM modem under the kernel's cdc_acm.
#pragma once

#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget_fixture.h"

namespace quill::realdrv {

using AcmTest = GadgetTest<gadget::CdcAcmChip>;

}  // namespace quill::realdrv
