#pragma once
// An R7A device of the model connected to an emulated R7A device on loopback, with the program's user interface
// installed so that the device's questions (PIN, confirmations) run through the real dialogs that a test scripts.
// The PIN lock-out list lives in a scratch folder.

#include "app/CProgramUserInterface.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "core/IUserInterface.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class R7AOnlineFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t kKey = 21;
    static constexpr std::int32_t kModel = 301;
    static constexpr std::int32_t kFirmware = 100180; // takes FIR configurations
    static constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x41, 0x00, 0x21};

    R7AOnlineFixture() : r7a(kModel, kMac, "Stage"), emulated(Emulate())
    {
        m_environment.Set("XDG_DATA_HOME", m_home.Path().string());
        m_environment.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()));
        CNetworkSettings::Reload();
        m_previousUi = IUserInterface::Get();
        IUserInterface::Install(&m_ui);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7ADevice>(core.get(), kModel, kKey, "Stage", CMACAddress(kMac.data()), nullptr));
        device->SetAddresses(emulated.Address(), "127.0.0.1");
    }
    ~R7AOnlineFixture() override
    {
        device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        core.reset();
        IUserInterface::Install(m_previousUi);
        m_environment.Restore();
        CNetworkSettings::Reload();
    }

    CEmulatedDevice& Emulate()
    {
        r7a.SetInfoWord(CEmuR7ADevice::kInfoFirmware, kFirmware);
        CEmulatedDevice& d =
            emulator.AddDevice({CEmulator::DeviceAddress(0), EmuInfoRecord(kModel, kMac, "Stage"), true});
        r7a.Attach(d);
        return d;
    }

    // Reads the device and waits until the model holds it and nothing is waiting.
    void GoOnline()
    {
        CCoreTestAccess::SetOnline(*core, true);
        device->Connect(core->GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return device->IsOnline() && device->m_info.firmwareVersion == kFirmware; }));
        ASSERT_TRUE(Settle());
    }
    bool RunUntil(const std::function<bool()>& done) { return CPlatformApp::ProcessEventsUntil(done, 20000); }
    bool Idle()
    {
        std::lock_guard lock(device->GetMutex());
        return !device->IsBulkReadBusy() && device->GetQueue().empty() && !device->GetInFlight();
    }
    // Every queued message sent and answered, and every answer handled: an answer can wait in the inbox after
    // the connection let go of its request, and handling it may queue more.
    bool Settle()
    {
        for (int round = 0; round < 100; ++round) {
            if (!RunUntil([&] { return Idle(); }))
                return false;
            CReceivedFrameInbox::Instance().DeliverPending();
            if (Idle())
                return true;
        }
        return false;
    }
    // The device-level commands the emulator received, keep-alives and polls left out.
    std::vector<std::int32_t> ReceivedCommands() const
    {
        std::vector<std::int32_t> commands;
        for (const auto& r : emulated.Received())
            if (r.frame.index == -1 && r.frame.command != 1066 && r.frame.command != 111)
                commands.push_back(r.frame.command);
        return commands;
    }
    std::int32_t EmuInfoWord(std::size_t offset) const
    {
        const auto info = r7a.Info();
        return std::int32_t(std::uint32_t(info[offset]) | std::uint32_t(info[offset + 1]) << 8 |
                            std::uint32_t(info[offset + 2]) << 16 | std::uint32_t(info[offset + 3]) << 24);
    }
    std::string EmuPresetName(int number) const
    {
        const auto header = r7a.Header(number);
        return std::string(reinterpret_cast<const char*>(header.data()));
    }
    // A panel click: a device-level command through the model.
    void Command(int id, std::int32_t value = 1, int sub = 0, int extra = 0, int typeWord = 0)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, -1, typeWord, id, sub, extra), value, PVT_INTEGER),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
    void CommandText(int id, const std::string& text, int sub = 0)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, -1, 0, id, sub, 0), text),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }

    CScratchFolder m_home;
    ScopedEnvironment m_environment;
    CProgramUserInterface m_ui;
    IUserInterface* m_previousUi = nullptr;
    CEmulator emulator;
    CEmuR7ADevice r7a;
    CEmulatedDevice& emulated;
    std::unique_ptr<CCore> core;
    CR7ADevice* device = nullptr;
};
