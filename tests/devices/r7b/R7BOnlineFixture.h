#pragma once
// An R7B device of the model connected to an emulated R7B device on loopback, with the program's user interface
// installed so that the device's questions run through the real dialogs that a test scripts.

#include "core/CCore.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

class R7BOnlineFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t kKey = 41;
    static constexpr std::int32_t kModel = 501;
    static constexpr std::int32_t kFirmware = 200150;
    static constexpr std::array<std::uint8_t, 6> kDeviceMac = {0x02, 0x52, 0x37, 0x42, 0x00, 0x41};

    explicit R7BOnlineFixture(std::int32_t model = kModel) : r7b(Info(model)), emulated(online.Emulate(Info(model)))
    {
        r7b.Attach(emulated);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7BDevice>(core.get(), model, kKey, "Stage", CMACAddress(kDeviceMac.data())));
        online.Use(*device, emulated);
    }
    ~R7BOnlineFixture() override
    {
        online.Release();
        core.reset();
    }

    static std::vector<std::uint8_t> Info(std::int32_t model = kModel)
    {
        std::vector<std::uint8_t> info = EmuInfoRecord(model, kDeviceMac, "Stage");
        std::vector<std::uint8_t> word;
        EmuPutInt32(word, kFirmware);
        std::copy(word.begin(), word.end(), info.begin() + 8 + 60);
        return info;
    }

    static std::vector<std::uint8_t> BlockOf(const CR7BSettings& settings, int block)
    {
        std::vector<std::uint8_t> bytes(r7b::kBlockPayloadCapacity);
        bytes.resize(std::size_t(r7b::WriteParameterBlock(settings, block, bytes.data())));
        return bytes;
    }
    // The emulated device runs the factory settings (every channel linked with itself, nothing muted) rather than
    // its zeroed records.
    void HoldFactorySettings()
    {
        auto factory = std::make_unique<CR7BSettings>();
        CR7BPresetHeader header;
        r7b::SetDefaultSettings(*factory, header, "Stage", device->IsAmplifierModel());
        std::vector<std::uint8_t> bytes(CR7BPresetHeader::kSize);
        header.WriteTo(bytes.data());
        r7b.SetHeader(0, bytes);
        for (int block = 0; block < CR7BDevice::kParameterBlocks; ++block)
            r7b.SetBlock(0, block, BlockOf(*factory, block));
    }

    // Reads the device and waits until the model holds it and nothing is waiting.
    void GoOnline()
    {
        online.Connect(*core, 0);
        ASSERT_TRUE(FamilyOnline::RunUntil(
            [&] { return device->IsOnline() && device->GetInfoRecord().firmwareVersion == kFirmware; }));
        ASSERT_TRUE(online.Settle());
    }

    ProgramUiHome m_uiHome;
    FamilyOnline online;
    CEmuR7BDevice r7b;
    CEmulatedDevice& emulated;
    std::unique_ptr<CCore> core;
    CR7BDevice* device = nullptr;
};
