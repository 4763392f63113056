#pragma once
// A system model holding one online R7B device (model 501 unless a test picks another).

#include "devices/r7b/CR7BDevice.h"
#include "tests/devices/shared/DeviceModelFixture.h"

class R7BDeviceTest : public DeviceModelFixture<CR7BDevice> {
public:
    static constexpr std::int32_t kModel = 501;

    R7BDeviceTest() : DeviceModelFixture<CR7BDevice>(kModel) {}

    // Locks the device with a PIN, restricted access allowed, and the given permission bits.
    static void LockWithPermissions(CR7BDevice& d, std::uint32_t permissions)
    {
        d.m_info.lockWord = 0x20000 | 4321;
        d.m_info.permissionMask = std::int32_t(permissions);
    }
    // Links every channel of `channels` with each other in the current header's first mask array.
    void Link(std::initializer_list<int> channels)
    {
        std::uint8_t mask = 0;
        for (int c : channels)
            mask |= std::uint8_t(1u << (c % 8));
        for (int c : channels)
            device->m_header.arrays[0][std::size_t(c)] = mask;
    }
};

// A fresh system for each row of a table test.
class R7BSystem : public R7BDeviceTest {
    void TestBody() override {}
};
