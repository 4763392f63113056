#pragma once
// A system model with a main window that records what is posted to it, and X9 devices put straight into the
// model, optionally with a stand-in panel; helpers that read the device's waiting messages.

#include "devices/x9/CX9Device.h"
#include "foundation/Messages.h"
#include "tests/devices/shared/FamilyModelTest.h"
#include "tests/devices/shared/QueuedMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace x9_test {

using family_test::ClearQueue;
using family_test::Commands;
using family_test::Int;
using family_test::Queue;
using family_test::Sent;

} // namespace x9_test

class X9Test : public FamilyModelTest<CX9Device> {
protected:
    X9Test() : FamilyModelTest("X9", {0x02, 0x58, 0x39}, 7) {}

    static CMACAddress Mac(std::uint8_t last) { return CMACAddress(0x02, 0x58, 0x39, 0x00, 0x00, last); }
};
