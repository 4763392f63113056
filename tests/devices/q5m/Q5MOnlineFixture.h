#pragma once
// A Q5M device of the model connected to an emulated Q5M on loopback, with helpers to wait for the exchange.

#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/q5m/CEmuQ5M.h"

#include <functional>
#include <vector>

class Q5MOnlineTest : public Q5MTest {
protected:
    Q5MOnlineTest()
    {
        m_emulated = &m_online.Emulate(m_emu.Config(CEmulator::DeviceAddress(0)));
        m_emu.Attach(*m_emulated);
    }
    ~Q5MOnlineTest() override { m_online.Release(); }

    static bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 10000); }
    CQ5MDevice* Connectable(std::int32_t model)
    {
        m_device = Add(model, 0x77);
        m_online.Use(*m_device, *m_emulated);
        return m_device;
    }
    bool Settled() { return m_online.Idle(); }
    // The device-level commands the emulator read, keep-alives left out.
    std::vector<std::int32_t> ReadCommands() const { return FamilyOnline::ReadCommands(*m_emulated, true); }

    CEmuQ5M m_emu{201, {0x02, 0x51, 0x35, 0x4D, 0x00, 0x77}, "Stage", 3};
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CQ5MDevice* m_device = nullptr;
};
