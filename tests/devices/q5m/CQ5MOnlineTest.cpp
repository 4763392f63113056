// A Q5M device goes online against an emulated Q5M on loopback: reading mirrors the emulator's state field by
// field; sending writes the document's settings, which the emulator takes apart with its own layout knowledge;
// locked settings on old firmware fall back to reading.

#include "comm/CReceivedFrameInbox.h"
#include "core/ParamRouting.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/devices/q5m/Q5MMirror.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

TEST_F(Q5MOnlineTest, ReadingMirrorsTheDeviceFieldByField)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));

    EXPECT_EQ(device->GetName(), "Stage");
    EXPECT_EQ(device->GetFirmwareVersion(), 600400);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Emu Current");
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(5), "Out 2");
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));
    q5m_test::MirrorOptions blocks;
    blocks.wholeBlocks = true;
    for (int slot = 0; slot < 30; ++slot) {
        ASSERT_EQ(device->IsPresetValid(slot), slot < 3) << slot;
        if (slot >= 3)
            continue;
        EXPECT_EQ(device->GetPresetHeader(slot)->GetName(), "Emu Preset " + std::to_string(slot + 1));
        q5m_test::ExpectMirrors(*device->GetPresetSettings(slot), m_emu.Settings(slot + 1), blocks);
    }
    // The connection's identity check, the information, one answer per channel; the current header and three
    // stored ones.
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_GET_INFO), 2u + 12u);
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_GET_PRESET_HEADER), 4u);
}

TEST_F(Q5MOnlineTest, SendingWritesTheDocumentsSettingsThatTheDeviceReadsBackByteForByte)
{
    CQ5MDevice* device = Connectable(201);
    device->SetName("Front");
    device->GetInfo().firmwareVersion = 600372; // later than the last firmware that refuses locked settings
    CQ5MSettings& current = device->GetCurrentSettings();
    current.gains[2].gain = -321;
    current.gains[6].lockBits = 1;
    current.OutputBand(1, 1).frequency = 44444;
    current.InputDynamicBand(3, 1).spare1 = 5;
    device->SetPresetValid(4, true);
    device->GetPresetHeader(4)->SetName("Sent");
    device->GetPresetSettings(4)->limiters[2].attack = 3333;

    device->Connect(m_core->GetIoService(), 1);
    ASSERT_TRUE(RunUntil([&] { return m_emu.BlocksWritten(5) == 4 && Settled(); }));

    // After the connection's identity check.
    EXPECT_EQ(ReadCommands(),
              (std::vector<std::int32_t>{DEVCMD_GET_INFO, DEVCMD_SET_NAME, DEVCMD_SET_PRESET_HEADER, DEVCMD_SET_BLOCK,
                                         DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_GET_INFO, 124,
                                         DEVCMD_SET_PRESET_HEADER, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK, DEVCMD_SET_BLOCK,
                                         DEVCMD_SET_BLOCK}));
    EXPECT_EQ(m_emu.Name(), "Front");
    EXPECT_EQ(m_emu.BlocksWritten(0), 4);
    EXPECT_EQ(m_emu.HeadersWritten(5), 1);
    q5m_test::MirrorOptions blocks;
    blocks.wholeBlocks = true;
    const CEmuQ5MSettings written = m_emu.Settings(0);
    q5m_test::ExpectMirrors(current, written, blocks);
    EXPECT_EQ(written.outputs[2].gain.lock, 1);
    q5m_test::ExpectMirrors(*device->GetPresetSettings(4), m_emu.Settings(5), blocks);
    // Every byte of every block the program wrote is one the emulator understood: encoding what it took gives
    // the same bytes back.
    for (const auto& received : m_emulated->Received()) {
        const CEmuFrame& frame = received.frame;
        if (frame.command != DEVCMD_SET_BLOCK)
            continue;
        const int preset = frame.ValueAt(0);
        const std::vector<std::uint8_t> data(frame.payload.begin() + 12, frame.payload.end());
        EXPECT_EQ(data, m_emu.EncodeBlock(m_emu.Settings(preset), frame.ValueAt(4))) << preset;
    }
    const auto header = m_emu.Settings(5).header;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data())), "Sent");
}

TEST_F(Q5MOnlineTest, EveryKindOfSingleParameterChangeIsKeptByTheDeviceAndReadBackByTheNextSession)
{
    CQ5MDevice* device = Connectable(201);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));

    const std::int32_t key = device->GetKey();
    struct Change {
        int channel, type, param, sub, extra;
        std::int32_t value, valueType;
    };
    const Change changes[] = {
        {1, 0, 0, 0, 0, -1234, PVT_HUNDREDTHS},  // input gain
        {5, 0, 1, 0, 0, 1, PVT_BOOL},            // output mute
        {9, 1, 0, key, 2, -600, PVT_HUNDREDTHS}, // matrix gain from input 3
        {2, 2, 0, 0, 0, 2500, PVT_DELAY},        // input delay
        {10, 2, 0, 0, 0, 4100, PVT_DELAY},       // output delay
        {0, 3, 2, 3, 0, 44400, PVT_FREQUENCY},   // input band
        {3, 3, 2, 6, 0, 4500, PVT_FREQUENCY},    // input high-pass
        {7, 3, 1, 5, 0, 350, PVT_HUNDREDTHS},    // output band
        {8, 3, 2, 9, 0, 1200000, PVT_FREQUENCY}, // output low-pass
        {10, 4, 0, 0, 0, 1500, PVT_HUNDREDTHS},  // output limiter
        {1, 5, 0, 0, 0, 1000, PVT_HUNDREDTHS},   // input compressor
        {2, 6, 2, 1, 0, 61000, PVT_FREQUENCY},   // input dynamic band
        {11, 6, 5, 0, 0, 500, PVT_HUNDREDTHS},   // output dynamic band
    };
    // The value a control hands over for the change at the device's key.
    auto valueOf = [](const Change& c, std::int32_t deviceKey) {
        const CParamAddress address(deviceKey, c.channel, c.type, c.param, c.sub, c.extra);
        return c.valueType == PVT_HUNDREDTHS ? CParamValue(address, c.value)
                                             : CParamValue(address, c.value, c.valueType);
    };
    std::vector<CIntRect> dirty;
    for (const Change& c : changes)
        m_core->SetParamValue(valueOf(c, key), CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    ASSERT_TRUE(m_online.Settle());
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));

    // A new session reads every change back from the device.
    const CQ5MSettings edited = device->GetCurrentSettings();
    m_online.Release();
    CQ5MDevice* again = Add(201, 0x77); // the same device, as a new system finds it
    m_online.Use(*again, *m_emulated);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 24 && Settled(); }));
    for (const Change& c : changes) {
        const CParamValue expected = valueOf(c, again->GetKey());
        EXPECT_EQ(again->GetValue(expected.GetAddress()), expected) << c.channel << " " << c.type << " " << c.param;
    }
    q5m_test::ExpectMirrors(again->GetCurrentSettings(), m_emu.Settings(0));
}

TEST_F(Q5MOnlineTest, LockedSettingsOnOldFirmwareAreReadInstead)
{
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    CQ5MDevice* device = Connectable(201);
    device->GetInfo().firmwareVersion = 600371;
    device->GetPresetSettings(12)->outputLowPass[0].lockBits = 1;

    device->Connect(m_core->GetIoService(), 1);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text,
              "Cannot load locked settings into this firmware version. Getting settings from device instead");
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_SET_BLOCK), 0u);
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_SET_NAME), 0u);
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));
}

} // namespace
