// A recall the program sends is applied to the model at once, as the device applies it, and confirmed by the
// device after what the device took before it and before what it takes after it. For a device of each DSP family
// that holds settings of its own, the program's own recall must leave the model as the device's recall leaves the
// device, whole, and so must the file saved then; and the confirmation must leave the model as the device is: a
// store made while the recall awaits its answer, a send of any kind made after the recall, a confirmation that
// comes twice because the program wrote the recall again, one that was lost before the device recalled the slot
// by itself, and a slot deleted before the confirmation came. Each case ends with the model holding what the
// emulated device holds.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PanelChange.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace every_family_own_recall {

using namespace held_settings;
using namespace preset_list_steps;

class EveryFamilyOwnRecallOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    EveryFamilyOwnRecallOnlineTest() : list(PresetListOf(GetParam().name))
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(GetParam()));
        GetParam().hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~EveryFamilyOwnRecallOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
    }

    // Online, every stored preset read and every answer handled.
    CDevice* GoOnline()
    {
        CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
        if (device == nullptr || !FamilyOnline::RunUntil([&] { return GetParam().presetsRead(*device); }) ||
            !online.Settle())
            return nullptr;
        return device;
    }
    // The program writes a message again soon after it missed its answer, so that a test of a late answer is short,
    // and goes on to the next one soon after an answer: the R7C waits seconds for its recall's. Before going online.
    void WriteAgainSoon() { CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings)); }
    bool TookWhatCameBeforeAStatusReport() { return FamilyOnline::TookWhatCameBeforeAStatusReport(*emulated, window); }
    // The frames the program writes for a gain edit of channel 0, which is left at that gain: a change the device's
    // panel makes with them.
    std::vector<CEmuFrame> PanelGainChange(CDevice& device)
    {
        const std::size_t before = emulated->Received().size();
        EditGain(device, 0, -1230);
        if (!online.Settle())
            return {};
        return panel_change::FramesSince(*emulated, before);
    }
    // The answer to the device-level message of `command` that `send` queues is late, so the program writes the
    // message again; between the two writes the device does `between` by itself, then takes the write again. With
    // `whileTheNextWaits`, the device does `between` only once the program wrote its next message upon the first
    // answer. Waits, bounded, until the program has taken both answers.
    ::testing::AssertionResult DeviceTakesTwice(std::int32_t command, std::function<void()> between,
                                                const std::function<void()>& send, bool whileTheNextWaits = false)
    {
        const std::size_t written = emulated->CountCommand(command);
        const std::size_t answered = emulated->CountSentCommand(command);
        const auto match = [command](const CEmuFrame& f) {
            return f.index == DEVICE_OBJECT_INDEX && f.command == command;
        };
        if (whileTheNextWaits)
            emulated->AnswerNextOnlyWhenRepeatedAfterTheNextRequest(match, std::move(between));
        else
            emulated->AnswerNextOnlyWhenRepeated(match, std::move(between));
        send();
        if (!emulated->WaitFor([&] { return emulated->CountSentCommand(command) >= answered + 2; },
                               std::chrono::seconds(20)))
            return ::testing::AssertionFailure() << "the device did not answer both writes";
        if (emulated->CountCommand(command) < written + 2)
            return ::testing::AssertionFailure() << "the message was not written again";
        if (!TookWhatCameBeforeAStatusReport() || !online.Settle())
            return ::testing::AssertionFailure() << "the program did not take what the device told";
        return ::testing::AssertionSuccess();
    }
    // Online, the program sends what `send` queues, led by a recall whose answer is late, so that the program writes
    // it again; between the two writes the device's panel changes channel 0's gain (with `whileTheNextWaits`, once
    // the program wrote its next message upon the first answer). The model then holds what the device holds, the
    // current preset included.
    void RecallTakenAgainOverAPanelGain(const std::function<void(CDevice&)>& send, bool whileTheNextWaits)
    {
        WriteAgainSoon();
        CDevice* device = GoOnline();
        ASSERT_NE(device, nullptr);
        const std::vector<CEmuFrame> panelGain = PanelGainChange(*device);
        ASSERT_FALSE(panelGain.empty()) << "the gain edit wrote nothing";
        ASSERT_TRUE(DeviceTakesTwice(
            DEVCMD_RECALL_PRESET, [&] { emulated->ChangeByItself(panelGain); }, [&] { send(*device); },
            whileTheNextWaits));
        ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
        EXPECT_EQ(int(GetParam().currentPresetInModel(*device)),
                  int(GetParam().currentPresetInDevice(*online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated))))
            << "the current preset";
    }
    // The slots the device holds stored presets at.
    int Slot(int n) const { return GetParam().stored[std::size_t(n)] - 1; }
    bool ModelHoldsDevice(CDevice& device) const
    {
        return CurrentInModel(GetParam(), device) == CurrentInDevice(GetParam(), online.emulator, *emulated);
    }
    void EditGain(CDevice& device, int channel, std::int32_t hundredths)
    {
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }

    const PresetList& list;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

// The R7C's slot carries lock bytes in every block that has one, which its device clears in what it recalls.
void LockStoredBlocks(const CEmulator& emulator, const CEmulatedDevice& emulated, int preset)
{
    CEmuR7CDevice* r7c = emulator.PlayedAs<CEmuR7CDevice>(emulated);
    if (r7c == nullptr)
        return;
    for (int c = 0; c < CEmuR7CDevice::kChannels; ++c) {
        CEmuR7CChannel channel = r7c->Channel(preset, c);
        channel.delay.lock = 0x81;
        channel.highPass.lock = 0x80;
        channel.lowPass.lock = 0x80;
        channel.compressor.spare = 1;
        for (EmuDynamicEq& band : channel.dynamicEqs)
            band.spare1 = band.spare2 = 1;
        r7c->SetChannelBlocks(preset, c, channel.Blocks());
    }
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AnOwnRecallLeavesTheModelAndTheFileAsTheDevicesRecallLeavesTheDevice)
{
    // The slot and the current settings differ in every block the recall takes, the source slots the R7C's
    // channel answer leaves out included; the slot recalls every part of the settings.
    LockStoredBlocks(online.emulator, *emulated, Slot(0) + 1);
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    Recall(core, list, *device, Slot(0));
    ASSERT_TRUE(online.Settle());
    {
        SCOPED_TRACE("recalled online");
        ExpectRecalledHeld(GetParam(), *device, online.emulator, *emulated);
    }
    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "recalled.vma", HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectRecalledHeld(GetParam(), *reopened, online.emulator, *emulated);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AStoreMadeWhileARecallAwaitsItsAnswerHoldsWhatWasCurrentWhenItWasMade)
{
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The recall is answered late, as a device that takes its time over it does: the store and the next recall
    // are made meanwhile.
    emulated->DelayNextReply(std::chrono::milliseconds(300));
    Recall(core, list, *device, Slot(0));
    Store(core, list, *device, Slot(0));
    Recall(core, list, *device, Slot(1));
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
    ExpectStoredFromCurrentHeld(GetParam(), *device, online.emulator, *emulated, Slot(0) + 1);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AStoreBehindARecallTheDeviceNeverTakesHoldsWhatTheDeviceHeld)
{
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The device, busy, never takes the recall, which the program gives up after its writes again; the store behind
    // it copies into the slot what the device holds, not the recalled settings the model showed meanwhile.
    emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, CConnectionTimings::Get().maxMissed + 2);
    Recall(core, list, *device, Slot(0));
    Store(core, list, *device, Slot(1));
    ASSERT_TRUE(online.Settle());
    ExpectStoredFromCurrentHeld(GetParam(), *device, online.emulator, *emulated, Slot(1) + 1);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AStoreTheDeviceTakesAfterAChangeOfItsOwnHoldsWhatTheDeviceHeld)
{
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    const std::vector<CEmuFrame> panelGain = PanelGainChange(*device);
    ASSERT_FALSE(panelGain.empty()) << "the gain edit wrote nothing";
    const struct {
        const char* what;
        bool recall; // the device recalls another slot, or changes the gain on its panel
    } changes[] = {
        {"a gain changed on the device's panel", false},
        {"a recall of another slot made at the device", true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        if (change.recall && std::string(GetParam().name) == "X9")
            continue; // it tells of no recall made at it
        EditGain(*device, 0, -450);
        ASSERT_TRUE(online.Settle());
        // The store waits behind the program's recall, whose answer is late; the device changes its settings
        // meanwhile and then takes the store, so the slot holds the change, which only the device can tell, and so
        // do the current settings once the slot is recalled again.
        const std::size_t recallsRead = emulated->CountCommand(DEVCMD_RECALL_PRESET);
        const std::size_t recallsTold = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
        const std::size_t changesTold = emulated->ChangesTold();
        emulated->DelayNextReply(std::chrono::milliseconds(150));
        Recall(core, list, *device, Slot(0));
        Store(core, list, *device, Slot(0));
        // Recalled again behind the store: the device recalls what it stored.
        Recall(core, list, *device, Slot(0));
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) > recallsRead; }));
        if (change.recall)
            emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(1)));
        else
            emulated->ChangeByItself(panelGain);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] {
            return (change.recall ? emulated->CountSentCommand(DEVCMD_RECALL_PRESET) >= recallsTold + 2
                                  : emulated->ChangesTold() > changesTold) &&
                   online.Settle() && ModelHoldsDevice(*device);
        }));
        ExpectStoredFromCurrentHeld(GetParam(), *device, online.emulator, *emulated, Slot(0) + 1);
    }
}

// What the program sends right after its own recall, before the recall's confirmation comes.
struct LaterSend {
    const char* what;
    // False when the family has no such send.
    bool (*send)(CCore& core, CDevice& device, const std::unique_ptr<CSnapshotEntry>& snapshot);
};

const LaterSend kLaterSends[] = {
    {"a snapshot recall",
     [](CCore&, CDevice& device, const std::unique_ptr<CSnapshotEntry>& snapshot) {
         return snapshot && device.ApplySettingsImage(*snapshot);
     }},
    {"a gain edit",
     [](CCore&, CDevice& device, const std::unique_ptr<CSnapshotEntry>&) {
         ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), 0, 0, 0, 0, 0), -1730),
                                     CParamChange::FromPanel(nullptr, nullptr));
         return true;
     }},
    {"a matrix edit",
     [](CCore&, CDevice& device, const std::unique_ptr<CSnapshotEntry>&) {
         if (dynamic_cast<CR7BDevice*>(&device) == nullptr)
             return false;
         ParamRouting::SetParamValue(
             CParamValue(CParamAddress(device.GetKey(), 9, r7b::kMatrixGain, 0, device.GetKey(), 3), -600),
             CParamChange::FromPanel(nullptr, nullptr));
         return true;
     }},
};

TEST_P(EveryFamilyOwnRecallOnlineTest, WhatIsSentAfterAnOwnRecallOutlastsItsConfirmation)
{
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The current settings the device held when it was read, which no stored preset holds.
    const std::unique_ptr<CSnapshotEntry> snapshot = device->CreateSettingsImage();
    int recalled = 0;
    for (const LaterSend& later : kLaterSends) {
        SCOPED_TRACE(later.what);
        Recall(core, list, *device, Slot(recalled++ % 2));
        if (!later.send(core, *device, snapshot))
            continue;
        ASSERT_TRUE(online.Settle());
        ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
    }
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AConfirmationThatComesTwiceIsTakenOnce)
{
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The first answer is late, so the program writes the message again; the device takes and answers both writes.
    // What the program sent after it goes out after the first answer and must outlast the second. A store's second
    // answer tells of a store the device made before that edit: the slot holds the settings without it.
    const struct {
        const char* what;
        std::int32_t command;
        void (*send)(CCore& core, const PresetList& list, CDevice& device, int slot);
        std::int32_t gainAfter;
        bool store;
    } sends[] = {
        {"a recall", DEVCMD_RECALL_PRESET, Recall, -1730, false},
        {"a store", DEVCMD_STORE_PRESET, Store, -1250, true},
    };
    for (const auto& send : sends) {
        SCOPED_TRACE(send.what);
        const std::size_t written = emulated->CountCommand(send.command);
        emulated->AnswerNextOnlyWhenRepeated(send.command);
        send.send(core, list, *device, Slot(0));
        EditGain(*device, 0, send.gainAfter);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(send.command) == written + 2; }));
        ASSERT_TRUE(online.Settle());
        if (send.store)
            ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Stored, {Slot(0) + 1});
        else
            ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
    }
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AStoreTheDeviceTakesAgainAfterItsOwnRecallLeavesTheStoredSlotCurrent)
{
    if (std::string(GetParam().name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The store's answer is late, so the program writes it again. Between the two writes the device recalls another
    // slot by itself; then it takes the write again: the slot holds what that recall left, and it is current.
    ASSERT_TRUE(DeviceTakesTwice(
        DEVCMD_STORE_PRESET,
        [this] { emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(1))); },
        [&] { Store(core, list, *device, Slot(0)); }));
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Stored, {Slot(0) + 1});
    EXPECT_EQ(int(GetParam().currentPresetInModel(*device)),
              int(GetParam().currentPresetInDevice(*online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated))))
        << "the current preset";
}

TEST_P(EveryFamilyOwnRecallOnlineTest, AStoreTakenAgainAfterAnOwnRecallToldWhileTheProgramsRecallWaitsIsTakenAgain)
{
    if (std::string(GetParam().name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The store's answer is late, so the program writes it again, then takes the first answer and writes the recall
    // waiting behind it. The device now recalls a slot by itself, and its frame, alike the recall's answer in all but
    // the slot, comes while the recall awaits its answer; then it takes the store's write again and the recall. The
    // store's second answer still tells of a store made after the device's recall: the slot holds what that recall
    // left, and the program's recall brings it back.
    const struct {
        const char* what;
        int slot; // what the device recalls by itself, of the stored presets
    } recalls[] = {
        {"another slot", 1},
        {"the slot the program recalls", 0},
    };
    for (const auto& recall : recalls) {
        SCOPED_TRACE(recall.what);
        ASSERT_TRUE(DeviceTakesTwice(
            DEVCMD_STORE_PRESET,
            [this, &recall] {
                emulated->ActByItself(
                    CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(recall.slot)));
            },
            [&] {
                Store(core, list, *device, Slot(0));
                Recall(core, list, *device, Slot(0));
            },
            true));
        ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Stored, {Slot(0) + 1});
        ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
        EXPECT_EQ(int(GetParam().currentPresetInModel(*device)),
                  int(GetParam().currentPresetInDevice(*online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated))))
            << "the current preset";
    }
}

TEST_P(EveryFamilyOwnRecallOnlineTest, ARecallTheDeviceTakesAgainAfterAChangeAtItsPanelRecallsTheSlotAgain)
{
    // The recall's answer is late, so the program writes it again. Between the two writes the device's panel changes
    // the gain the slot holds otherwise; then the device takes the write again and recalls the slot over that
    // change. (An edit waiting behind the recall would be in flight when the panel's report comes, which makes the
    // program read the device back whatever it made of the recall.)
    RecallTakenAgainOverAPanelGain([&](CDevice& device) { Recall(core, list, device, Slot(0)); }, false);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, ARecallTheDeviceTakesAgainWhileADeleteOfTheSlotWaitsRecallsTheSlotItHeld)
{
    // The recall's answer is late, so the program writes it again; the user deletes the slot meanwhile, which the
    // model shows at once. The device's panel changes the gain while that delete waits; then the device takes the
    // recall's write again, from the slot it still holds, over that change, and only then the delete.
    RecallTakenAgainOverAPanelGain(
        [&](CDevice& device) {
            Recall(core, list, device, Slot(0));
            Delete(core, list, device, Slot(0));
        },
        true);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, ARecallMadeAtTheDeviceAfterALostConfirmationIsApplied)
{
    if (std::string(GetParam().name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    emulated->LoseNextReplies(1);
    Recall(core, list, *device, Slot(0));
    EditGain(*device, 0, -1730);
    ASSERT_TRUE(online.Settle());
    ASSERT_TRUE(ModelHoldsDevice(*device));
    // The device recalls the same slot by itself: the edit is gone there, and must be gone here.
    const std::size_t told = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(0)));
    EXPECT_TRUE(FamilyOnline::RunUntil(
        [&] {
            return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > told && online.Settle() &&
                   ModelHoldsDevice(*device);
        },
        5000));
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, RecallsMadeAtTheDeviceRightAfterTheAnswerToAWriteAgainAreApplied)
{
    if (std::string(GetParam().name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The answer to the first write is lost; the device answers the write again. At once its panel recalls another
    // slot and then the slot the program recalled: each frame tells of a recall the device made, the last one too,
    // although its bytes are those of the answer.
    emulated->LoseNextReplies(1);
    const std::size_t written = emulated->CountCommand(DEVCMD_RECALL_PRESET);
    const std::size_t told = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
    Recall(core, list, *device, Slot(0));
    ASSERT_TRUE(emulated->WaitFor([&] { return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > told; },
                                  std::chrono::seconds(20)));
    // A loaded machine may answer the second write late enough for a third: it recalls what the second did.
    ASSERT_GE(emulated->CountCommand(DEVCMD_RECALL_PRESET), written + 2) << "the recall was not written again";
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(1)));
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(0)));
    // The device ends as the program's recall left it.
    ASSERT_TRUE(TookWhatCameBeforeAStatusReport());
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, ARecallWrittenAgainAfterNoticesLetsTheSameRecallThroughAtOnce)
{
    WriteAgainSoon();
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The device, busy, tells notices instead of taking the first writes of a recall and takes the last. The same
    // recall made next is answered by its first write: its answer is not one to the writes before, so it is neither
    // written again nor waited for (the R7C waits two seconds for each of its recall's answers).
    constexpr int kNotices = 3;
    emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, kNotices);
    Recall(core, list, *device, Slot(0));
    ASSERT_TRUE(online.Settle());
    const std::size_t written = emulated->CountCommand(DEVCMD_RECALL_PRESET);
    const auto start = std::chrono::steady_clock::now();
    Recall(core, list, *device, Slot(0));
    ASSERT_TRUE(online.Settle());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(emulated->CountCommand(DEVCMD_RECALL_PRESET), written + 1);
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
}

TEST_P(EveryFamilyOwnRecallOnlineTest, ARecallConfirmedAfterItsSlotWasDeletedLeavesWhatItRecalled)
{
    CDevice* device = GoOnline();
    ASSERT_NE(device, nullptr);
    // The edit's answer comes before the recall's confirmation and tells of the value the recall replaces.
    EditGain(*device, 0, -1730);
    Recall(core, list, *device, Slot(0));
    Delete(core, list, *device, Slot(0));
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyOwnRecallOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace every_family_own_recall
