#pragma once
// An R7A device of the model connected to an emulated R7A device on loopback, with the program's user interface
// installed so that the device's questions (PIN, confirmations) run through the real dialogs that a test scripts.
// The PIN lock-out list lives in a scratch folder.

#include "core/CCore.h"
#include "devices/r7a/CR7ADevice.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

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
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7ADevice>(core.get(), kModel, kKey, "Stage", CMACAddress(kMac.data()), nullptr));
        online.Use(*device, emulated);
    }
    ~R7AOnlineFixture() override
    {
        online.Release();
        core.reset();
    }

    CEmulatedDevice& Emulate()
    {
        r7a.SetInfoWord(CEmuR7ADevice::kInfoFirmware, kFirmware);
        CEmulatedDevice& d = online.Emulate(EmuInfoRecord(kModel, kMac, "Stage"));
        r7a.Attach(d);
        return d;
    }

    // Reads the device and waits until the model holds it and nothing is waiting.
    void GoOnline()
    {
        online.Connect(*core, 0);
        ASSERT_TRUE(RunUntil([&] { return device->IsOnline() && device->m_info.firmwareVersion == kFirmware; }));
        ASSERT_TRUE(Settle());
    }
    bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done); }
    bool Settle() { return online.Settle(); }
    // The device-level commands the emulator received, keep-alives and polls left out.
    std::vector<std::int32_t> ReceivedCommands() const { return FamilyOnline::ReadCommands(emulated); }
    std::int32_t EmuInfoWord(std::size_t offset) const { return EmuGetInt32(r7a.Info().data() + offset); }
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

    ProgramUiHome m_uiHome;
    FamilyOnline online;
    CEmuR7ADevice r7a;
    CEmulatedDevice& emulated;
    std::unique_ptr<CCore> core;
    CR7ADevice* device = nullptr;
};
