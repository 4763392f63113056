#pragma once
// A system model with a main window that records what is posted to it, and ZKN52 devices put straight into the
// model, optionally with a stand-in panel; helpers that read the device's waiting messages.

#include "devices/zkn52/CZKN52Device.h"
#include "foundation/Messages.h"
#include "tests/devices/shared/FamilyModelTest.h"
#include "tests/devices/shared/QueuedMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zkn52_test {

using family_test::ClearQueue;
using family_test::Commands;
using family_test::Int;
using family_test::Queue;
using family_test::Sent;

inline void Put(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

} // namespace zkn52_test

class ZKN52Test : public FamilyModelTest<CZKN52Device> {
protected:
    ZKN52Test() : FamilyModelTest("ZKN52", {0x02, 0x5A, 0x4B}, 11) {}

    static CMACAddress Mac(std::uint8_t last) { return CMACAddress(0x02, 0x5A, 0x4B, 0x00, 0x00, last); }
    // A device whose panel was asked for, as opening it does: a device makes none before.
    CZKN52Device* AddWithPanel(std::int32_t model, std::uint8_t macLast = 1)
    {
        CZKN52Device* device = Add(model, macLast);
        device->GetControlPanel();
        return device;
    }
};
