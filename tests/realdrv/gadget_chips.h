// The emulated chips that typed tests run on, each under its own driver.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/gadget/cp210x_chip.h"
#include "tests/realdrv/gadget/pl2303_chip.h"
#include "tests/realdrv/gadget_fixture.h"

namespace quill::realdrv {

using GadgetChips =
    ::testing::Types<gadget::CdcAcmChip, gadget::Ch341Chip, gadget::Cp210xChip, gadget::Pl2303Chip>;

struct ChipNames {
    template <class Chip>
    static std::string GetName(int) {
        return NameOf(static_cast<const Chip*>(nullptr));
    }
};

}  // namespace quill::realdrv
