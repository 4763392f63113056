#pragma once
// The driver every DSP family's sequence target shares: whole sequences of what the user does, what the connection
// writes and what the device answers or does by itself, played against the family's emulated device through the
// device's own connection code, so that the frame handling (HandleFrame, the further-answer rule, the writes again
// and the give-up), the device's TakeFrame and its records of the program's own messages are what is fuzzed.
//
// The transport is a stub (CSequenceConnection) on a clock of its own: a write hands the queue's head to the
// emulated device's inbox, the device's answers wait on a wire until a step receives them, and the connection cuts
// them into frames as TCP does. Each input starts from a fresh emulated device that the model reads whole, then
// plays its steps; after each step the device's records must be exactly the messages in flight and waiting, and
// once everything is answered and the connection is quiet the model must hold what the emulated device holds.
// Either failing aborts with the steps played, which is the finding.
//
// Input: one byte per step (its value modulo the step count picks the step, see SequenceStep), each followed by
// the step's argument bytes (two; missing bytes read as 0). At most kMaxSteps steps are played.

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "comm/FrameCutter.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "platform/CPlatformApp.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/CSequenceConnection.h"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The family's emulated device as one input starts from it: the played device, its answers, and what it tells of a
// change it made by itself.
struct SequenceEmulation {
    std::shared_ptr<IEmuPlayedDevice> played;
    CEmulatedDevice::RequestHandler answer;
    // The answer to the information request where the family leaves it to the device's default answers.
    std::vector<std::uint8_t> infoAnswer;
    // What the device sends after a change made by itself with `sets`; unset: that its settings changed (132).
    std::function<std::vector<CEmuFrame>(const std::vector<CEmuFrame>& sets)> changeReport;
    // Whether the device tells of a recall made at it; one that does not is left to recall nothing, as the program
    // could not learn of it.
    bool toldOfRecalls = true;
};

// The steps of an input, in the order their byte values pick them.
enum class SequenceStep : std::uint8_t {
    Edit,          // a user's change of a gain, mute or delay: channel, kind and value
    Recall,        // the user recalls a slot
    Store,         // the user stores the current settings into a slot
    Delete,        // the user deletes a slot
    Rename,        // the user renames a slot
    WriteHead,     // the connection writes the queue's head
    WaitOver,      // the reply wait runs out: written again, given up or the connection dropped
    DeviceTakes,   // the device takes the oldest write it read and answers it
    Receive,       // the connection receives the oldest frame the device sent
    Ignored,       // the device, busy, drops the oldest write it read: neither done nor answered
    DeviceRecalls, // the device recalls a slot by itself
    DeviceChanges, // the device makes by itself a set the program wrote before, and tells of it
    TimePasses,    // the clock moves on: a further answer may come late
    Drop,          // the connection drops; the device is connected again and read
    Count
};

// The hand-made seeds every family's target starts from: each a short sequence that reaches one rule of the
// connection or the records.
inline std::vector<FuzzInput> SequenceSeeds()
{
    using enum SequenceStep;
    struct Step {
        SequenceStep kind;
        std::uint8_t a = 0;
        std::uint8_t b = 0;
    };
    const auto input = [](std::initializer_list<Step> steps) {
        FuzzInput bytes;
        for (const Step& step : steps)
            bytes.insert(bytes.end(), {std::uint8_t(step.kind), step.a, step.b});
        return bytes;
    };
    constexpr std::uint8_t kGain = 0 + 3 * 12, kMute = 1 + 3 * 1, kDelay = 2 + 3 * 20;
    return {
        // Edits answered one by one, and two edits waiting behind each other.
        input({{Edit, 0, kGain},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, 1, kMute},
               {Edit, 5, kDelay},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // A recall written again for want of its answer: the device answers both writes, the second after the
        // next message was written.
        input({{Recall, 2},
               {Edit, 0, kGain},
               {WriteHead},
               {WaitOver},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {DeviceTakes},
               {Receive},
               {Receive}}),
        // Store, rename and delete of one slot waiting together, a report of the device between their answers.
        input({{Store, 1},
               {Rename, 1, 2},
               {Delete, 1},
               {WriteHead},
               {DeviceTakes},
               {DeviceRecalls, 0},
               {Receive},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {WriteHead},
               {DeviceTakes},
               {Receive}}),
        // The program's recall crossed by one the device makes by itself.
        input({{Recall, 0}, {Edit, 4, kGain}, {WriteHead}, {DeviceRecalls, 2}, {DeviceTakes}, {Receive}, {Receive}}),
        // A set the device never answers, written again until it is given up, the device talking meanwhile.
        input({{Edit, 0, kGain},
               {WriteHead},
               {WaitOver},
               {DeviceRecalls, 0},
               {Receive},
               {WaitOver},
               {DeviceRecalls, 2},
               {Receive},
               {WaitOver},
               {WaitOver},
               {WaitOver}}),
        // A write the device dropped, written again after time passed.
        input({{Edit, 2, kMute}, {WriteHead}, {Ignored}, {TimePasses, 40}, {WaitOver}, {DeviceTakes}, {Receive}}),
        // A change the device makes by itself while the program's own edit and store wait.
        input({{Edit, 0, kGain},
               {WriteHead},
               {DeviceTakes},
               {Receive},
               {Edit, 0, kDelay},
               {Store, 3},
               {DeviceChanges, 0},
               {WriteHead},
               {Receive},
               {DeviceTakes},
               {Receive}}),
        // A set, a store and a newer set of the same value, none written: the newer set must not replace the first
        // across the store, or the device stores what it held before the first.
        input({{Edit, 0, kGain}, {Store, 0}, {Edit, 0, 0}}),
        // The device recalls a slot by itself before it takes the program's store of another, so it stores what it
        // recalled, then recalls the stored slot while the read of that slot back waits behind the program's sets.
        input({{Store, 0},
               {WriteHead},
               {Edit, 0, kDelay},
               {DeviceRecalls, 2},
               {DeviceTakes},
               {Edit, 0, kGain},
               {DeviceRecalls, 0}}),
        // The same store, then the program's own recall of the slot while the read of it back is not all answered.
        input({{Store, 0}, {WriteHead}, {DeviceRecalls, 2}, {DeviceTakes}, {Receive}, {Receive}, {Recall, 0}}),
        // A store and a recall of the same slot waiting when the device tells of a recall it made before it took
        // them: it stores what it recalled, so the program's recall of the slot brings what the program does not
        // know, and a store behind it saves that.
        input({{Store, 0}, {DeviceRecalls, 2}, {Recall, 0}, {Receive}, {Store, 3}}),
        // Two stores of a slot and a rename of it, none written: the rename stands over the stores applied again.
        input({{Store, 1}, {Store, 1}, {Rename, 1, 0}}),
        // The connection dropped with messages waiting, and read again.
        input({{Recall, 2}, {Edit, 1, kGain}, {WriteHead}, {Drop}, {Delete, 0}, {WriteHead}, {DeviceTakes}, {Receive}}),
        // A set queued behind a recall the device made by itself: its frame carries the channel's whole block as
        // the model held it before the recall, and the device takes every field of it.
        input({{DeviceRecalls, 0}, {Edit, 0, kGain}}),
        // A set written again for want of its answer, the device recalling a slot between taking the two writes:
        // the answer to the second tells that the device did the set again, and its link carried what a set carries.
        input({{Edit, 2, kMute},
               {WriteHead},
               {DeviceTakes},
               {TimePasses, 40},
               {WaitOver},
               {DeviceRecalls, 0},
               {Receive}}),
        // The same, but the first answer received before the device's recall and the second only after the clock
        // passed every wait a write again would take: the device answers in order, so it is still a further answer.
        input(
            {{Edit, 2, kMute}, {WriteHead}, {DeviceTakes}, {WaitOver}, {Receive}, {DeviceRecalls, 0}, {TimePasses, 8}}),
        // And a gain set written twice before the device takes the first write, the device recalling another slot
        // between its two answers, the second coming as late.
        input({{Edit, 0, kGain},
               {WriteHead},
               {WaitOver},
               {DeviceTakes},
               {Receive},
               {DeviceRecalls, 2},
               {TimePasses, 35}}),
        // A store and a recall of slot 1 waiting when the device recalls slot 0 by itself, so the store saves what the
        // model does not hold and its slot is read back; a store of slot 3 behind the recall saves what the device's
        // recall of slot 1 leaves, which the model applied from what it stored, and is read back too.
        input({{Edit, 11, kDelay}, {DeviceRecalls, 0}, {Store, 1}, {Recall, 1}, {Receive}, {Store, 3}}),
        // A set written, the connection dropped before the device read it, and the device making that set by itself
        // afterwards: a store queued before the reads its report asks for are answered saves what the model may not
        // hold, and is read back.
        input({{Edit, 2, kMute}, {WriteHead}, {Drop}, {DeviceChanges, 255}, {Receive}, {Store, 0}}),
        // A store written again for want of its answer, the device recalling a slot by itself between taking the two
        // writes: the answer to the second tells that it stored again what its recall left, so the slot is read back.
        input({{Store, 0}, {WriteHead}, {WaitOver}, {DeviceTakes}, {DeviceRecalls, 0}}),
        // The device recalls a slot by itself before it takes the program's store, so the slot is read back; the
        // user renames the slot while that read waits, and the read's header, taken first, brings the name from
        // before the rename, which the rename still waiting writes over.
        input(
            {{Store, 0}, {WriteHead}, {DeviceRecalls, 2}, {DeviceTakes}, {Receive}, {Receive}, {Receive}, {Rename, 0}}),
        // A store written again for want of its answer and a recall of its slot queued behind it, the device recalling
        // another slot by itself before it takes the second write: it stores again what that recall left, so the
        // program's recall, applied from the model's copy of the slot, recalls what the model does not hold.
        input({{Store, 0}, {WriteHead}, {DeviceTakes}, {Recall, 0}, {WaitOver}, {DeviceRecalls, 2}}),
    };
}

class CSequenceFuzz {
public:
    static constexpr int kMaxSteps = 48;
    static constexpr int kSlots = 4;
    // Rounds of writing, answering and receiving after the steps, before the connection must be quiet: a whole read
    // of the R7C takes some hundreds.
    static constexpr int kSettleRounds = 20000;

    CSequenceFuzz(CCore& core, CDevice& device, const held_settings::HeldFamily& family,
                  std::function<SequenceEmulation()> emulate)
        : m_core(core),
          m_device(device),
          m_family(family),
          m_list(preset_list_steps::PresetListOf(family.name)),
          m_emulate(std::move(emulate))
    {
        CCoreTestAccess::SetOnline(core, true);
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
#ifndef SONDERA_LIBFUZZER
        // The test build's replay plays the seeds alone: every input reads the emulated device whole, which the
        // sanitized build cannot do for the replay's hundreds of other inputs in a test's time. Fuzzing plays them all.
        static const std::vector<FuzzInput> seeds = SequenceSeeds();
        if (std::find(seeds.begin(), seeds.end(), FuzzInput(data, data + size)) == seeds.end())
            return;
#endif
        m_trace.clear();
        Play(data, size);
        // The wake-ups the inbox posted for the frames delivered here.
        CPlatformApp::ProcessEvents();
    }

private:
    void Play(const std::uint8_t* data, std::size_t size)
    {
        Start();
        std::size_t at = 0;
        for (int step = 0; step < kMaxSteps && at < size; ++step) {
            const auto kind = SequenceStep(data[at] % std::uint8_t(SequenceStep::Count));
            const std::uint8_t a = at + 1 < size ? data[at + 1] : 0;
            const std::uint8_t b = at + 2 < size ? data[at + 2] : 0;
            at += 3;
            PlayStep(kind, a, b);
            Deliver();
            // A dropped connection is made again and its session read whole, as the program goes online again and
            // the user acts once the device was read.
            if (!m_connection->IsActive()) {
                Note("connect again");
                Connect();
                Settle();
            }
            CheckRecords();
        }
        Settle();
        CheckRecords();
        CheckModelHoldsDevice();
        // A reproducer run with SONDERA_SEQUENCE_TRACE set shows what it played.
        if (std::getenv("SONDERA_SEQUENCE_TRACE") != nullptr)
            std::fprintf(stderr, "%s sequence held:\n%s", m_family.name, m_trace.c_str());
    }

    // A fresh emulated device, read whole over a new connection.
    void Start()
    {
        if (m_connection)
            m_connection->Drop();
        Deliver();
        m_emulation = m_emulate();
        held_settings::HoldPlayed(m_family, *m_emulation.played);
        m_sets.clear();
        Connect();
        Settle();
        CheckModelHoldsDevice();
    }

    void Connect()
    {
        m_inbox.clear();
        m_wire.clear();
        m_connection = std::make_shared<CSequenceConnection>(m_device, m_io);
        {
            std::lock_guard lock(m_device.GetMutex());
            m_device.ClearQueue();
        }
        m_device.OnSessionStart(0);
        m_connection->Open();
    }

    void PlayStep(SequenceStep kind, std::uint8_t a, std::uint8_t b)
    {
        const int slot = a % kSlots;
        switch (kind) {
        case SequenceStep::Edit:
            Edit(a, b);
            break;
        case SequenceStep::Recall:
            Note("recall slot " + std::to_string(slot));
            preset_list_steps::Recall(m_core, m_list, m_device, slot);
            break;
        case SequenceStep::Store:
            Note("store slot " + std::to_string(slot));
            preset_list_steps::Store(m_core, m_list, m_device, slot);
            break;
        case SequenceStep::Delete:
            Note("delete slot " + std::to_string(slot));
            preset_list_steps::Delete(m_core, m_list, m_device, slot);
            break;
        case SequenceStep::Rename:
            Note("rename slot " + std::to_string(slot) + " to Fuzz " + std::to_string(b % 4));
            preset_list_steps::Rename(m_core, m_list, m_device, slot, "Fuzz " + std::to_string(b % 4));
            break;
        case SequenceStep::WriteHead:
            Note("write the head");
            Write(m_connection->WriteHead());
            break;
        case SequenceStep::WaitOver:
            Note("the reply wait runs out");
            Write(m_connection->ReplyWaitOver());
            break;
        case SequenceStep::DeviceTakes:
            Note("the device answers");
            DeviceTakes();
            break;
        case SequenceStep::Receive:
            Note("receive");
            Receive();
            break;
        case SequenceStep::Ignored:
            Note("the device drops a write unread");
            if (!m_inbox.empty())
                m_inbox.pop_front();
            break;
        case SequenceStep::DeviceRecalls:
            DeviceRecalls(slot);
            break;
        case SequenceStep::DeviceChanges:
            DeviceChanges(a);
            break;
        case SequenceStep::TimePasses:
            Note("time passes");
            m_connection->Advance(std::chrono::milliseconds(100) * (a + 1));
            break;
        case SequenceStep::Drop:
            Note("drop the connection");
            m_connection->Drop();
            break;
        case SequenceStep::Count:
            break;
        }
    }

    // The edits the property tests make: a gain, a mute or a delay of a channel, as a panel control sets them.
    void Edit(std::uint8_t a, std::uint8_t b)
    {
        const int channel = a % std::max(m_device.GetChannelCount(), 1);
        const int kind = b % 3;
        const int step = b / 3;
        const CParamAddress gain(m_device.GetKey(), channel, 0, 0, 0, 0);
        const CParamAddress mute(m_device.GetKey(), channel, 0, 1, 0, 0);
        const CParamAddress delay(m_device.GetKey(), channel, 2, 0, 0, 0);
        const CParamValue value = kind == 0   ? CParamValue(gain, -100 * (step % 31))
                                  : kind == 1 ? CParamValue(mute, step & 1, PVT_BOOL)
                                              : CParamValue(delay, 10 * (step % 64), PVT_DELAY);
        Note("edit " +
             std::string(kind == 0   ? "gain"
                         : kind == 1 ? "mute"
                                     : "delay") +
             " of channel " + std::to_string(channel) + " to " +
             std::to_string(kind == 0 ? value.GetHundredths() : value.GetInt()));
        ParamRouting::SetParamValue(value, CParamChange::FromPanel(nullptr, nullptr));
    }

    void Write(std::optional<std::vector<std::uint8_t>> written)
    {
        if (!written)
            return;
        CFrameCut cut = CutFrames(written->data(), written->size(), 1 << 16);
        for (const auto& frame : cut.frames) {
            CEmuFrame request{frame->GetIndex(), frame->GetSubIndex(), frame->GetCommand(),
                              std::vector<std::uint8_t>(frame->GetPayload(), frame->GetPayload() + frame->GetLength())};
            if (request.index >= 0)
                m_sets.push_back(request);
            m_inbox.push_back(std::move(request));
        }
    }

    // The device's answers to a request, its default answers where the family leaves it: the information record, or
    // a zero word with the request's own header.
    std::vector<CEmuFrame> Answers(const CEmuFrame& request)
    {
        if (std::optional<std::vector<CEmuFrame>> answers = m_emulation.answer(request))
            return *answers;
        CEmuFrame answer{request.index, request.subIndex, request.command, {}};
        if (request.index == DEVICE_OBJECT_INDEX && request.command == DEVCMD_GET_INFO)
            answer.payload = m_emulation.infoAnswer;
        else
            EmuPutInt32(answer.payload, 0);
        return {answer};
    }

    void Tell(const std::vector<CEmuFrame>& frames)
    {
        for (const CEmuFrame& frame : frames)
            m_wire.push_back(frame.Encode());
    }

    // The device does what the oldest write it read asks and answers it. Nothing it sends is lost, as over TCP: a
    // device that did a write again and lost its answer would leave the program nothing to know it by.
    void DeviceTakes()
    {
        if (m_inbox.empty())
            return;
        const CEmuFrame request = std::move(m_inbox.front());
        m_inbox.pop_front();
        Tell(Answers(request));
    }

    // As a recall made at the device's own panel: the device tells of it with what it answers the request with,
    // and with nothing where it leaves the request to its default answer.
    void DeviceRecalls(int slot)
    {
        if (!m_emulation.toldOfRecalls) {
            Note("the device recalls nothing: it would not tell");
            return;
        }
        Note("the device recalls slot " + std::to_string(slot));
        if (std::optional<std::vector<CEmuFrame>> answers =
                m_emulation.answer(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot)))
            Tell(*answers);
    }

    void DeviceChanges(std::uint8_t a)
    {
        if (m_sets.empty()) {
            Note("the device changes nothing");
            return;
        }
        const CEmuFrame set = m_sets[a % m_sets.size()];
        Note("the device makes a set of object " + std::to_string(set.index) + "/" + std::to_string(set.subIndex) +
             " command " + std::to_string(set.command) + " by itself");
        m_emulation.answer(set);
        Tell(m_emulation.changeReport
                 ? m_emulation.changeReport({set})
                 : std::vector<CEmuFrame>{CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_SETTINGS_CHANGED, 0)});
    }

    void Receive()
    {
        if (m_wire.empty())
            return;
        const std::vector<std::uint8_t> bytes = std::move(m_wire.front());
        m_wire.pop_front();
        m_connection->Receive(bytes);
        Deliver();
    }

    // What the connection handed to the user-interface thread, handled there.
    static void Deliver()
    {
        CReceivedFrameInbox::Instance().DeliverPending();
    }

    // Writes, answers and receives until nothing is queued, in flight, unanswered or on its way; aborts when that
    // does not come.
    void Settle()
    {
        for (int round = 0; round < kSettleRounds; ++round) {
            if (!m_connection->IsActive()) {
                Deliver();
                Connect();
            } else if (!m_wire.empty())
                Receive();
            else if (!m_inbox.empty())
                DeviceTakes();
            else if (m_connection->HasInFlight())
                Write(m_connection->ReplyWaitOver());
            else if (m_connection->IsBusy())
                Write(m_connection->WriteHead());
            else
                return;
        }
        Fail("the connection never became quiet");
    }

    void CheckRecords()
    {
        const std::vector<std::uint64_t> records = m_device.PendingSerials();
        const std::vector<std::uint64_t> messages = m_connection->MessagesWaiting();
        if (records == messages)
            return;
        Fail("the records (" + Serials(records) + ") are not the messages in flight and waiting (" + Serials(messages) +
             ")");
    }

    void CheckModelHoldsDevice()
    {
        using namespace held_settings;
        const IEmuPlayedDevice& played = *m_emulation.played;
        if (const std::string differ =
                Difference(CurrentInModel(m_family, m_device), CurrentInDevice(m_family, played));
            !differ.empty())
            Fail("the model's current settings are not the device's: " + differ);
        for (int slot = 0; slot < kSlots; ++slot) {
            const std::string inModel = SlotInModel(m_device, slot);
            const std::string inDevice = SlotInDevice(m_family, played, slot);
            if (inModel != inDevice)
                Fail("slot " + std::to_string(slot) + " is \"" + inModel + "\" in the model, \"" + inDevice +
                     "\" in the device");
            if (inDevice.empty())
                continue;
            if (const std::string differ =
                    Difference(PresetInModel(m_family, m_device, slot + 1), PresetInDevice(m_family, played, slot + 1));
                !differ.empty())
                Fail("the model's slot " + std::to_string(slot) + " is not the device's: " + differ);
        }
    }

    // Where the model's blocks first differ from the device's; empty where they do not.
    static std::string Difference(const held_settings::Images& model, const held_settings::Images& held)
    {
        if (model.size() != held.size())
            return std::to_string(model.size()) + " blocks in the model, " + std::to_string(held.size()) +
                   " in the device";
        for (std::size_t block = 0; block < model.size(); ++block) {
            if (model[block] == held[block])
                continue;
            const auto [inModel, inDevice] =
                std::mismatch(model[block].begin(), model[block].end(), held[block].begin(), held[block].end());
            const std::size_t at = std::size_t(inModel - model[block].begin());
            return "block " + std::to_string(block) + " (" + std::to_string(model[block].size()) +
                   " bytes in the model, " + std::to_string(held[block].size()) +
                   " in the device) first differs at byte " + std::to_string(at) +
                   (inModel != model[block].end() && inDevice != held[block].end()
                        ? " (model " + std::to_string(*inModel) + ", device " + std::to_string(*inDevice) + ")"
                        : "");
        }
        return {};
    }

    static std::string Serials(const std::vector<std::uint64_t>& serials)
    {
        std::string text;
        for (const std::uint64_t serial : serials)
            text += (text.empty() ? "" : " ") + std::to_string(serial);
        return text;
    }

    void Note(const std::string& step)
    {
        m_trace += "  " + step + "\n";
    }

    [[noreturn]] void Fail(const std::string& what)
    {
        std::fprintf(stderr, "%s sequence: %s after\n%s", m_family.name, what.c_str(), m_trace.c_str());
        std::abort();
    }

    CCore& m_core;
    CDevice& m_device;
    const held_settings::HeldFamily& m_family;
    const preset_list_steps::PresetList& m_list;
    std::function<SequenceEmulation()> m_emulate;
    boost::asio::io_context m_io;
    std::shared_ptr<CSequenceConnection> m_connection;
    SequenceEmulation m_emulation;
    // The writes the device read and has not taken yet, and the frames it sent that were not received yet.
    std::deque<CEmuFrame> m_inbox;
    std::deque<std::vector<std::uint8_t>> m_wire;
    // The object-level writes of the input, which the device may make again by itself.
    std::vector<CEmuFrame> m_sets;
    std::string m_trace;
};

// What an information answer names: the model code, then the family's record with the name at 0 and the MAC at
// 52, as the emulator's families read it when they play a device.
struct EmulatedIdentity {
    std::int32_t model = 0;
    std::array<std::uint8_t, 6> mac{};
    std::string name;
};

inline EmulatedIdentity IdentityOf(const std::vector<std::uint8_t>& infoAnswer)
{
    constexpr std::size_t kRecord = 8;
    EmulatedIdentity identity;
    if (infoAnswer.size() < kRecord + 58)
        return identity;
    identity.model = EmuGetInt32(infoAnswer.data());
    const std::uint8_t* record = infoAnswer.data() + kRecord;
    std::copy_n(record + 52, identity.mac.size(), identity.mac.begin());
    identity.name.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 50));
    return identity;
}

// Starts the family's target: the platform, the model with one device of the model the online tests hold, and the
// driver, whose every input starts from the emulated device `play` makes from that device's information answer.
// Call once, from the target's Initialize.
template <class Device>
CSequenceFuzz& StartSequenceFuzz(int* argc, char*** argv, const char* familyName,
                                 std::function<SequenceEmulation(const std::vector<std::uint8_t>& infoAnswer)> play)
{
    CCore& core = StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
    const held_settings::HeldFamily& family = held_settings::HeldFamilyNamed(familyName);
    Device& device = AddFuzzDevice<Device>(core, family.modelCode);
    const std::vector<std::uint8_t> info = held_settings::HeldDeviceConfig(family).infoRecord;
    return *new CSequenceFuzz(core, device, family, [play = std::move(play), info] { return play(info); });
}

// Defines a family's sequence target's seeds and entry points, inside the namespace of its file (see
// replay/FuzzTargets.h), with `Device` the family's device class, `familyName` its name among the held families and
// `emulate` the function that makes each input's emulated device from the information answer
// (SequenceEmulation(const std::vector<std::uint8_t>&)).
#define SONDERA_SEQUENCE_FUZZ_TARGET(Device, familyName, emulate)                                                      \
    namespace {                                                                                                        \
    CSequenceFuzz* g_sequenceFuzz = nullptr;                                                                           \
    }                                                                                                                  \
    std::vector<FuzzInput> Seeds()                                                                                     \
    {                                                                                                                  \
        return SequenceSeeds();                                                                                        \
    }                                                                                                                  \
    int Initialize(int* argc, char*** argv)                                                                            \
    {                                                                                                                  \
        g_sequenceFuzz = &StartSequenceFuzz<Device>(argc, argv, familyName, emulate);                                  \
        return 0;                                                                                                      \
    }                                                                                                                  \
    int TestOneInput(const std::uint8_t* data, std::size_t size)                                                       \
    {                                                                                                                  \
        g_sequenceFuzz->Run(data, size);                                                                               \
        return 0;                                                                                                      \
    }
