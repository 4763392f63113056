// An R7A device of the model goes online against an emulated R7A device on loopback. Reading the device fills
// the model with the device's information, presets and channel settings, and the device's own reports reach the
// model; sending the file's settings leaves a second device holding exactly what the first one held. The
// emulator builds and reads its bytes from its own knowledge of the layouts, so these tests cross-check the
// program's.

#include "core/CCore.h"
#include "foundation/CParamValue.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

namespace {

constexpr int32_t kKey = 12;
constexpr int32_t kModel = 301;
constexpr int32_t kMaxLevel = 2200;
constexpr int32_t kFirmware = 10000180; // takes FIR configurations
const std::array<uint8_t, 6> kOnlineMac = {0x02, 0x52, 0x37, 0x41, 0x00, 0x0A};

// One parameter of the model and the value the device's state says it must hold.
struct Expected {
    CParamAddress address;
    int32_t value;
    bool isBool = false;
};

// Every parameter the channel answers carry, as the model must hold it after reading them: in the program's
// units, thresholds absolute.
std::vector<Expected> ExpectedValues(const CEmuR7ASettings& s)
{
    std::vector<Expected> out;
    auto add = [&out](int channel, int type, int param, int sub, int32_t value, int extra = 0) {
        out.push_back({CParamAddress(kKey, channel, type, param, sub, extra), value, false});
    };
    auto flag = [&out](int channel, int type, int param, int sub, bool value, int extra = 0) {
        out.push_back({CParamAddress(kKey, channel, type, param, sub, extra), value ? 1 : 0, true});
    };
    auto band = [&](int channel, int sub, const EmuFilter& f, bool crossover) {
        add(channel, 3, 4, sub, f.type);
        add(channel, 3, 2, sub, f.frequency);
        if (!crossover) {
            add(channel, 3, 1, sub, f.gain);
            add(channel, 3, 3, sub, f.q);
        }
        flag(channel, 3, 5, sub, f.bypass != 0);
    };
    for (int c = 0; c < CEmuR7ASettings::kChannels; ++c) {
        add(c, 0, 0, 0, s.gains[c].gain);
        flag(c, 0, 1, 0, s.gains[c].flags & 1);
        flag(c, 0, 2, 0, s.gains[c].flags & 2);
        add(c, 2, 0, 0, s.delays[c].delay);
    }
    for (int i = 0; i < CEmuR7ASettings::kInputs; ++i) {
        const auto& c = s.compressors[i];
        add(i, 5, 0, 0, c.threshold + kMaxLevel);
        add(i, 5, 1, 0, c.ratio);
        add(i, 5, 2, 0, c.attack);
        add(i, 5, 3, 0, c.release);
        add(i, 5, 4, 0, c.knee);
        for (int b = 0; b < 3; ++b) {
            const auto& d = s.dynamicEqs[i * 3 + b];
            add(i, 6, 1, b, d.gain);
            add(i, 6, 2, b, d.frequency);
            add(i, 6, 3, b, d.q);
            add(i, 6, 4, b, d.type);
            add(i, 6, 5, b, d.threshold + kMaxLevel);
            add(i, 6, 6, b, d.ratio);
            add(i, 6, 7, b, d.attack);
            add(i, 6, 8, b, d.release);
            add(i, 6, 9, b, d.auxLevel);
            add(i, 6, 10, b, int32_t(d.mode & 0xFF));
            add(i, 6, 12, b, int32_t(d.mode >> 28));
            flag(i, 6, 11, b, d.bypass != 0);
        }
        for (int b = 0; b < 8; ++b)
            band(i, b, s.inputEqs[i * 8 + b], false);
        band(i, 8, s.inputHighPass[i], true);
        for (int b = 0; b < 28; ++b)
            add(i, 11, 0, b, s.graphicEqs[i].bands[b]);
        add(i, 11, 1, 0, s.graphicEqs[i].bypass);
    }
    for (int o = 0; o < CEmuR7ASettings::kOutputs; ++o) {
        const int c = CEmuR7ASettings::kInputs + o;
        for (int b = 0; b < 16; ++b)
            band(c, b, s.outputEqs[o * 16 + b], false);
        band(c, 16, s.outputHighPass[o], true);
        band(c, 17, s.outputLowPass[o], true);
        const auto& l = s.limiters[o];
        add(c, 4, 0, 0, l.threshold + kMaxLevel);
        add(c, 4, 1, 0, l.attack);
        add(c, 4, 2, 0, l.releaseFactor);
        add(c, 4, 3, 0, l.clipThreshold);
        add(c, 4, 4, 0, l.clipReleaseFactor);
        flag(c, 4, 5, 0, l.autoMode != 0);
        for (int i = 0; i < CEmuR7ASettings::kInputs; ++i) {
            const auto& m = s.matrix[i * CEmuR7ASettings::kOutputs + o];
            add(c, 1, 0, kKey, m.gain, i);
            flag(c, 1, 1, kKey, m.flags & 1, i);
        }
    }
    return out;
}

int32_t Held(CDevice& device, const Expected& e)
{
    const CParamValue value = device.GetValue(e.address);
    const int32_t held = value.GetType() == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
    return e.isBool ? (held != 0 ? 1 : 0) : held;
}

std::string Describe(const CParamAddress& a)
{
    std::ostringstream text;
    text << "{" << a.GetDeviceKey() << ", " << a.GetChannel() << ", " << a.GetObjectType() << ", " << a.GetParamId()
         << ", " << a.GetSubIndex() << ", " << a.GetExtra() << "}";
    return text.str();
}

// The block data of a message the program builds for a preset number.
std::vector<uint8_t> ProgramBlock(CR7ADevice& device, int preset, int block)
{
    std::lock_guard lock(device.GetMutex());
    const auto message = device.NewPresetBlockMessage(preset, block);
    if (!message || message->GetLength() < 12)
        return {};
    return std::vector<uint8_t>(message->GetPayload() + 12, message->GetPayload() + message->GetLength());
}

std::vector<uint8_t> ProgramHeader(CR7ADevice& device, int preset)
{
    std::lock_guard lock(device.GetMutex());
    const auto message = device.NewPresetBlockMessage(preset, 125);
    if (!message || message->GetLength() < 8)
        return {};
    return std::vector<uint8_t>(message->GetPayload() + 8, message->GetPayload() + message->GetLength());
}

// Outputs 1 and 2 of device A are linked, so the device runs them alike (and the program mirrors a change of
// one onto the other).
CEmuR7ASettings WithOutputs1And2Alike(CEmuR7ASettings s)
{
    s.gains[5] = s.gains[4];
    s.delays[5] = s.delays[4];
    std::copy_n(s.outputEqs.begin(), 16, s.outputEqs.begin() + 16);
    s.outputHighPass[1] = s.outputHighPass[0];
    s.outputLowPass[1] = s.outputLowPass[0];
    s.limiters[1] = s.limiters[0];
    for (size_t i = 0; i < CEmuR7ASettings::kInputs; ++i)
        s.matrix[i * 8 + 1] = s.matrix[i * 8];
    return s;
}

class R7AOnlineTest : public ::testing::Test {
protected:
    R7AOnlineTest()
        : r7aA(kModel, kOnlineMac, "Stage Left"),
          r7aB(kModel, kOnlineMac, "Spare"),
          deviceA(Emulate(0, r7aA, kOnlineMac, "Stage Left")),
          deviceB(Emulate(1, r7aB, kOnlineMac, "Spare"))
    {
        core.SetMainWindow(&window);
        CMACAddress mac(kOnlineMac.data());
        device = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, kModel, kKey, "Stage Left", mac, nullptr));
        online.Use(*device, deviceA);
    }
    ~R7AOnlineTest() override
    {
        online.Release();
        core.SetMainWindow(nullptr);
    }

    CEmulatedDevice& Emulate(int n, CEmuR7ADevice& r7a, const std::array<uint8_t, 6>& mac, const std::string& name)
    {
        r7a.SetInfoWord(CEmuR7ADevice::kInfoFirmware, kFirmware);
        auto info = EmuInfoRecord(kModel, mac, name);
        CEmulatedDevice& emulated = online.Emulate(info, n);
        r7a.Attach(emulated);
        return emulated;
    }

    // Device A in a state that differs from the factory in every part the program reads: the current settings
    // and header, two stored presets, one of them with FIR filters on two outputs.
    void ArrangeDeviceA()
    {
        r7aA.SetInfoWord(CEmuR7ADevice::kInfoSystemFlag, 0);
        r7aA.SetInfoByte(CEmuR7ADevice::kInfoCurrentPreset, 58 | 0x80);
        r7aA.SetSettings(0, WithOutputs1And2Alike(CEmuR7ASettings::Distinct(1)));
        auto current = CEmuR7ADevice::FactoryHeader("Show");
        current[CEmuR7ADevice::kHeaderRoutingMode] = 3;
        current[CEmuR7ADevice::kHeaderLinks + 4] = 0x03; // outputs 1 and 2 linked
        current[CEmuR7ADevice::kHeaderLinks + 5] = 0x03;
        std::memcpy(current.data() + CEmuR7ADevice::kHeaderChannelNames + 12 * 6, "Sub L", 6);
        r7aA.SetHeader(0, current);
        const std::pair<int, std::string> presets[] = {{3, "Matinee"}, {57, "Evening"}};
        for (const auto& [slot, name] : presets) {
            r7aA.SetStored(slot, true);
            r7aA.SetSettings(slot + 1, CEmuR7ASettings::Distinct(slot));
            auto header = CEmuR7ADevice::FactoryHeader(name);
            header[CEmuR7ADevice::kHeaderRecallFlags] = 0x0A;
            r7aA.SetHeader(slot + 1, header);
        }
        // slot 57: FIR mode 3 (two channels of 1024 taps) on FIR channels 1 and 6
        auto header = r7aA.Header(58);
        header[CEmuR7ADevice::kHeaderFirMode] = 3;
        header[CEmuR7ADevice::kHeaderFirMask] = 0x42;
        r7aA.SetHeader(58, header);
        CEmuR7ADevice::Fir fir;
        for (int t = 0; t < 1024; ++t) {
            fir.coefficients[1 * 1024 + size_t(t)] = 1000 + t;
            fir.coefficients[6 * 1024 + size_t(t)] = -2000 - t;
        }
        fir.names[1] = "left.csv";
        fir.names[6] = "right.txt";
        r7aA.SetFirData(58, fir);
    }

    bool RunUntil(const std::function<bool()>& done, int timeoutMs = FamilyOnline::kTimeoutMs)
    {
        return FamilyOnline::RunUntil(done, timeoutMs);
    }

    bool ModelHolds(const CEmuR7ASettings& settings)
    {
        for (const auto& e : ExpectedValues(settings))
            if (Held(*device, e) != e.value)
                return false;
        return true;
    }

    bool ModelHoldsDeviceA()
    {
        if (!ModelHolds(r7aA.Settings(0)) || ProgramHeader(*device, 0) != r7aA.Header(0))
            return false;
        for (int number : {4, 58})
            for (int b = 0; b < 5; ++b)
                if (ProgramBlock(*device, number, b) != r7aA.Settings(number).WriteBlock(b))
                    return false;
        return device->m_presets[57].firCoefficients[6 * 1024 + 1023] == -3023;
    }

    FamilyOnline online;
    CEmuR7ADevice r7aA;
    CEmuR7ADevice r7aB; // stands in for A's unit, at an address of its own
    CEmulatedDevice& deviceA;
    CEmulatedDevice& deviceB;
    CCore core;
    CWindow window;
    CR7ADevice* device = nullptr;
};

TEST_F(R7AOnlineTest, ReadingTheDeviceFillsTheModelWithItsInformationPresetsAndChannelSettings)
{
    ArrangeDeviceA();
    device->Connect(core.GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return ModelHoldsDeviceA(); })) << "the model never held device A's state";

    // The information record.
    EXPECT_EQ(device->GetName(), "Stage Left");
    EXPECT_EQ(device->GetFirmwareVersion(), kFirmware);
    EXPECT_EQ(device->GetCurrentPreset(), 57);

    // Every channel parameter, field by field.
    for (const auto& e : ExpectedValues(r7aA.Settings(0)))
        EXPECT_EQ(Held(*device, e), e.value) << Describe(e.address);

    // The current header and the stored presets, byte for byte.
    EXPECT_EQ(ProgramHeader(*device, 0), r7aA.Header(0));
    for (int slot = 0; slot < CEmuR7ADevice::kPresetSlots; ++slot)
        EXPECT_EQ(device->m_presetStored[size_t(slot)] != 0, slot == 3 || slot == 57) << slot;
    for (int number : {4, 58}) {
        EXPECT_EQ(ProgramHeader(*device, number), r7aA.Header(number)) << "preset " << number;
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(ProgramBlock(*device, number, b), r7aA.Settings(number).WriteBlock(b))
                << "preset " << number << " block " << b;
    }
    const auto fir = r7aA.FirData(58);
    const auto& preset = device->m_presets[57];
    EXPECT_TRUE(std::equal(fir.coefficients.begin(), fir.coefficients.end(), preset.firCoefficients.begin()));
    EXPECT_EQ(preset.firNames[1].GetStdString(), "left.csv");
    EXPECT_EQ(preset.firNames[6].GetStdString(), "right.txt");

    // What went over the wire: the session's requests in their order, each preset's five blocks in the order
    // 0, 1, 3, 4, 2, and the FIR chunks of the preset that has them.
    std::vector<int32_t> blocks;
    int firChunks = 0;
    for (const auto& received : deviceA.Received()) {
        if (received.frame.command == 120 && received.frame.ValueAt(0) == 57)
            blocks.push_back(received.frame.ValueAt(4));
        firChunks += received.frame.command == 149 ? 1 : 0;
    }
    EXPECT_EQ(blocks, (std::vector<int32_t>{0, 1, 3, 4, 2}));
    EXPECT_EQ(firChunks, 8);
}

// The device's own reports reach the model: a change made on the device itself makes the program read the
// current header and every channel again, a status report lands in the device's status record and a level
// report brings the device's message error count.
TEST_F(R7AOnlineTest, TheDevicesOwnReportsReachTheModel)
{
    ArrangeDeviceA();
    device->Connect(core.GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return ModelHoldsDeviceA(); })) << "the model never held device A's state";

    const CEmuR7ASettings changed = WithOutputs1And2Alike(CEmuR7ASettings::Distinct(2));
    r7aA.SetSettings(0, changed);
    auto header = r7aA.Header(0);
    std::memcpy(header.data(), "Changed On The Device", 22);
    r7aA.SetHeader(0, header);
    r7aA.SendSettingsChanged();
    ASSERT_TRUE(RunUntil([&] { return ModelHolds(changed) && ProgramHeader(*device, 0) == header; }))
        << "the model never followed the device's change";

    std::vector<uint8_t> status(60, 0);
    for (size_t n = 0; n < status.size(); ++n)
        status[n] = uint8_t(n * 3 + 1);
    r7aA.SetStatus(status);
    r7aA.SendStatusReport();
    ASSERT_TRUE(RunUntil([&] { return std::equal(status.begin(), status.end(), device->m_status.begin()); }));

    // A level report with its 37th word carries the device's message error count.
    std::vector<int32_t> levels(CEmuR7ADevice::kLevelWords, 0x400000);
    levels.back() = 9;
    r7aA.SetLevelWords(levels);
    r7aA.SendLevelReport();
    ASSERT_TRUE(RunUntil([&] { return device->m_messageErrorCount == 9; }));
}

TEST_F(R7AOnlineTest, SendingTheFilesSettingsLeavesTheDeviceHoldingThemByteForByte)
{
    ArrangeDeviceA();
    device->Connect(core.GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return ModelHoldsDeviceA(); })) << "the model never held device A's state";
    device->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return deviceA.OpenConnections() == 0; }));

    // The same model now goes online to device B and sends what it holds.
    device->SetAddresses(deviceB.Address(), "127.0.0.1");
    device->Connect(core.GetIoService(), 1);
    auto holdsA = [&] {
        for (int number : {0, 4, 58})
            for (int b = 0; b < 5; ++b)
                if (r7aB.Settings(number).WriteBlock(b) != r7aA.Settings(number).WriteBlock(b))
                    return false;
        return deviceB.CountCommand(124) == 1;
    };
    ASSERT_TRUE(RunUntil(holdsA)) << "device B never held device A's settings";

    for (int number : {0, 4, 58}) {
        EXPECT_EQ(r7aB.Header(number), r7aA.Header(number)) << "preset " << number;
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(r7aB.Settings(number).WriteBlock(b), r7aA.Settings(number).WriteBlock(b))
                << "preset " << number << " block " << b;
    }
    for (int slot = 0; slot < CEmuR7ADevice::kPresetSlots; ++slot)
        EXPECT_EQ(r7aB.IsStored(slot), slot == 3 || slot == 57) << slot;
    const auto info = r7aB.Info();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data())), "Stage Left");
}

} // namespace
