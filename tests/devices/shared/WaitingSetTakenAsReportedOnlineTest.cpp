// A set of the program's that waits for the device's answer is taken again over every frame the device sends, as
// the device will take it: its frame's block given to the model's one door for what the device holds, so that the
// rules every reported value obeys hold for it too. A field the model already holds changes nothing (a limiter's
// automatic mode taken again resets nothing, a compressor's release is not pulled again), nothing marks the preset
// changed that the device does not mark, and the device's link gives the linked channels what the frame alters on
// its channel, whatever field the frame names and whatever the program read of them meanwhile. An answer that may be
// the device's report of a change of its own, the set lost, leaves the model holding what the device holds.

#include "comm/CConnectionTimings.h"
#include "comm/CDSPDevice.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/shared/ChannelBlocks.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace waiting_set_taken_as_reported {

using namespace held_settings;

constexpr int kLimiter = 4;
constexpr int kCompressor = 5;

class WaitingSetTakenAsReportedOnlineTestBase : public ::testing::Test {
protected:
    explicit WaitingSetTakenAsReportedOnlineTestBase(const HeldFamily& heldFamily) : family(heldFamily)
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
    ~WaitingSetTakenAsReportedOnlineTestBase() override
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
        key = device->GetKey();
        return device;
    }

    // Field `param` of `channel`'s limiter, once online.
    CParamAddress Limiter(int channel, int param) const { return CParamAddress(key, channel, kLimiter, param, 0, 0); }
    // Whether the outputs `set` and `partner` have limiters.
    bool HasLinkedLimiters() const { return ParamRouting::GetParamValue(Limiter(set, 0)).GetType() != 0; }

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
    std::int32_t key = 0;

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

class WaitingSetTakenAsReportedOnlineTest : public WaitingSetTakenAsReportedOnlineTestBase,
                                            public ::testing::WithParamInterface<HeldFamily> {
protected:
    WaitingSetTakenAsReportedOnlineTest() : WaitingSetTakenAsReportedOnlineTestBase(GetParam()) {}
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
    if (Number(Limiter(set, 5)) != 1)
        Send(CParamValue(Limiter(set, 5), 1, PVT_BOOL));
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(Number(Limiter(set, 5)), 1);
    ASSERT_EQ(Number(Limiter(partner, 5)), 1) << "the device's link did not carry the automatic mode";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    const std::int32_t clip = Number(Limiter(set, 3));
    const std::int32_t panelClip = clip == 200 ? 600 : 200;

    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(Limiter(set, 0), Number(Limiter(set, 0)) - 100));
    ASSERT_TRUE(played->ChangeAtPanel(partner, kLimiter, 3, panelClip));
    ASSERT_TRUE(AfterTheReports(key)) << "the device's reports were never taken";
    EXPECT_EQ(Number(Limiter(set, 3)), clip) << "the set sends the clip threshold the user saw";
    EXPECT_EQ(Number(Limiter(partner, 3)), clip) << "the device's link carries what the set puts back";

    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(Limiter(partner, 3)), clip);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Both linked outputs as the device holds them; then, all waiting behind a held answer, the first output's limiter
// threshold set, a recall of a stored slot and the first output's clip threshold set. The second set's frame carries
// the whole block, but it must not take the first's place ahead of the recall: the device takes the first set (its
// link carries the threshold), recalls, and takes the second set over what the recall put there, so its link carries
// only the clip threshold, which the second set alters.
class SetsAcrossRecallOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(SetsAcrossRecallOnlineTest, TheLinkedOutputsEndAsTheRecallAndTheLastSetLeftThem)
{
    CDevice* device = GoOnline(true);
    ASSERT_NE(device, nullptr);
    if (!HasLinkedLimiters())
        GTEST_SKIP() << family.name << " has no limiter on its linked outputs";
    if (Number(Limiter(set, 5)) != 0)
        Send(CParamValue(Limiter(set, 5), 0, PVT_BOOL));
    ASSERT_TRUE(online.Settle());
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored.front() - 1;

    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(Limiter(set, 0), Number(Limiter(set, 0)) - 1200));
    preset_list_steps::Recall(core, list, *device, slot);
    const std::int32_t clip = Number(Limiter(set, 3)) == 200 ? 260 : 200;
    Send(CParamValue(Limiter(set, 3), clip));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(Limiter(set, 3)), clip);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// The current settings stored, so that a slot holds the linked outputs' limiters as the model shows them; the
// program sets the first output's clip threshold while an answer is held, and meanwhile the device's panel sets
// that output's attack, which the device's link carries to the second; then the device recalls the slot. The set's
// frame carries the attack the user saw, which the recalled slot holds too: the device's link carries the clip
// threshold the set alters, and leaves the second output's attack as the slot holds it.
TEST_P(LimiterCrossedOnPartnerOnlineTest, ASetWaitingOverARecallCarriesOnlyWhatItAltersOnTheRecalledSlot)
{
    if (std::string(family.name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    CDevice* device = GoOnline(true);
    ASSERT_NE(device, nullptr);
    const std::int32_t attack = Number(Limiter(set, 1));
    if (attack == Number(Limiter(partner, 1)))
        GTEST_SKIP() << family.name << "'s held settings give the linked outputs one attack";
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored.front() - 1;
    preset_list_steps::Store(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());

    ASSERT_TRUE(HoldAnAnswer(*device));
    const std::int32_t clip = Number(Limiter(set, 3));
    Send(CParamValue(Limiter(set, 3), clip == 200 ? 260 : 200));
    ASSERT_TRUE(played->ChangeAtPanel(set, kLimiter, 1, attack == 6100 ? 12100 : 6100));
    ASSERT_TRUE(AfterTheReports(key)) << "the device's reports were never taken";
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
    ASSERT_TRUE(online.Settle());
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
    // The byte that names stored `slot`, `marked` changed since or not, in the family's numbering.
    static int Naming(CDevice& device, int slot, bool marked)
    {
        const auto& dsp = dynamic_cast<const CDSPDevice&>(device);
        return int((dsp.*(&PresetByte::CurrentPresetNumber))(slot)) | (marked ? 0x80 : 0);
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
    ASSERT_EQ(PresetByte::Of(*device), PresetByte::Naming(*device, slot, false))
        << "the store left the current preset otherwise";

    const CParamAddress mute(device->GetKey(), 0, 0, 1, 0, 0);
    device->SendSystemFlag(0);
    Send(CParamValue(mute, 1 - Number(mute), PVT_BOOL));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(PresetByte::Of(*device), PresetByte::Naming(*device, slot, false));
    if (family.currentPresetInDevice != nullptr && family.currentPresetInModel != nullptr) {
        EXPECT_EQ(int(family.currentPresetInDevice(*played)), int(family.currentPresetInModel(*device)))
            << "the device marked its preset changed";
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
    if (std::string(family.name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored.front() - 1;
    preset_list_steps::Recall(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());
    const CParamAddress gain(device->GetKey(), 0, 0, 0, 0, 0);
    Send(CParamValue(gain, Number(gain) == -600 ? -700 : -600));
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(PresetByte::Of(*device), PresetByte::Naming(*device, slot, true))
        << "the edit left the current preset unmarked";

    const CParamAddress mute(device->GetKey(), 0, 0, 1, 0, 0);
    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(mute, 1 - Number(mute), PVT_BOOL));
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(PresetByte::Of(*device), PresetByte::Naming(*device, slot, false));
    if (family.currentPresetInDevice != nullptr && family.currentPresetInModel != nullptr) {
        EXPECT_EQ(int(family.currentPresetInDevice(*played)), int(family.currentPresetInModel(*device)))
            << "the device marked its preset changed";
    }
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Two outputs linked in a stored slot, and not in the current settings. The program mutes the first output while an
// answer is held; meanwhile the device recalls that slot by itself, and takes the mute over it. The mute's frame
// carries the gain the first output had before the recall: the device writes it, and its link carries it to the
// second output, which the recall linked to the first, as it carries any field a frame alters.
class MuteOverLinkingRecallOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(MuteOverLinkingRecallOnlineTest, TheGainTheMutePutsBackReachesTheOutputTheRecallLinked)
{
    const int slot = family.stored.front() - 1;
    family.linkPreset(online.emulator, *emulated, slot + 1);
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const auto gain = [&](int channel, int param) { return CParamAddress(key, channel, 0, param, 0, 0); };
    // A gain no held slot gives an output.
    const std::int32_t own = Number(gain(set, 0)) == 537 ? 563 : 537;
    Send(CParamValue(gain(set, 0), own));
    ASSERT_TRUE(online.Settle());

    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(gain(set, 1), 1 - Number(gain(set, 1)), PVT_BOOL));
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(gain(set, 0)), own) << "the mute's frame carries the gain from before the recall";
    EXPECT_EQ(Number(gain(partner, 0)), own) << "the device's link carries the gain the mute's frame put back";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Two linked outputs. The program sets the first output's limiter threshold, and the device loses that write;
// meanwhile the device's panel sets the first output's attack, which its link carries to the second, and reports
// the limiter with the header of the answer the program awaits, which takes it for the answer to its set. What the
// device holds shows in the model, and the user's edit is not left as if the device had taken it.
class SetLostUnderPanelReportOnlineTest : public WaitingSetTakenAsReportedOnlineTest {};

TEST_P(SetLostUnderPanelReportOnlineTest, TheModelEndsHoldingWhatTheDeviceHolds)
{
    CDevice* device = GoOnline(true);
    ASSERT_NE(device, nullptr);
    if (!HasLinkedLimiters())
        GTEST_SKIP() << family.name << " has no limiter on its linked outputs";
    // The linked outputs' thresholds differ, as the held settings tell them apart.
    const std::int32_t threshold = Number(Limiter(set, 0));
    ASSERT_NE(threshold, Number(Limiter(partner, 0)));
    const std::int32_t attack = Number(Limiter(set, 1));
    const auto limiterSet = [this](const CEmuFrame& frame) { return frame.index == set && frame.subIndex == kLimiter; };
    const std::size_t sets = emulated->CountReceived(limiterSet);

    emulated->DropNextRequest(limiterSet);
    Send(CParamValue(Limiter(set, 0), threshold - 300));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountReceived(limiterSet) > sets; }));
    ASSERT_TRUE(played->ChangeAtPanel(set, kLimiter, 1, attack == 6100 ? 12100 : 6100));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(Limiter(set, 0)), threshold) << "the model shows the threshold the device holds";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// A gain set of a channel without links, and a store waiting behind it; the device loses the set, and its panel
// sets that gain meanwhile, told with the header of the answer the program awaits, which ends its wait. The device
// then stores the gain it holds: the slot holds what the device held when it took the store, not the set's value.
TEST_P(SetLostUnderPanelReportOnlineTest, AStoreWaitingBehindTheSetHoldsWhatTheDeviceHeld)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const CParamAddress gain(key, 0, 0, 0, 0, 0);
    const std::int32_t panelGain = Number(gain) == -3000 ? -3100 : -3000;
    const auto gainSet = [](const CEmuFrame& frame) { return frame.index == 0 && frame.subIndex == 0; };
    const std::size_t sets = emulated->CountReceived(gainSet);
    const int slot = family.stored.front() - 1;

    emulated->DropNextRequest(gainSet);
    Send(CParamValue(gain, panelGain + 1800));
    preset_list_steps::Store(core, preset_list_steps::PresetListOf(family.name), *device, slot);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountReceived(gainSet) > sets; }));
    ASSERT_TRUE(played->ChangeAtPanel(0, 0, 0, panelGain));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(gain), panelGain) << "the model shows the gain the device holds";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Stored);
}

// A stored slot holding a gain of an output that the current settings give otherwise. The program sets the gain
// back to the slot's; before the device reads the set, its panel turns the gain to that same value, told with the
// header of the answer the program awaits, which ends the program's wait, and then it recalls the slot by itself.
// The set it takes after that recall leaves every value as the recall left it, but marks the recalled preset
// changed, as every set the device takes does: the model ends with the device's mark.
TEST_P(SetLostUnderPanelReportOnlineTest, ASetTakenAfterARecallTheDeviceMadeMarksThePreset)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const CParamAddress gain(key, set, 0, 0, 0, 0);
    const std::int32_t slotGain = Number(gain) == -2400 ? -2500 : -2400;
    const int slot = family.stored.front() - 1;
    Send(CParamValue(gain, slotGain));
    ASSERT_TRUE(online.Settle());
    preset_list_steps::Store(core, preset_list_steps::PresetListOf(family.name), *device, slot);
    ASSERT_TRUE(online.Settle());
    Send(CParamValue(gain, slotGain + 300));
    ASSERT_TRUE(online.Settle());

    const std::size_t acts = emulated->ActsTold();
    emulated->TakeNextAfter([this](const CEmuFrame& frame) { return frame.index == set && frame.subIndex == 0; },
                            [&] {
                                played->ChangeAtPanel(set, 0, 0, slotGain);
                                emulated->ActByItself(
                                    CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
                            });
    Send(CParamValue(gain, slotGain));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->ActsTold() >= acts + 2; }))
        << "the device never changed the gain at its panel and recalled the slot";
    ASSERT_TRUE(FamilyOnline::TookWhatCameBeforeAStatusReport(*emulated, window))
        << "the device's reports were never taken";
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(gain), slotGain);
    EXPECT_EQ(PresetByte::Of(*device), PresetByte::Naming(*device, slot, true));
    if (family.currentPresetInDevice != nullptr && family.currentPresetInModel != nullptr) {
        EXPECT_EQ(int(family.currentPresetInModel(*device)), int(family.currentPresetInDevice(*played)));
    }
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// The link masks the device holds for its current settings, `maskBytes` a channel (little-endian), the outputs'
// from byte `outputsAt` on, and how it tells of a link changed at its panel: with its current header (the X9), or
// with its notice that its settings changed. `kind`: the object type of the field a set on a linked output changes,
// an output gain, or an offset gain, which the outputs' reports the ZKN52's notice asks for leave out.
struct PanelLinksRow {
    const char* family;
    int outputsAt;
    int maskBytes;
    int kind;
};

constexpr int kOffsetGain = 13;
const PanelLinksRow kPanelLinksRows[] = {{"R7A", 4, 1, 0}, {"X9", 4, 1, 0}, {"ZKN52", 0, 4, kOffsetGain}};

void PrintTo(const PanelLinksRow& row, std::ostream* out)
{
    *out << row.family;
}

class PanelLinksOnlineTest : public WaitingSetTakenAsReportedOnlineTestBase,
                             public ::testing::WithParamInterface<PanelLinksRow> {
protected:
    PanelLinksOnlineTest() : WaitingSetTakenAsReportedOnlineTestBase(HeldFamilyNamed(GetParam().family)) {}

    // Gives the device's output link masks `relink` makes of them (output 0's first) at its panel, as the device
    // takes the masks from the program, and tells of it as the family's device does.
    void RelinkAtPanel(const std::function<void(std::vector<std::uint32_t>& outputMasks)>& relink)
    {
        const std::string name = family.name;
        std::vector<std::uint8_t> bytes;
        if (name == "X9") {
            const CEmuX9Settings settings = dynamic_cast<CEmuX9&>(*played).Settings(0);
            bytes.assign(settings.header.begin() + 148, settings.header.begin() + 156);
        } else if (name == "ZKN52") {
            const std::array<std::uint8_t, 512> header = dynamic_cast<CEmuZKN52&>(*played).Preset(0).header;
            bytes.assign(header.begin() + 276, header.begin() + 276 + 64);
        } else {
            const std::vector<std::uint8_t> header = dynamic_cast<CEmuR7ADevice&>(*played).Header(0);
            bytes.assign(header.begin() + CEmuR7ADevice::kHeaderLinks,
                         header.begin() + CEmuR7ADevice::kHeaderLinks + 12);
        }
        const auto width = std::size_t(GetParam().maskBytes);
        const auto at = [&](std::size_t output) { return std::size_t(GetParam().outputsAt) + width * output; };
        std::vector<std::uint32_t> masks((bytes.size() - at(0)) / width, 0);
        for (std::size_t k = 0; k < masks.size(); ++k)
            for (std::size_t i = 0; i < width; ++i)
                masks[k] |= std::uint32_t(bytes[at(k) + i]) << (8 * i);
        relink(masks);
        for (std::size_t k = 0; k < masks.size(); ++k)
            for (std::size_t i = 0; i < width; ++i)
                bytes[at(k) + i] = std::uint8_t(masks[k] >> (8 * i));
        const bool toldByHeader = name == "X9";
        emulated->ActByItself(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS, bytes}, !toldByHeader);
        if (toldByHeader)
            emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0));
    }

    // Takes output `output` (counted from the first output) out of its link group at the device's panel.
    void UnlinkAtPanel(int output)
    {
        RelinkAtPanel([output](std::vector<std::uint32_t>& masks) {
            for (std::uint32_t& mask : masks)
                mask &= ~(1u << output);
            masks[std::size_t(output)] = 1u << output;
        });
    }

    // Links outputs `first` and `second` (counted from the first output), and no other, at the device's panel.
    void LinkAtPanel(int first, int second)
    {
        RelinkAtPanel([first, second](std::vector<std::uint32_t>& masks) {
            masks[std::size_t(first)] = masks[std::size_t(second)] = 1u << first | 1u << second;
        });
    }
};

// Two linked outputs. The program sets the first output's gain (of the row's kind) while an answer is held, and
// copies it to the second as the device's link will; meanwhile the device takes the first output out of the link at
// its panel, and then takes the set, which its link no longer carries: the second output keeps the gain the device
// held, also where the reports that the device's notice asks for leave that gain out.
TEST_P(PanelLinksOnlineTest, TheLinkedOutputKeepsWhatTheDeviceHeld)
{
    CDevice* device = GoOnline(true);
    ASSERT_NE(device, nullptr);
    const auto gain = [&](int channel) { return CParamAddress(key, channel, GetParam().kind, 0, 0, 0); };
    const std::int32_t held = Number(gain(partner));
    const std::int32_t own = Number(gain(set)) == -2800 ? -2700 : -2800;
    ASSERT_NE(own, held);

    ASSERT_TRUE(HoldAnAnswer(*device));
    Send(CParamValue(gain(set), own));
    ASSERT_EQ(Number(gain(partner)), own) << "the program's copy as the device's link would carry it";
    UnlinkAtPanel(family.linkedOutputs[0]);
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(gain(set)), own);
    EXPECT_EQ(Number(gain(partner)), held) << "the device's link no longer carried the set";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Two outputs the device links at its panel while an answer is held, and then a set of the first one's gain past
// the top of its range, where the gain stands already: the set's frame carries the gain the device holds, which its
// link then carries nowhere. A device that tells of its links as of any change is read, and the set waits behind
// that read, taken again over it under the link it tells; one that tells its header gives the model the link before
// the set is made. Either way the second output keeps the gain the device holds there.
TEST_P(PanelLinksOnlineTest, ASetThatLeavesTheGainLeavesANewlyLinkedOutputAlone)
{
    CDevice* device = GoOnline(false);
    ASSERT_NE(device, nullptr);
    const auto gain = [&](int channel) { return CParamAddress(key, channel, 0, 0, 0, 0); };
    constexpr std::int32_t kTop = 1500;
    Send(CParamValue(gain(set), kTop));
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(Number(gain(set)), kTop);
    const std::int32_t held = Number(gain(partner));
    ASSERT_NE(held, kTop);

    ASSERT_TRUE(HoldAnAnswer(*device));
    LinkAtPanel(family.linkedOutputs[0], family.linkedOutputs[1]);
    ASSERT_TRUE(AfterTheReports(key)) << "the device's report of its links never came";
    const auto gainSets = [&] {
        return emulated->CountReceived([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 0; });
    };
    const std::size_t sets = gainSets();
    Send(CParamValue(gain(set), kTop + 500));
    ASSERT_TRUE(online.Settle());
    ASSERT_GT(gainSets(), sets) << "the set was never sent";
    EXPECT_EQ(Number(gain(set)), kTop);
    EXPECT_EQ(Number(gain(partner)), held) << "the device's link carried nothing the set left";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Two channels linked on the device. The device changes a field of the first channel's block by itself (its link
// copies it to the second) and tells only that its settings changed, so the program reads it back; the first read
// is answered only once it is written again, and the user sets another field of the same block meanwhile. The
// set's frame carries the block as the model held it when the user made the set, and the device's link carries
// what it alters to the second channel, after the program read that channel: the model ends with both channels
// as the device holds them.
struct ReadBackRow {
    const char* name;
    const char* family;
    bool outputs;     // the family's linked outputs, else inputs 0 and 1
    int kind;         // the block's object type
    int changedParam; // the field the device changes, with one of two values (device units)
    std::int32_t changedValues[2];
    int setParam; // the field the user sets, with one of two values
    std::int32_t setValues[2];
};

void PrintTo(const ReadBackRow& row, std::ostream* out)
{
    *out << row.name;
}

const ReadBackRow kReadBackRows[] = {
    {"R7ACompressor", "R7A", false, kCompressor, 4, {300, 500}, 1, {3, 4}},
    {"R7ADynamicEQ", "R7A", false, 6, 5, {-2000, -2600}, 3, {110, 170}},
    {"Q5MCompressor", "Q5M", false, kCompressor, 4, {300, 500}, 1, {3, 4}},
    {"Q5MLimiter", "Q5M", true, kLimiter, 0, {-1000, -1300}, 1, {6100, 12100}},
};

class SetBehindReadBackOnlineTest : public WaitingSetTakenAsReportedOnlineTestBase,
                                    public ::testing::WithParamInterface<ReadBackRow> {
protected:
    SetBehindReadBackOnlineTest() : WaitingSetTakenAsReportedOnlineTestBase(HeldFamilyNamed(GetParam().family)) {}
};

// Inputs 0 and 1 of a device whose header keeps one link-mask byte a channel from byte 228 on.
void LinkFirstInputs(const HeldFamily& family, IEmuPlayedDevice& played)
{
    constexpr std::size_t kLinks = 228;
    if (std::string(family.name) == "R7A") {
        auto& r7a = dynamic_cast<CEmuR7ADevice&>(played);
        std::vector<std::uint8_t> header = r7a.Header(0);
        header[kLinks + 0] = header[kLinks + 1] = 0x3;
        r7a.SetHeader(0, header);
    } else {
        auto& q5m = dynamic_cast<CEmuQ5M&>(played);
        CEmuQ5MSettings settings = q5m.Settings(0);
        settings.header[kLinks + 0] = settings.header[kLinks + 1] = 0x3;
        q5m.SetSettings(0, settings);
    }
}

TEST_P(SetBehindReadBackOnlineTest, TheBlockTheSetSendsReachesTheLinkedChannelReadMeanwhile)
{
    const ReadBackRow& row = GetParam();
    if (!row.outputs)
        LinkFirstInputs(family, *played);
    CDevice* device = GoOnline(row.outputs);
    ASSERT_NE(device, nullptr);
    const int first = row.outputs ? set : 0;
    const int second = row.outputs ? partner : 1;
    const auto field = [&](int channel, int param) { return CParamAddress(key, channel, row.kind, param, 0, 0); };

    // The device's change, of which it tells only that its settings changed; the first read back is answered only
    // once it is written again, and the user sets the other field meanwhile.
    const std::int32_t held = Number(field(first, row.changedParam));
    const std::int32_t linkedHeld = Number(field(second, row.changedParam));
    const bool firstTaken = held == row.changedValues[0] || linkedHeld == row.changedValues[0];
    // Where the device holds that value already (its panel makes no set then), the other one.
    std::optional<CEmuFrame> change =
        played->PanelSet(first, row.kind, row.changedParam, row.changedValues[firstTaken ? 1 : 0]);
    if (!change)
        change = played->PanelSet(first, row.kind, row.changedParam, row.changedValues[firstTaken ? 0 : 1]);
    ASSERT_TRUE(change.has_value());
    const auto any = [](const CEmuFrame&) { return true; };
    const std::size_t requests = emulated->CountReceived(any);
    emulated->AnswerNextOnlyWhenRepeated(any, {});
    emulated->ChangeByItself({*change});
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountReceived(any) > requests; }))
        << "the program never read the device back";
    const CParamAddress setField = field(first, row.setParam);
    Send(CParamValue(setField, Number(setField) == row.setValues[1] ? row.setValues[0] : row.setValues[1],
                     ParamRouting::GetParamValue(setField).GetType()));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(Number(field(first, row.changedParam)), held) << "the set sends the block the user saw";
    // The linked channel as the device's link left it, whatever the program read of it meanwhile.
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

std::string NameOf(const ::testing::TestParamInfo<HeldFamily>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Families, LimiterCrossedOnPartnerOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Families, CompressorReleaseOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()), NameOf);
INSTANTIATE_TEST_SUITE_P(Blocks, SetBehindReadBackOnlineTest, ::testing::ValuesIn(kReadBackRows),
                         [](const ::testing::TestParamInfo<ReadBackRow>& info) {
                             return std::string(info.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Families, PanelLinksOnlineTest, ::testing::ValuesIn(kPanelLinksRows),
                         [](const ::testing::TestParamInfo<PanelLinksRow>& info) {
                             return std::string(info.param.family);
                         });
INSTANTIATE_TEST_SUITE_P(Families, WaitingMuteOnlineTest, ::testing::ValuesIn(HeldFamilies()), NameOf);
INSTANTIATE_TEST_SUITE_P(Families, SetsAcrossRecallOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()), NameOf);
INSTANTIATE_TEST_SUITE_P(Families, MuteOverLinkingRecallOnlineTest,
                         ::testing::Values(HeldFamilyNamed("R7A"), HeldFamilyNamed("Q5M"), HeldFamilyNamed("R7B")),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Families, SetLostUnderPanelReportOnlineTest,
                         ::testing::Values(HeldFamilyNamed("R7A"), HeldFamilyNamed("Q5M"), HeldFamilyNamed("R7B"),
                                           HeldFamilyNamed("ZKN52")),
                         NameOf);

} // namespace waiting_set_taken_as_reported
