// Edits, recalls and what goes with them in any order end with the model, the device and the saved file holding the
// same values: for a device of each DSP family that holds settings of its own in its current settings and stored
// presets, a fixed-seed random sequence of bursts is run against the emulated device. A burst holds, back to back,
// edits of gains, mutes and delays as a panel control makes them and the program's own recalls of stored presets,
// and right after a recall, while it awaits its answer, what the user may do then: a store into a slot, a snapshot
// recall, the recalled slot deleted (and stored again later), a stored slot renamed, an output copied and pasted
// onto another from the channel menu, a channel's EQ reset, a band added or deleted, a preset file saved at the
// start opened again. Some recalls are answered late, so the program writes them again and the device answers
// twice, or lose their first answer; between bursts the device recalls a slot by itself. A device that reports
// links of its own channels starts with two outputs linked that hold different blocks, lock bytes included, and
// the sequence edits them too: an edit the lock refuses moves nothing, in the model or on the device. A second
// sequence draws changes made at the device too, inside the bursts: a gain changed on its own panel, of a linked
// output as well; a recall of a slot made at the device right after the program's own recall or while that one
// awaits its late answer; a recall the device never takes, which the program gives up after its writes again; a
// lost answer followed by the device's own recall of the same slot; and a slot deleted and stored again at once,
// which the device answers with the recall flags the slot kept. A third sequence adds to the second, in each
// burst, crossings of a user's act and the device's (kCrossingKinds): a slot deleted while a store of it, or a
// recall of it, waits; a slot renamed while its recall waits, or while a store of it (after a delete at times)
// waits; a set of a linked output crossed by a change of its partner made at the device, which the device's own
// link copies, and the same of a field of a filter band, limiter or dynamic-EQ band crossed by a change of another
// field of it, which the model checks to show the block the set sends while the set waits; a recall that changes the
// device's links crossed by a change at the device made under the links the device still held, and two recalls
// waiting with such a change between them, told while a rename between the two is in flight; a store made while
// the program owes a read-back, after a recall the device never takes; a store waiting while a library file or a
// preset file is loaded; a mute behind a recall; and a store or delete the device never takes. That sequence also
// compares which slots hold a stored preset, and by what name, once each burst is answered, and the model's stored
// presets before the file is saved. Once the device has answered each burst, the model holds what the device holds;
// at the end, so does the system file saved then and opened again.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PanelChange.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/emulator/x9/CEmuX9.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace every_family_edit_recall {

using namespace held_settings;
using namespace preset_list_steps;

// An edit the sequence can make: one value of a channel's block, in steps inside a range the block admits.
struct EditKind {
    const char* what;
    std::int32_t kind;
    std::int32_t param;
    std::int32_t type;
    std::int32_t lowest, highest, step;
};

const EditKind kEditKinds[] = {
    {"gain", 0, 0, PVT_HUNDREDTHS, -4000, 1000, 10},
    {"mute", 0, 1, PVT_BOOL, 0, 1, 1},
    {"delay", 2, 0, PVT_DELAY, 0, 9990, 10},
};

struct PropertyFamily {
    const char* name;
    int channels; // the channels edited: 0 to channels - 1, or every input and output at 0
    std::uint32_t seed;
    bool locksRefuse = false;       // whether the device refuses an edit its channel's lock byte keeps
    std::uint32_t crossingSeed = 0; // of the crossings' own draws, apart from the rest of the sequence
};

const PropertyFamily kPropertyFamilies[] = {
    {"R7A", 0, 701, false, 801},
    {"Q5M", 0, 702, false, 802},
    {"X9", 0, 703, true, 803},
    {"R7B", 0, 704, true, 804},
    {"ZKN52", CZKN52Device::kOutputs, 705, false, 805}, // its channels are its outputs
    {"R7C", 0, 706, false, 806},
};

// The crossings the third sequence makes, one a burst, taking the kinds in this order. `drawn` false leaves a kind
// out of the sequence (the other kinds and the rest of the sequence stay as they were drawn); `linked` kinds are made
// only with a family whose device links its own channels.
enum class Crossing {
    DeleteAcrossStore,      // recall a slot, store into it and delete it, quickly
    DeleteAcrossRecall,     // recall a slot, edit a gain, recall the slot again and delete it
    RenameBehindRecall,     // rename a slot while its recall awaits its answer
    SetAcrossLinkedChange,  // set a linked output while its partner's gain is changed at the device
    LinkRecallAcrossChange, // a recall that changes the links waits while a linked gain is changed at the device
    StoreWhileReadBackOwed, // store after a recall the device never takes
    PresetLoadBehindStore,  // store into a slot, then open a preset file while the store waits
    RenameBehindStore,      // store into a slot (deleted first at times) and rename it while the store waits
    GivenUpSlotChange,      // a store or delete the device never takes, given up after its writes again
    BlockSetAcrossChange,   // set fields of a linked output's blocks while the device changes others on its partner
    MuteBehindRecall,       // mute a channel while the program's recall waits
    TwoRecallsAcrossChange, // two recalls that change the links wait, a linked gain changed at the device between
    LibraryLoadBehindStore, // store into a slot, then load a library file that writes it while the store waits
};

struct CrossingKind {
    Crossing kind;
    bool drawn;
    bool linked;
};

const CrossingKind kCrossingKinds[] = {
    // First, so that it is drawn twice: a slot deleted earlier in the burst leaves it nothing to cross.
    {Crossing::TwoRecallsAcrossChange, true, true},
    {Crossing::DeleteAcrossStore, true, false},
    {Crossing::DeleteAcrossRecall, true, false},
    {Crossing::RenameBehindRecall, true, false},
    {Crossing::SetAcrossLinkedChange, true, true},
    {Crossing::LinkRecallAcrossChange, true, true},
    {Crossing::StoreWhileReadBackOwed, true, false},
    {Crossing::PresetLoadBehindStore, true, false},
    {Crossing::RenameBehindStore, true, false},
    {Crossing::GivenUpSlotChange, true, false},
    {Crossing::BlockSetAcrossChange, true, true},
    {Crossing::MuteBehindRecall, true, false},
    // Last, as the costliest: drawn once in the sequence.
    {Crossing::LibraryLoadBehindStore, true, false},
};

// A field of a linked output's block the program sets, and another field of the same block the device's panel
// changes on the partner meanwhile (in device units, the address's parameter numbers): the set's frame carries the
// whole block, and the device's link carries what each altered. No compressor is crossed: every family that has
// compressors has them on its inputs only (the ZKN52 has none), and the held settings link two outputs, never
// inputs, so no change at the device reaches a compressor through a link.
struct BlockCrossing {
    const char* what;
    std::int32_t kind;
    std::int32_t setParam;
    std::int32_t setStep; // the set moves the field by a few of these from what the model holds
    std::int32_t panelParam;
    std::int32_t panelLowest, panelStep; // the panel's value: the lowest and a few steps above it
};

const BlockCrossing kBlockCrossings[] = {
    {"filter band", 3, 1, -50, 2, 5000, 10000},
    {"limiter", 4, 0, -100, 1, 5000, 2000},
    {"dynamic-EQ band", 6, 1, -50, 2, 5000, 10000},
};

class EveryFamilyEditRecallPropertyTest : public ::testing::TestWithParam<PropertyFamily> {
protected:
    static constexpr int kBursts = 10;
    // Fewer with the crossings, whose bursts take longer: enough for each kind and each burst's own fault below.
    static constexpr int kCrossingBursts = 7;
    static constexpr int kCrossingsPerBurst = 2;
    static constexpr int kMaxBurst = 4;
    // The bursts whose first recall is answered twice, and whose first recall loses its first answer.
    static constexpr int kTwiceAnswered = 2;
    static constexpr int kFirstAnswerLost = 6;
    // The burst whose first recall the device never takes.
    static constexpr int kNeverConfirmed = 4;
    static constexpr int kBurstSettleMs = 60000;

    EveryFamilyEditRecallPropertyTest()
        : family(HeldFamilyNamed(GetParam().name)),
          list(PresetListOf(GetParam().name)),
          menu(CommandsOf(GetParam().name))
    {
        // A recall answered late or never is written again soon, so that the bursts that want it stay short.
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings));
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        if (family.linkDiffering != nullptr)
            family.linkDiffering(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("edit-recall-" + std::to_string(getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(folder);
    }
    ~EveryFamilyEditRecallPropertyTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        CConnectionTimings::Set(m_timings);
    }

    // A slot that holds a stored preset now.
    int StoredSlot(std::mt19937& random) const
    {
        std::vector<int> slots;
        for (int preset : family.stored)
            if (std::find(deleted.begin(), deleted.end(), preset - 1) == deleted.end())
                slots.push_back(preset - 1);
        return slots[std::uniform_int_distribution<std::size_t>(0, slots.size() - 1)(random)];
    }
    void NoteStoredHere(int slot)
    {
        if (std::find(storedHere.begin(), storedHere.end(), slot + 1) == storedHere.end())
            storedHere.push_back(slot + 1);
    }

    // The program's own recall, and what may follow it at once, while it awaits its answer.
    std::string RecallStep(std::mt19937& random, CDevice& device)
    {
        const int slot = StoredSlot(random);
        Recall(core, list, device, slot);
        lastRecalled = slot;
        std::string step = "recall slot " + std::to_string(slot);
        switch (std::uniform_int_distribution<int>(0, deviceChanges ? 9 : 8)(random)) {
        case 0: {
            const int into = StoredSlot(random);
            Store(core, list, device, into);
            NoteStoredHere(into);
            return step + ", store into slot " + std::to_string(into);
        }
        case 1:
            if (!snapshot || !device.ApplySettingsImage(*snapshot))
                return step;
            return step + ", a snapshot recall";
        case 2:
            // Stored again once the burst is answered, so that every slot compared holds a preset; one slot is
            // always left to recall.
            if (deleted.size() + 2 > family.stored.size())
                return step;
            Delete(core, list, device, slot);
            deleted.push_back(slot);
            return step + ", delete slot " + std::to_string(slot);
        case 3: {
            const int renamed = StoredSlot(random);
            const std::string name = "Renamed " + std::to_string(++renames);
            Rename(core, list, device, renamed, name);
            return step + ", rename slot " + std::to_string(renamed) + " to " + name;
        }
        case 4:
            return step + ", " + PasteStep(random, device);
        case 5: {
            const int channel = AnyChannel(random, device);
            if (!ResetEq(core, list, device, channel))
                return step;
            return step + ", reset the EQ of channel " + std::to_string(channel);
        }
        case 6: {
            if (!list.addsBands)
                return step;
            const int channel = AnyChannel(random, device);
            PressBandButton(core, device, channel, true);
            if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
                return step + ", add a band to channel " + std::to_string(channel);
            PressBandButton(core, device, channel, false);
            return step + ", add a band to channel " + std::to_string(channel) + " and delete it";
        }
        case 7:
            if (!list.openPresetFile(device, presetFile))
                ADD_FAILURE() << "the preset file saved at the start did not open";
            return step + ", open the preset file";
        case 9: {
            // A store into a slot just deleted, which the device answers with the recall flags the slot kept.
            const int into = StoredSlot(random);
            Delete(core, list, device, into);
            Store(core, list, device, into);
            NoteStoredHere(into);
            return step + ", delete slot " + std::to_string(into) + " and store into it";
        }
        default:
            return step;
        }
    }

    // An output copied and pasted onto another from the channel menu.
    std::string PasteStep(std::mt19937& random, CDevice& device)
    {
        std::uniform_int_distribution<int> outputOf(0, device.GetOutputCount() - 1);
        const int from = outputOf(random);
        const int onto = (from + 1 + outputOf(random) % (device.GetOutputCount() - 1)) % device.GetOutputCount();
        device.OnContextCommand(menu.copyOutput, Output(device, from));
        device.OnContextCommand(menu.pasteOutput, Output(device, onto));
        return "paste output " + std::to_string(from) + " onto output " + std::to_string(onto);
    }

    int AnyChannel(std::mt19937& random, CDevice& device) const
    {
        const int channels =
            GetParam().channels > 0 ? GetParam().channels : device.GetInputCount() + device.GetOutputCount();
        return std::uniform_int_distribution<int>(0, channels - 1)(random);
    }
    // The channel number of output `n`.
    int Output(CDevice& device, int n) const { return (menu.outputsFromZero ? 0 : device.GetInputCount()) + n; }

    // A gain block's lock byte; bit 0 keeps the gain.
    static constexpr std::int32_t kLockByte = 6;

    // The user locks the gain of the first linked output (its gain block's lock byte, bit 0), as the lock page does.
    std::string LockLinkedGain(CDevice& device)
    {
        const int channel = Output(device, family.linkedOutputs[0]);
        core.SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, kLockByte, 0, 0), 1, PVT_INDEX),
                           CParamChange{.sendToDevice = true});
        return "lock the gain of channel " + std::to_string(channel);
    }

    // The user unlocks the gains of both linked outputs, as LockLinkedGain locks one.
    std::string UnlockLinkedGains(CDevice& device)
    {
        for (int linked : family.linkedOutputs)
            core.SetParamValue(
                CParamValue(CParamAddress(device.GetKey(), Output(device, linked), 0, kLockByte, 0, 0), 0, PVT_INDEX),
                CParamChange{.sendToDevice = true});
        return "unlock the gains of the linked channels";
    }

    // The gain of linked output `linked` set to a value no change at the device sets (linkedChanges).
    std::string PartnerGain(int linked, std::mt19937& random, CDevice& device)
    {
        const int channel = Output(device, family.linkedOutputs[linked]);
        const std::int32_t value = -100 * std::uniform_int_distribution<std::int32_t>(1, 30)(random);
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), value),
                                    CParamChange::FromPanel(nullptr, nullptr));
        return "gain of channel " + std::to_string(channel) + " to " + std::to_string(value);
    }

    // A gain edit of one of the linked outputs: where the channel's lock keeps its gain the edit is refused, and a
    // refused edit moves nothing, in the model or on the device.
    std::string LinkedEdit(std::mt19937& random, CDevice& device, int linked)
    {
        const int channel = Output(device, family.linkedOutputs[linked]);
        const std::int32_t value = -100 * std::uniform_int_distribution<std::int32_t>(0, 30)(random);
        const CParamAddress address(device.GetKey(), channel, 0, 0, 0, 0);
        const std::string step = "gain of linked channel " + std::to_string(channel) + " to " + std::to_string(value);
        // What earlier steps sent, and what the device told of, is taken first, so that only this edit could move
        // either, and the lock is the one the device holds: a recall it never takes locks it in the model until
        // given up.
        if (core.IsParamLocked(address)) {
            EXPECT_TRUE(TookWhatTheDeviceTold(device));
        }
        if (!core.IsParamLocked(address)) {
            ParamRouting::SetParamValue(CParamValue(address, value), CParamChange::FromPanel(nullptr, nullptr));
            return step;
        }
        ++refused;
        const Images model = CurrentInModel(family, device);
        const Images held = CurrentInDevice(family, online.emulator, *emulated);
        ParamRouting::SetParamValue(CParamValue(address, value), CParamChange::FromPanel(nullptr, nullptr));
        EXPECT_TRUE(online.Settle());
        EXPECT_TRUE(CurrentInModel(family, device) == model) << step << ", locked: the model moved after\n"
                                                             << steps.str();
        EXPECT_TRUE(CurrentInDevice(family, online.emulator, *emulated) == held)
            << step << ", locked: the device moved after\n"
            << steps.str();
        return step + " (locked)";
    }

    // The changes the device's panel makes in the sequence, each as the frames the program writes for the same
    // edit: gains of the first channel and, where outputs are linked, of each linked output. Made once the device
    // was read; the program's edits leave those values, which the device's changes then bring back.
    bool TakePanelChanges(CDevice& device)
    {
        const auto take = [&](int channel, std::int32_t hundredths) {
            const std::size_t before = emulated->Received().size();
            ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                        CParamChange::FromPanel(nullptr, nullptr));
            if (!online.Settle())
                return false;
            panelChanges.push_back({"gain of channel " + std::to_string(channel) + " to " + std::to_string(hundredths),
                                    panel_change::FramesSince(*emulated, before)});
            return !panelChanges.back().second.empty();
        };
        if (!take(0, -1230) || !take(0, -370))
            return false;
        if (family.linkDiffering != nullptr)
            for (int k = 0; k < 2; ++k) {
                if (!take(Output(device, family.linkedOutputs[k]), k == 0 ? -870 : -20))
                    return false;
                // The program wrote the edited channel first, then the same to its linked partner; on its own
                // panel the device changes the one channel, and its link copies the change.
                auto [what, frames] = panelChanges.back();
                const std::int32_t edited = frames.front().index;
                std::erase_if(frames, [&](const CEmuFrame& frame) { return frame.index != edited; });
                linkedChanges[k] = {what + " alone", frames};
            }
        return online.Settle();
    }

    // The device does by itself what `request` asks (a recall made at the device) and tells of it on its own time:
    // once the burst is made, the comparison waits until it has. Counted as the device's own acts, not as frames of
    // the command, which the answers to the program's own requests would make up.
    void ActAtDevice(const CEmuFrame& request)
    {
        ++actsAtDevice;
        emulated->ActByItself(request);
    }
    // Every change the device made by itself was told (its panel's changes as the family's device tells them), and
    // the program, with nothing left to write, took what it told: the frames travel on their own, so nothing else
    // says when they have arrived. Without this wait a settled program (after steps that send nothing, such as an
    // edit the lock refuses) is compared before a report reached it. Bounded; the comparisons that follow say what
    // differs when the model never holds what the device holds.
    bool TookWhatTheDeviceTold(CDevice& device)
    {
        const auto took = [&] {
            return emulated->ChangesTold() == changesAtDevice && emulated->ActsTold() == actsAtDevice &&
                   online.Settle() &&
                   CurrentInModel(family, device) == CurrentInDevice(family, online.emulator, *emulated);
        };
        if (!FamilyOnline::RunUntil(took, 5000))
            return false;
        // An act is counted once the device sent its frames, which may still be on their way: a recall of the slot
        // the program recalled too changes nothing the comparison sees, and arriving late it would answer the next
        // burst's recall of that slot. A moment for them to arrive, then the same check.
        if (std::exchange(actsSettled, actsAtDevice) == actsAtDevice)
            return true;
        FamilyOnline::RunUntil([] { return false; }, 100);
        return FamilyOnline::RunUntil(took, 5000);
    }

    // A change made on the device's panel, which the device tells of at once.
    std::string PanelChangeStep(std::mt19937& random)
    {
        const auto& change =
            panelChanges[std::uniform_int_distribution<std::size_t>(0, panelChanges.size() - 1)(random)];
        emulated->ChangeByItself(change.second);
        ++changesAtDevice;
        return "at the device: " + change.first;
    }

    // The device recalls a slot by itself right after the program's own recall was made (while it may still wait
    // in the queue), or once the device read it and is late with its answer.
    std::string RecallAroundOwnStep(std::mt19937& random, CDevice& device)
    {
        const bool inFlight = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const std::size_t read = emulated->CountCommand(DEVCMD_RECALL_PRESET);
        if (inFlight)
            emulated->DelayNextReply(std::chrono::milliseconds(20));
        const int own = StoredSlot(random);
        Recall(core, list, device, own);
        if (inFlight && !FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) > read; }))
            ADD_FAILURE() << "the device never read the recall";
        const int slot = StoredSlot(random);
        ActAtDevice(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
        return "recall slot " + std::to_string(own) + ", the device recalls slot " + std::to_string(slot) +
               (inFlight ? " while that recall awaits its answer" : " right after that recall was made");
    }

    // ---- The crossings ----

    // A burst's crossing, described for the failure message, and made; empty when what the burst left gives it
    // nothing to cross.
    std::string CrossingStep(Crossing kind, std::mt19937& random, CDevice& device)
    {
        switch (kind) {
        case Crossing::DeleteAcrossStore:
            return DeleteAcrossStore(random, device);
        case Crossing::DeleteAcrossRecall:
            return DeleteAcrossRecall(random, device);
        case Crossing::RenameBehindRecall:
            return RenameBehindRecall(random, device);
        case Crossing::SetAcrossLinkedChange:
            return SetAcrossLinkedChange(random, device);
        case Crossing::LinkRecallAcrossChange:
            return LinkRecallAcrossChange(random, device);
        case Crossing::StoreWhileReadBackOwed:
            return StoreWhileReadBackOwed(random, device);
        case Crossing::LibraryLoadBehindStore:
        case Crossing::PresetLoadBehindStore:
            return FileLoadBehindStore(kind == Crossing::LibraryLoadBehindStore, random, device);
        case Crossing::RenameBehindStore:
            return RenameBehindStore(random, device);
        case Crossing::GivenUpSlotChange:
            return GivenUpSlotChange(random, device);
        case Crossing::BlockSetAcrossChange:
            return BlockSetAcrossChange(random, device);
        case Crossing::MuteBehindRecall:
            return MuteBehindRecall(random, device);
        case Crossing::TwoRecallsAcrossChange:
            return TwoRecallsAcrossChange(random, device);
        }
        return {};
    }

    // The kinds of kCrossingKinds drawn for this family, in their order.
    std::vector<Crossing> CrossingsDrawn() const
    {
        std::vector<Crossing> kinds;
        for (const CrossingKind& kind : kCrossingKinds)
            if (kind.drawn && (!kind.linked || family.linkDiffering != nullptr))
                kinds.push_back(kind.kind);
        return kinds;
    }

    // A slot deleted is stored again once the burst is answered; one slot is always left to recall.
    bool MayDelete() const { return deleted.size() + 2 <= family.stored.size(); }

    // Recall a slot, store into it and delete it, the three queued at once: the store's answer comes before the
    // delete's, which the device did last.
    std::string DeleteAcrossStore(std::mt19937& random, CDevice& device)
    {
        if (!MayDelete())
            return {};
        const int slot = StoredSlot(random);
        Recall(core, list, device, slot);
        lastRecalled = slot;
        Store(core, list, device, slot);
        Delete(core, list, device, slot);
        deleted.push_back(slot);
        return "recall slot " + std::to_string(slot) + ", store into it and delete it";
    }

    // Recall a slot, edit a gain, recall the slot again and delete it: the device recalled before it deleted, so
    // the edit is gone from the current settings.
    std::string DeleteAcrossRecall(std::mt19937& random, CDevice& device)
    {
        if (!MayDelete())
            return {};
        const int slot = StoredSlot(random);
        const int channel = AnyChannel(random, device);
        const std::int32_t value = -100 * std::uniform_int_distribution<std::int32_t>(0, 30)(random);
        Recall(core, list, device, slot);
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), value),
                                    CParamChange::FromPanel(nullptr, nullptr));
        Recall(core, list, device, slot);
        lastRecalled = slot;
        Delete(core, list, device, slot);
        deleted.push_back(slot);
        return "recall slot " + std::to_string(slot) + ", gain of channel " + std::to_string(channel) + " to " +
               std::to_string(value) + ", recall the slot again and delete it";
    }

    // Rename a slot while its recall awaits its answer, and sometimes a change at the device then: the current
    // settings keep the name the slot had when recalled.
    std::string RenameBehindRecall(std::mt19937& random, CDevice& device)
    {
        const int slot = StoredSlot(random);
        emulated->DelayNextReply(kLateAnswer);
        Recall(core, list, device, slot);
        lastRecalled = slot;
        const std::string name = "Renamed " + std::to_string(++renames);
        Rename(core, list, device, slot, name);
        std::string step = "recall slot " + std::to_string(slot) + " answered late, rename it to " + name;
        if (std::uniform_int_distribution<int>(0, 1)(random) == 1)
            step += ", " + PanelChangeStep(random);
        return step;
    }

    // What the program queues right after this waits in its queue a while: the device takes the message at the head
    // (an edit of the first channel's delay, or what was queued before it) at once but answers it late.
    std::string HoldQueue(std::mt19937& random, CDevice& device)
    {
        const std::int32_t value = 10 * std::uniform_int_distribution<std::int32_t>(0, 999)(random);
        emulated->DelayNextReply(kLateAnswer);
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), 0, 2, 0, 0, 0), value, PVT_DELAY),
                                    CParamChange::FromPanel(nullptr, nullptr));
        return "delay of channel 0 to " + std::to_string(value) + " answered late";
    }

    // The gain of linked output `linked` changed at the device, which its own link copies to the partner; then
    // the crossing is let run out (bounded), so that the steps after it cannot hide what it left.
    std::string LinkedChangeAtDevice(int linked, CDevice& device)
    {
        const auto& change = linkedChanges[std::size_t(linked)];
        emulated->ChangeByItself(change.second);
        ++changesAtDevice;
        TookWhatTheDeviceTold(device);
        return "at the device: " + change.first;
    }

    // A mute of one linked output set while it waits in the queue, and the gain of its partner changed at the
    // device before the device takes that set: the device takes the set after its own change, and its link copies
    // both.
    std::string SetAcrossLinkedChange(std::mt19937& random, CDevice& device)
    {
        const int linked = std::uniform_int_distribution<int>(0, 1)(random);
        const std::int32_t muted = std::uniform_int_distribution<std::int32_t>(0, 1)(random);
        const int channel = Output(device, family.linkedOutputs[linked]);
        std::string step = HoldQueue(random, device);
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 1, 0, 0), muted, PVT_BOOL),
                                    CParamChange::FromPanel(nullptr, nullptr));
        step += ", mute of linked channel " + std::to_string(channel) + " to " + std::to_string(muted);
        return step + ", " + LinkedChangeAtDevice(1 - linked, device);
    }

    // A recall of a slot whose links differ from the device's (one stored slot links the outputs, the others do
    // not) waits in the queue while a linked output's gain is changed at the device, under the links it holds then.
    std::string LinkRecallAcrossChange(std::mt19937& random, CDevice& device)
    {
        const bool toLinked = std::uniform_int_distribution<int>(0, 1)(random) == 1 &&
                              std::find(deleted.begin(), deleted.end(), linkedSlot) == deleted.end();
        const int slot = toLinked ? linkedSlot : StoredSlot(random);
        const int linked = std::uniform_int_distribution<int>(0, 1)(random);
        std::string step = HoldQueue(random, device);
        Recall(core, list, device, slot);
        lastRecalled = slot;
        step += ", recall slot " + std::to_string(slot);
        return step + ", " + LinkedChangeAtDevice(linked, device);
    }

    // A store made while the program owes a read-back of the current settings: after a recall the device never
    // takes, or one crossed by a recall made at the device, with an output pasted in between at times.
    std::string StoreWhileReadBackOwed(std::mt19937& random, CDevice& device)
    {
        std::string step;
        if (toldOfRecallsAtDevice && std::uniform_int_distribution<int>(0, 1)(random) == 1) {
            step = RecallAroundOwnStep(random, device);
        } else {
            emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, CConnectionTimings::Get().maxMissed + 2);
            const int slot = StoredSlot(random);
            Recall(core, list, device, slot);
            lastRecalled = slot;
            step = "never taken: recall slot " + std::to_string(slot);
        }
        if (std::uniform_int_distribution<int>(0, 1)(random) == 1)
            step += ", " + PasteStep(random, device);
        const int into = StoredSlot(random);
        Store(core, list, device, into);
        NoteStoredHere(into);
        return step + ", store into slot " + std::to_string(into);
    }

    // Store into a stored slot and, while the store waits, load the library file saved at the start (which writes
    // that slot again, after the store) or open the preset file saved then (which the store did not take).
    std::string FileLoadBehindStore(bool library, std::mt19937& random, CDevice& device)
    {
        const int into = StoredSlot(random);
        Store(core, list, device, into);
        const std::string step = "store into slot " + std::to_string(into);
        if (library) {
            if (!list.openLibraryFile(device, libraryFile))
                ADD_FAILURE() << "the library file saved at the start did not load";
            return step + ", load the library file";
        }
        NoteStoredHere(into);
        if (!list.openPresetFile(device, presetFile))
            ADD_FAILURE() << "the preset file saved at the start did not open";
        return step + ", open the preset file";
    }

    // Store into a stored slot, deleted first at times, and rename it while the store waits: the slot keeps the
    // name given last.
    std::string RenameBehindStore(std::mt19937& random, CDevice& device)
    {
        const int slot = StoredSlot(random);
        std::string step;
        if (MayDelete() && std::uniform_int_distribution<int>(0, 1)(random) == 1) {
            Delete(core, list, device, slot);
            step = "delete slot " + std::to_string(slot) + ", ";
        }
        Store(core, list, device, slot);
        NoteStoredHere(slot);
        const std::string name = "Renamed " + std::to_string(++renames);
        Rename(core, list, device, slot, name);
        return step + "store into slot " + std::to_string(slot) + ", rename it to " + name;
    }

    // A store into a stored slot or a delete of one that the device never takes: the program gives it up after
    // its writes again, and the slot stays as the device holds it.
    std::string GivenUpSlotChange(std::mt19937& random, CDevice& device)
    {
        const bool store = !MayDelete() || std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const int slot = StoredSlot(random);
        // Alone: a store or delete of the burst still waiting would meet the refusals meant for this one, and this
        // one would then be taken.
        EXPECT_TRUE(online.Settle(kBurstSettleMs));
        emulated->IgnoreNextRequests(store ? DEVCMD_STORE_PRESET : DEVCMD_DELETE_PRESET,
                                     CConnectionTimings::Get().maxMissed + 2);
        if (store)
            Store(core, list, device, slot);
        else
            Delete(core, list, device, slot);
        return std::string("never taken: ") + (store ? "store into" : "delete") + " slot " + std::to_string(slot);
    }

    // A field of each block of a linked output in kBlockCrossings set while the sets wait in the queue, and another
    // field of the same block changed on its partner at the device before the device takes those sets. The queue
    // is held by a message that changes no setting, so that the device's reports cross it, not a set, and are
    // taken, not read back: until the device takes the sets, the model shows the blocks the sets' frames carry, the
    // field the panel changed (which the device's link carried over) as it was, on the partner too where the
    // outputs are linked now (a recall earlier in the burst may have unlinked them).
    std::string BlockSetAcrossChange(std::mt19937& random, CDevice& device)
    {
        const int linked = std::uniform_int_distribution<int>(0, 1)(random);
        const int channel = Output(device, family.linkedOutputs[linked]);
        const int partner = Output(device, family.linkedOutputs[1 - linked]);
        // With nothing of the burst's earlier steps left to send: a read those leave would read the device's
        // changes below back, and hide whether the model takes them as the device tells of them.
        EXPECT_TRUE(online.Settle());
        emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        device.SendSystemFlag(0);
        std::string step = "the system flag answered once written again";
        // Of the blocks the family's outputs have; and those whose set the model copied to the partner, as the
        // links it holds carry it.
        std::vector<const BlockCrossing*> rows;
        std::vector<const BlockCrossing*> reachPartner;
        for (const BlockCrossing& row : kBlockCrossings) {
            const CParamAddress address(device.GetKey(), channel, row.kind, row.setParam, 0, 0);
            const CParamValue held = ParamRouting::GetParamValue(address);
            if (held.GetType() != PVT_HUNDREDTHS)
                continue;
            const std::int32_t value =
                held.GetHundredths() + row.setStep * std::uniform_int_distribution<std::int32_t>(1, 5)(random);
            const CParamAddress onPartner(device.GetKey(), partner, row.kind, row.setParam, 0, 0);
            const bool partnerHeld = ParamRouting::GetParamValue(onPartner).GetHundredths() == value;
            ParamRouting::SetParamValue(CParamValue(address, value), CParamChange::FromPanel(nullptr, nullptr));
            if (!partnerHeld && ParamRouting::GetParamValue(onPartner).GetHundredths() == value)
                reachPartner.push_back(&row);
            step += ", " + std::string(row.what) + " parameter " + std::to_string(row.setParam) +
                    " of linked channel " + std::to_string(channel) + " to " + std::to_string(value);
            rows.push_back(&row);
        }
        const auto panelField = [&](const BlockCrossing& row, int on) {
            return ParamRouting::GetParamValue(CParamAddress(device.GetKey(), on, row.kind, row.panelParam, 0, 0));
        };
        const auto setsWritten = [&] {
            return emulated->CountReceived([&](const CEmuFrame& f) {
                return f.index == channel && std::any_of(rows.begin(), rows.end(), [&](const BlockCrossing* row) {
                           return f.subIndex == row->kind;
                       });
            });
        };
        const std::size_t written = setsWritten();
        // The fields the panel changes, as the sets' frames carry them.
        std::vector<std::pair<const BlockCrossing*, CParamValue>> sent;
        auto* played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        for (const BlockCrossing* row : rows) {
            const std::int32_t panel =
                row->panelLowest + row->panelStep * std::uniform_int_distribution<int>(0, 40)(random);
            const std::string change = std::string(row->what) + " parameter " + std::to_string(row->panelParam) +
                                       " of channel " + std::to_string(partner) + " to " + std::to_string(panel);
            const CParamValue held = panelField(*row, channel);
            if (!ChangeAtPanel(*played, partner, row->kind, row->panelParam, panel)) {
                step += " (the device's panel has no change of the " + change + ")";
                continue;
            }
            sent.emplace_back(row, held);
            step += ", at the device: " + change;
        }
        // Then a change of a channel without links, told after those: once the model shows it, it took them.
        const CParamAddress delay(device.GetKey(), 0, 2, 0, 0, 0);
        const CParamValue delayHeld = ParamRouting::GetParamValue(delay);
        const std::int32_t marker = delayHeld.GetInt() == 4320 ? 4330 : 4320;
        if (ChangeAtPanel(*played, 0, 2, 0, marker) &&
            FamilyOnline::RunUntil([&] { return !(ParamRouting::GetParamValue(delay) == delayHeld); }, 2000) &&
            setsWritten() == written) {
            // On the partner too while linked: the device's link will carry the set's whole block there.
            for (const auto& [row, held] : sent)
                for (const int on : {channel, partner}) {
                    if (on == partner && std::find(reachPartner.begin(), reachPartner.end(), row) == reachPartner.end())
                        continue;
                    const CParamValue shown = panelField(*row, on);
                    EXPECT_TRUE(shown == held.WithAddress(shown.GetAddress()))
                        << step << ": the " << row->what << " parameter " << row->panelParam << " of channel " << on
                        << " under the report is " << shown.GetInt() << ", not " << held.GetInt() << " as sent, after\n"
                        << steps.str();
                }
        }
        step += ", at the device: delay of channel 0 to " + std::to_string(marker);
        ExpectCrossingLeftAlike(step, device);
        return step;
    }

    // A change at the device's panel, counted among the device's acts where it tells of it as it answers the set
    // the change makes.
    bool ChangeAtPanel(IEmuPlayedDevice& played, int channel, int kind, int param, std::int32_t value)
    {
        if (!played.ChangeAtPanel(channel, kind, param, value))
            return false;
        // The X9 tells of it with the channel's report alone, the others as they answer the set it makes.
        if (toldOfRecallsAtDevice)
            ++actsAtDevice;
        return true;
    }

    // What a crossing left, checked once the device told of it and before a recall later in the burst hides it.
    void ExpectCrossingLeftAlike(const std::string& step, CDevice& device)
    {
        if (TookWhatTheDeviceTold(device))
            return;
        SCOPED_TRACE(step + " after\n" + steps.str());
        ExpectModelHoldsDevice(family, device, online.emulator, *emulated, Compared::Current);
    }

    // A channel muted or unmuted while the program's recall waits.
    std::string MuteBehindRecall(std::mt19937& random, CDevice& device)
    {
        const int slot = StoredSlot(random);
        const int channel = AnyChannel(random, device);
        const std::int32_t muted = std::uniform_int_distribution<std::int32_t>(0, 1)(random);
        emulated->DelayNextReply(kLateAnswer);
        Recall(core, list, device, slot);
        lastRecalled = slot;
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 1, 0, 0), muted, PVT_BOOL),
                                    CParamChange::FromPanel(nullptr, nullptr));
        const std::string step = "recall slot " + std::to_string(slot) + " answered late, mute of channel " +
                                 std::to_string(channel) + " to " + std::to_string(muted);
        // The device took the recall, then the mute, which marks nothing: the slot is current and unchanged, where
        // the device recalled it (a recall it never takes leaves what it held).
        if (family.currentPresetInModel != nullptr) {
            TookWhatTheDeviceTold(device);
            const std::uint8_t held =
                family.currentPresetInDevice(*online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated));
            if ((held & 0x7F) == slot + 1) {
                EXPECT_EQ(int(family.currentPresetInModel(device)), int(held))
                    << step << ": the current preset in the model and on the device after\n"
                    << steps.str();
            }
        }
        return step;
    }

    // Two recalls waiting, the first answered late: of the slot whose preset links the outputs, and of the first
    // stored slot, whose preset unlinks them (and, on the X9, keeps the outputs as they are), after a recall of that
    // one left the outputs unlinked. Once the device took the first, and before it takes the second, a linked
    // output's gain is changed at the device, under the links the first left; the model takes the device's report
    // of it under those links too, while a rename queued between the two recalls is in flight (a report crossing a
    // recall is read back instead).
    std::string TwoRecallsAcrossChange(std::mt19937& random, CDevice& device)
    {
        const int other = family.stored.front() - 1;
        for (int slot : {linkedSlot, other})
            if (std::find(deleted.begin(), deleted.end(), slot) != deleted.end())
                return {};
        const int linked = std::uniform_int_distribution<int>(0, 1)(random);
        Recall(core, list, device, other);
        if (!online.Settle())
            ADD_FAILURE() << "the recall before the two was never answered";
        // With the outputs unlinked: neither gain locked and the partner's unlike the value the change sets, else
        // the device's link copies nothing the comparison sees, whatever links the model takes the change under.
        const std::string partnerSet = UnlockLinkedGains(device) + ", " + PartnerGain(1 - linked, random, device);
        const std::size_t read = emulated->CountCommand(DEVCMD_RECALL_PRESET);
        emulated->DelayNextReply(kLateAnswer);
        Recall(core, list, device, linkedSlot);
        // Between the two, a message that changes no setting: the change at the device, told while the program has
        // that one in flight, is taken under the links the first recall left, not read back.
        const std::string name = "Renamed " + std::to_string(++renames);
        Rename(core, list, device, other, name);
        Recall(core, list, device, other);
        lastRecalled = other;
        if (!FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) > read; }))
            ADD_FAILURE() << "the device never read the first recall";
        const std::string step = "recall slot " + std::to_string(other) + ", " + partnerSet + ", recall slot " +
                                 std::to_string(linkedSlot) + " answered late, rename slot " + std::to_string(other) +
                                 " to " + name + ", recall it, " + LinkedChangeAtDevice(linked, device);
        ExpectCrossingLeftAlike(step, device);
        return step;
    }

    // One step of a burst, described for the failure message, and made.
    std::string Step(std::mt19937& random, CDevice& device)
    {
        const int draw = std::uniform_int_distribution<int>(0, deviceChanges ? 5 : 3)(random);
        if (draw == 0)
            return RecallStep(random, device);
        if (draw == 1 && family.linkDiffering != nullptr)
            return LinkedEdit(random, device, std::uniform_int_distribution<int>(0, 1)(random));
        if (draw == 4)
            return PanelChangeStep(random);
        if (draw == 5 && toldOfRecallsAtDevice)
            return RecallAroundOwnStep(random, device);
        std::uniform_int_distribution<std::size_t> kindOf(0, std::size(kEditKinds) - 1);
        const EditKind& kind = kEditKinds[kindOf(random)];
        std::uniform_int_distribution<std::int32_t> stepOf(0, (kind.highest - kind.lowest) / kind.step);
        const int channel = AnyChannel(random, device);
        const std::int32_t value = kind.lowest + kind.step * stepOf(random);
        const CParamAddress address(device.GetKey(), channel, kind.kind, kind.param, 0, 0);
        const CParamValue edit =
            kind.type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, kind.type);
        ParamRouting::SetParamValue(edit, CParamChange::FromPanel(nullptr, nullptr));
        return std::string(kind.what) + " of channel " + std::to_string(channel) + " to " + std::to_string(value);
    }

    // The device recalls a stored slot by itself, with nothing of the program's on its way; true once the model
    // took it.
    bool RecallAtDevice(std::mt19937& random, CDevice& device, std::ostream& steps)
    {
        const int slot = StoredSlot(random);
        steps << "the device recalls slot " << slot << "\n";
        ActAtDevice(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot));
        return FamilyOnline::RunUntil(
            [&] {
                return emulated->ActsTold() == actsAtDevice && online.Settle() &&
                       CurrentInModel(family, device) == CurrentInDevice(family, online.emulator, *emulated);
            },
            5000);
    }

    const HeldFamily& family;
    const PresetList& list;
    const MenuCommands menu;
    // The slot whose preset links the outputs in the crossings' sequence, where the family links them.
    const int linkedSlot = family.stored.back() - 1;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    std::filesystem::path folder;
    std::unique_ptr<CSnapshotEntry> snapshot; // the current settings as read, for the snapshot recalls
    std::vector<int> deleted;                 // slots deleted in the burst under way
    std::vector<int> storedHere;              // preset numbers stored from the current settings
    std::filesystem::path presetFile;         // the current settings as read, saved as a preset file
    std::filesystem::path libraryFile;        // the slots as read, saved as a library file
    int renames = 0;
    int refused = 0;       // edits of a locked linked channel
    int lastRecalled = -1; // the slot of the program's latest recall
    // Whether the sequence draws changes made at the device, recalls it never takes and stores into a slot just
    // deleted.
    bool deviceChanges = false;
    // Whether the sequence draws a crossing in each burst (the device's changes too), and compares the slots.
    bool crossings = false;
    // The X9 tells of no recall made at it.
    const bool toldOfRecallsAtDevice = std::string(GetParam().name) != "X9";
    std::vector<std::pair<std::string, std::vector<CEmuFrame>>> panelChanges; // described, and as written
    // The linked outputs' gains changed on the device's panel, the partner left to the device's link.
    std::pair<std::string, std::vector<CEmuFrame>> linkedChanges[2];
    // Late, but before the program writes the message again.
    static constexpr std::chrono::milliseconds kLateAnswer{25};
    std::size_t changesAtDevice = 0; // panel changes made so far
    std::size_t actsAtDevice = 0;    // acts of the device's own made so far (ActAtDevice)
    std::size_t actsSettled = 0;     // of those, the ones whose frames had time to arrive

    // The sequence so far, for the failure messages: the seeds, then each burst's steps on a line.
    std::ostringstream steps;

    // Reads the device, runs the bursts and saves and opens the system file.
    void Run();

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

void EveryFamilyEditRecallPropertyTest::Run()
{
    if (crossings && family.linkPreset != nullptr) {
        family.linkPreset(online.emulator, *emulated, linkedSlot + 1);
        // The X9 takes a preset's links even where the preset's recall flags keep the outputs (bit 3 of the
        // header's word at 156): a recall of the other slot then only unlinks them.
        if (CEmuX9* x9 = online.emulator.PlayedAs<CEmuX9>(*emulated)) {
            CEmuX9Settings settings = x9->Settings(family.stored.front());
            settings.header[156] |= 0x8;
            x9->SetSettings(family.stored.front(), settings);
        }
    }
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());
    {
        SCOPED_TRACE("read");
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
    if (deviceChanges) {
        ASSERT_TRUE(TakePanelChanges(*device)) << "an edit wrote nothing";
    }
    snapshot = device->CreateSettingsImage();
    presetFile = folder / (std::string("held.") + list.presetFileExtension);
    ASSERT_TRUE(list.savePresetFile(*device, presetFile));
    if (crossings) {
        libraryFile = folder / "held.library";
        ASSERT_TRUE(list.saveLibraryFile(*device, libraryFile));
    }

    std::mt19937 random(GetParam().seed);
    std::mt19937 crossingRandom(GetParam().crossingSeed);
    const std::vector<Crossing> crossingKinds = crossings ? CrossingsDrawn() : std::vector<Crossing>{};
    std::uniform_int_distribution<int> burstSize(1, kMaxBurst);
    steps << "seed " << GetParam().seed;
    if (crossings)
        steps << ", crossings' seed " << GetParam().crossingSeed;
    steps << "\n";
    const int bursts = crossings ? kCrossingBursts : kBursts;
    for (int burst = 0; burst < bursts; ++burst) {
        steps << "burst " << burst << ":";
        if (GetParam().locksRefuse && burst % 3 == 0)
            steps << " " << LockLinkedGain(*device) << "; " << LinkedEdit(random, *device, 0) << ";";
        if (burst == kTwiceAnswered) {
            emulated->AnswerNextOnlyWhenRepeated(DEVCMD_RECALL_PRESET);
            steps << " answered twice: " << RecallStep(random, *device) << ";";
        } else if (burst == kFirstAnswerLost) {
            emulated->LoseNextReplies(1);
            const std::size_t answered = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
            steps << " first answer lost: " << RecallStep(random, *device) << ";";
            if (deviceChanges && toldOfRecallsAtDevice) {
                // The recall written again is answered; then the device recalls the same slot by itself.
                EXPECT_TRUE(FamilyOnline::RunUntil([&] {
                    return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > answered;
                })) << steps.str();
                ActAtDevice(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, lastRecalled));
                steps << " the device recalls slot " << lastRecalled << ";";
            }
        } else if (deviceChanges && burst == kNeverConfirmed) {
            emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, CConnectionTimings::Get().maxMissed + 2);
            steps << " never taken: " << RecallStep(random, *device) << ";";
        }
        const int size = burstSize(random);
        // The burst's crossings, the kinds taken in turn, each before the step drawn for it or after them all.
        std::vector<int> crossingsAt;
        for (int k = 0; k < kCrossingsPerBurst && !crossingKinds.empty(); ++k)
            crossingsAt.push_back(std::uniform_int_distribution<int>(0, size)(crossingRandom));
        for (int n = 0; n <= size; ++n) {
            for (std::size_t k = 0; k < crossingsAt.size(); ++k) {
                if (crossingsAt[k] != n)
                    continue;
                const std::size_t turn = std::size_t(burst * kCrossingsPerBurst) + k;
                const std::string crossing =
                    CrossingStep(crossingKinds[turn % crossingKinds.size()], crossingRandom, *device);
                if (!crossing.empty())
                    steps << " crossing: " << crossing << ";";
            }
            if (n < size)
                steps << " " << Step(random, *device) << ";";
        }
        steps << "\n";
        // A burst whose recalls the device never takes gives each up only after its writes again: a few of them on
        // a loaded machine may outlast the usual bound.
        ASSERT_TRUE(online.Settle(kBurstSettleMs)) << steps.str();
        for (std::int32_t command : {DEVCMD_RECALL_PRESET, DEVCMD_STORE_PRESET, DEVCMD_DELETE_PRESET})
            emulated->IgnoreNextRequests(command, 0);
        if (crossings) {
            // Before the slots deleted are stored again, which would hide a slot the model keeps stored.
            SCOPED_TRACE(steps.str());
            TookWhatTheDeviceTold(*device);
            ExpectSlotsHeld(family, *device, online.emulator, *emulated);
            if (HasFailure())
                return;
        }
        for (int slot : std::exchange(deleted, {})) {
            Store(core, list, *device, slot);
            NoteStoredHere(slot);
            steps << "store into deleted slot " << slot << "\n";
        }
        ASSERT_TRUE(online.Settle()) << steps.str();
        SCOPED_TRACE(steps.str());
        // A difference that stays is shown by the comparison below.
        TookWhatTheDeviceTold(*device);
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
        if (HasFailure())
            return;
        if (toldOfRecallsAtDevice && burst % 4 == 3) {
            EXPECT_TRUE(RecallAtDevice(random, *device, steps)) << steps.str();
            ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
            if (HasFailure())
                return;
        }
    }

    if (GetParam().locksRefuse) {
        EXPECT_GT(refused, 0) << "no edit met the lock of a linked channel";
    }

    if (crossings) {
        SCOPED_TRACE("the model at the end after\n" + steps.str());
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Filed, storedHere);
        ExpectSlotsHeld(family, *device, online.emulator, *emulated);
    }

    const std::filesystem::path path = folder / "edited.vma";
    ASSERT_TRUE(core.SaveSystemFile(path));
    online.GoOffline(core);
    core.NewSystem(false);
    ASSERT_TRUE(core.OpenSystemFile(path));
    CDevice* reopened = core.FindDeviceByMAC(HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr) << "the saved file holds no such device";
    SCOPED_TRACE("saved and opened again after\n" + steps.str());
    ExpectModelHoldsDevice(family, *reopened, online.emulator, *emulated, Compared::Filed, storedHere);
    if (crossings)
        ExpectSlotsHeld(family, *reopened, online.emulator, *emulated, Compared::Filed);
}

TEST_P(EveryFamilyEditRecallPropertyTest, EditsAndRecallsInAnyOrderLeaveTheModelTheDeviceAndTheFileAlike)
{
    Run();
}

TEST_P(EveryFamilyEditRecallPropertyTest, ChangesAtTheDeviceAmongEditsAndRecallsLeaveTheModelTheDeviceAndTheFileAlike)
{
    deviceChanges = true;
    Run();
}

TEST_P(EveryFamilyEditRecallPropertyTest, CrossingsOfSlotOperationsLinksAndChangesAtTheDeviceLeaveAllAlike)
{
    deviceChanges = true;
    crossings = true;
    Run();
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyEditRecallPropertyTest, ::testing::ValuesIn(kPropertyFamilies),
                         [](const ::testing::TestParamInfo<PropertyFamily>& info) { return info.param.name; });

} // namespace every_family_edit_recall
