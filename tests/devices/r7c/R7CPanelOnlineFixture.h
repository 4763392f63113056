#pragma once
// An R7C shown with its real control panel and online against an emulated R7C on loopback that keeps what the
// program sends and answers the reads with it, for the tests of what a page's edits send.

#include "tests/devices/r7c/R7CPanelFixture.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <array>
#include <cstdint>
#include <vector>

class R7CPanelOnlineFixture : public R7CPanelTest {
protected:
    static constexpr std::array<std::uint8_t, 6> kMac{0x02, 0x52, 0x43, 0x00, 0x00, 0x72};

    ~R7CPanelOnlineFixture() override { m_online.Release(); }

    // The device shown with its panel at 840 x 700, online; its frames are handled as they arrive, without a main
    // window, as in the other online fixtures. Without `keepsWhatIsSent` the emulated device gives the emulator's
    // default answers, which leave the device the module slots it starts with.
    CR7CControlPanel& Start(bool keepsWhatIsSent = true)
    {
        m_core->SetMainWindow(nullptr);
        m_emulated = &m_online.Emulate(m_r7c.InfoAnswer());
        if (keepsWhatIsSent)
            m_r7c.Attach(*m_emulated);
        m_device = MakeShown(840, 700, kMac[5]);
        Connect();
        return Panel(m_device);
    }
    // Goes online (again) and waits until everything the session start sends is answered.
    void Connect()
    {
        m_online.Use(*m_device, *m_emulated);
        m_online.Connect(*m_core, 0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_device->IsOnline(); }));
        ASSERT_TRUE(m_online.Settle());
    }
    // The frames the emulated device read since the last call, once everything sent is answered; keep-alives and
    // polls left out.
    std::vector<CEmuFrame> TakeFrames()
    {
        EXPECT_TRUE(m_online.Settle());
        std::vector<CEmuFrame> frames;
        const auto events = m_emulated->Events();
        for (std::size_t n = m_seen; n < events.size(); ++n) {
            const CEmuFrame& frame = events[n].frame;
            if (!events[n].sent && !(frame.index == -1 && FamilyOnline::IsKeepAliveOrPoll(frame.command)))
                frames.push_back(frame);
        }
        m_seen = events.size();
        return frames;
    }
    // The commands of TakeFrames.
    std::vector<std::int32_t> TakeCommands()
    {
        std::vector<std::int32_t> commands;
        for (const CEmuFrame& frame : TakeFrames())
            commands.push_back(frame.command);
        return commands;
    }

    // Made first and gone last: the emulated device's answers use it until the connection ends.
    CEmuR7CDevice m_r7c{EmuInfoRecord(CR7CDevice::kModel, kMac, "Stage")};
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CSwitchableR7C* m_device = nullptr;
    std::size_t m_seen = 0;
};
