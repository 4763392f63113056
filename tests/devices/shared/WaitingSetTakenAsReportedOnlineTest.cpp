// A set of the program's that waits for the device's answer is taken again over every frame the device sends, as
// the device will take it: its frame's block given to the model's one door for what the device holds, so that the
// rules every reported value obeys hold for it too. A field the model already holds changes nothing (a limiter's
// automatic mode taken again resets nothing, a compressor's release is not pulled again), nothing marks the preset
// changed that the device does not mark, and the device's link gives the linked channels what the frame alters on
// its channel, whatever the program read of them meanwhile.

#include "comm/CConnectionTimings.h"
#include "comm/CDSPDevice.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace waiting_set_taken_as_reported {

using namespace held_settings;

constexpr int kLimiter = 4;
constexpr int kCompressor = 5;

class WaitingSetTakenAsReportedOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    WaitingSetTakenAsReportedOnlineTest() : family(GetParam())
    {
        // A request the device does not answer is written again late enough for its reports to come meanwhile.
        CConnectionTimings timings = m_timings;
        timings.replyChecks = 30;
        CConnectionTimings::Set(timings);
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~WaitingSetTakenAsReportedOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
    }

    static void Send(const CParamValue& value) { ParamRouting::SetParamValue(value, CParamChange{}); }
    static std::int32_t Number(const CParamAddress& address)
    {
        const CParamValue v = ParamRouting::GetParamValue(address);
        return v.GetType() == PVT_HUNDREDTHS ? v.GetHundredths() : v.GetInt();
    }

    // The device as read once online, with `set` and `partner` the outputs the family's held settings link, or null
    // with the failure recorded.
    CDevice* GoOnline(bool linkOutputs)
    {
        if (linkOutputs)
            family.linkDiffering(online.emulator, *emulated);
        CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
        if (device == nullptr || !online.Settle() || played == nullptr) {
            ADD_FAILURE() << "the device was never found and read";
            return nullptr;
        }
        const int firstOutput =
            preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
        set = firstOutput + family.linkedOutputs[0];
        partner = firstOutput + family.linkedOutputs[1];
        return device;
    }

    // Holds the device's answer to a request until the program writes it again, so that what is sent next waits
    // behind it while the device's reports come.
    bool HoldAnAnswer(CDevice& device)
    {
        const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
        emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        device.SendSystemFlag(0);
        return FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; });
    }

    // A change at the device's panel of channel 0's delay, told at once: once the model shows it, the model took
    // every report the device sent before it.
    bool AfterTheReports(std::int32_t key)
    {
        const CParamAddress delay(key, 0, 2, 0, 0, 0);
        const std::int32_t marker = Number(delay) == 4321 ? 4322 : 4321;
        return played->ChangeAtPanel(0, 2, 0, marker) &&
               FamilyOnline::RunUntil([&] { return Number(delay) == marker; });
    }

    const HeldFamily family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    IEmuPlayedDevice* played = nullptr;
    CCore core;
    RecordingWindow window;
    int set = 0;
    int partner = 0;

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

// Both linked outputs' limiters in automatic mode. The program sets the first output's threshold while an answer
// is held; meanwhile the device's panel sets the second output's clip threshold, which its link copies to the
// first. The set's frame carries the first output's clip threshold as the model held it when the user set the
// threshold: the device takes it, and its link carries it back to the second output. Taken again, the automatic
// mode the model already holds resets nothing, and the clip threshold the frame puts back reaches the partner.
class LimiterCrossedOnPartnerOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(LimiterCrossedOnPartnerOnlineTest, TheLinkedOutputsEndAsTheDeviceLeftThem)
{
    CDevice* device = GoOnline(true);
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const auto limiter = [&](int channel, int param) { return CParamAddress(key, channel, kLimiter, param, 0, 0); };
    if (Number(limiter(set, 5)) != 1)
        Send(CParamValue(limiter(set, 5), 1, PVT_BOOL));
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(Number(limiter(set, 5)), 1);
    ASSERT_EQ(Number(limiter(partner, 5)), 1) << "the device's link did not carry the automatic mode";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    const std::int32_t clip = Number(limiter(set, 3));
    const std::int32_t panelClip = clip == 200 ? 600 : 200;

    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(limiter(set, 0), Number(limiter(set, 0)) - 100));
    ASSERT_TRUE(played->ChangeAtPanel(partner, kLimiter, 3, panelClip));
    ASSERT_TRUE(AfterTheReports(key)) << "the device's reports were never taken";
    EXPECT_EQ(Number(limiter(set, 3)), clip) << "the set sends the clip threshold the user saw";
    EXPECT_EQ(Number(limiter(partner, 3)), clip) << "the device's link carries what the set puts back";

    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(limiter(partner, 3)), clip);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// A compressor's release so short that the compressor pulls its attack down and holds twice the attack: the set's
// frame carries the release the compressor made of it. Taken again over the answer to a request before it, the
// release is not pulled again from what the user typed.
class CompressorReleaseOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(CompressorReleaseOnlineTest, TheReleaseTheCompressorMadeStandsOverAnEarlierAnswer)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const CParamAddress release(device->GetKey(), 0, kCompressor, 3, 0, 0);
    if (ParamRouting::GetParamValue(release).GetType() == 0)
        GTEST_SKIP() << family.name << " has no compressor on its first channel";
    // An attack long enough for the release to pull it.
    Send(CParamValue(CParamAddress(device->GetKey(), 0, kCompressor, 2, 0, 0), 50000, PVT_TIME));
    ASSERT_TRUE(online.Settle());
    device->SendSystemFlag(0);
    Send(CParamValue(release, 201, PVT_TIME));
    ASSERT_EQ(Number(release), 200) << "the compressor's own rule";
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(release), 200);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// The model's current-preset byte of a DSP family's device (bits 0-6 the preset, bit 7 changed since).
struct PresetByte : CDSPDevice {
    static int Of(CDevice& device)
    {
        auto* dsp = dynamic_cast<CDSPDevice*>(&device);
        const std::uint8_t* byte = dsp != nullptr ? (dsp->*(&PresetByte::CurrentPresetByte))() : nullptr;
        return byte != nullptr ? int(*byte) : -1;
    }
};

// A stored preset recalled and stored again, so that the current-preset byte names it unchanged; then a mute set
// behind a request. A mute marks nothing, and nor does the rest of its block taken again over the answer to the
// request before it, which the model already holds.
class WaitingMuteOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(WaitingMuteOnlineTest, AWaitingMuteTakenAgainMarksNoPresetChanged)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    if (PresetByte::Of(*device) < 0)
        GTEST_SKIP() << family.name << " keeps no current-preset byte";
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored.front() - 1;
    preset_list_steps::Recall(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());
    preset_list_steps::Store(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(PresetByte::Of(*device), slot + 1) << "the store left the current preset otherwise";

    const CParamAddress mute(device->GetKey(), 0, 0, 1, 0, 0);
    device->SendSystemFlag(0);
    Send(CParamValue(mute, 1 - Number(mute), PVT_BOOL));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(PresetByte::Of(*device), slot + 1);
    if (family.currentPresetInDevice != nullptr) {
        EXPECT_EQ(int(family.currentPresetInDevice(*played)), slot + 1) << "the device marked its preset changed";
    }
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// The current preset marked changed by an edit, then a mute set behind a request; meanwhile the device recalls a
// stored slot by itself, which clears its mark. It takes the mute after that recall, and a mute marks nothing: the
// mute taken again over the recall's report leaves the model's mark cleared too, whatever mark the preset had when
// the user made it.
TEST_P(WaitingMuteOnlineTest, AWaitingMuteTakenAgainOverADeviceRecallPutsBackNoMark)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    if (PresetByte::Of(*device) < 0)
        GTEST_SKIP() << family.name << " keeps no current-preset byte";
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored.front() - 1;
    preset_list_steps::Recall(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());
    const CParamAddress gain(device->GetKey(), 0, 0, 0, 0, 0);
    Send(CParamValue(gain, Number(gain) == -600 ? -700 : -600));
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(PresetByte::Of(*device), (slot + 1) | 0x80) << "the edit left the current preset unmarked";

    const CParamAddress mute(device->GetKey(), 0, 0, 1, 0, 0);
    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(mute, 1 - Number(mute), PVT_BOOL));
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(PresetByte::Of(*device), slot + 1);
    if (family.currentPresetInDevice != nullptr) {
        EXPECT_EQ(int(family.currentPresetInDevice(*played)), slot + 1) << "the device marked its preset changed";
    }
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// R7A inputs 0 and 1 linked. The device's panel changes input 0's compressor knee, which its link copies to input
// 1; the program does not read such a frame of the device's own. The program reads the device back, and the user
// sets input 0's ratio while those reads wait. The set's frame carries input 0's knee as the model held it when the user made the set, and
// the device's link copies it to input 1 as well, after the program read input 1: the model ends with the knee
// the set sends on both inputs, as the device does.
class SetBehindReadBackOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(SetBehindReadBackOnlineTest, TheBlockTheSetSendsReachesTheLinkedInputReadMeanwhile)
{
    auto& r7a = *online.emulator.PlayedAs<CEmuR7ADevice>(*emulated);
    std::vector<std::uint8_t> header = r7a.Header(0);
    header[CEmuR7ADevice::kHeaderLinks + 0] = 0x3;
    header[CEmuR7ADevice::kHeaderLinks + 1] = 0x3;
    r7a.SetHeader(0, header);
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const auto compressor = [&](int channel, int param) {
        return CParamAddress(key, channel, kCompressor, param, 0, 0);
    };
    const std::int32_t knee = Number(compressor(0, 4));
    const std::int32_t linkedKnee = Number(compressor(1, 4));
    const std::int32_t panelKnee = knee == 300 || linkedKnee == 300 ? 500 : 300;
    ASSERT_TRUE(played->ChangeAtPanel(0, kCompressor, 4, panelKnee));
    ASSERT_TRUE(AfterTheReports(key)) << "the device's reports were never taken";
    ASSERT_EQ(Number(compressor(0, 4)), knee) << "the program read the panel's compressor frame";
    ASSERT_EQ(Number(compressor(1, 4)), linkedKnee) << "the program read the panel's compressor frame";

    // The device tells that its settings changed, so the program reads them back; the first read is answered only
    // once it is written again, and the user sets input 0's ratio meanwhile.
    const std::size_t headers = emulated->CountCommand(DEVCMD_GET_PRESET_HEADER);
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_GET_PRESET_HEADER);
    emulated->SendSettingsChanged();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_GET_PRESET_HEADER) > headers; }))
        << "the program never read the device back";
    Send(CParamValue(compressor(0, 1), Number(compressor(0, 1)) == 4 ? 3 : 4, PVT_INTEGER));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(compressor(1, 4)), knee) << "the device's link copies the knee the set sends";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

std::string NameOf(const ::testing::TestParamInfo<HeldFamily>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Families, LimiterCrossedOnPartnerOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Families, CompressorReleaseOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()), NameOf);
INSTANTIATE_TEST_SUITE_P(Families, SetBehindReadBackOnlineTest, ::testing::Values(HeldFamilyNamed("R7A")), NameOf);
INSTANTIATE_TEST_SUITE_P(Families, WaitingMuteOnlineTest, ::testing::ValuesIn(HeldFamilies()), NameOf);

} // namespace waiting_set_taken_as_reported
