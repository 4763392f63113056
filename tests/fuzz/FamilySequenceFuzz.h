#pragma once
// The driver every DSP family's sequence target shares: whole sequences of what the user does, what the connection
// writes and what the device answers or does by itself, played against the family's emulated device through the
// device's own connection code, so that the frame handling (HandleFrame, the further-answer rule, the writes again
// and the give-up), the device's TakeFrame and its records of the program's own messages are what is fuzzed.
//
// The transport is a stub (CSequenceConnection) on a clock of its own: a write hands the queue's head to the
// emulated device's inbox, the device's answers wait on a wire until a step receives them, and the connection cuts
// them into frames as TCP does. Each input starts from a fresh emulated device whose outputs are linked, in its
// current settings and in one stored slot, and that the model reads whole; then it plays its steps. The user's
// steps reach every block a family holds (gain, mute, polarity, delay, matrix and network matrix, offset and input
// gains, filter bands and crossovers, graphic EQ, the limiter in both modes and the two-section limiter, compressor,
// dynamic EQ, source selects), link and unlink channels, store, recall, delete and rename slots, tick a slot's recall
// options as the preset list does, name the device and its channels, and save and open preset and library files; the device's steps answer (as they
// come, or late: a write only once the connection wrote it again, so that two answers come), drop writes, recall
// slots, link and unlink channels at its own panel, and change any field of any band of any block of any channel
// there, a linked one included, as its links carry such a change. After each step
// the device's records must be exactly the messages in flight and waiting; and at each point where everything is
// answered and the connection is quiet, the model must hold what the emulated device holds: the current settings,
// the current-preset byte with its mark, and every slot, by name, settings and header (recall flags, channel names,
// link masks), the current settings' header too, and the device's name.
//
// Every sequence must end. Each input plays its steps twice, each time from a fresh device, and settles after them:
// once with the device answering every write as it comes, once late, each write of a message that awaits its answer
// taken only after the connection wrote it again (the reply wait ran out), so that the device answers it twice, the
// second answer crossing the next message. Either way the connection must be quiet within a bound of frames written:
// those of the messages waiting when the settle begins (the one in flight counted twice, its write may have been
// lost) and of two whole reads of the device as it stands (the read that starts the input measures one, and each
// slot stored since costs what that read spent on each part it read), all of it twice where the device answers late. A read-back of the current settings or of a slot runs one at a time, a cause that comes
// while it runs folds into one more at most, taken when it ends, and neither its own answers nor a further answer to
// one of its reads starts another: once the device has answered everything, each part of the device is read twice
// at most. A read-back that starts itself again, or read-backs that pile up, pass the bound. The model is then
// compared at the end of each. A failing check aborts with the steps played, which is the finding.
//
// Input: one byte per step (its value modulo the step count picks the step, see SequenceStep), each followed by
// the step's three argument bytes (missing bytes read as 0). At most kMaxSteps steps are played; a libFuzzer run
// is told to let its inputs grow that long.

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "comm/FrameCutter.h"
#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "core/CLink.h"
#include "core/CRoutingWizardData.h"
#include "core/IRoutingWizardTarget.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/ObjectType.h"
#include "platform/CPlatformApp.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/SequenceSeeds.h"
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
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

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
    // How the device makes a change by itself (at its panel, or a set of the program's made again), answering as
    // `answer` does; unset: as it takes the program's set, marking its current preset changed alike.
    CEmulatedDevice::RequestHandler ownChange = {};
    // Links channels `first` and `second` of one side (the inputs or the outputs, counted from 0 on that side) as
    // the user does in the program, or takes `first` out of its link group; empty where the family links no
    // channels. Returns what was done, for the trace.
    std::function<std::string(CDevice& device, bool inputs, int first, int second, bool link)> linkInProgram = {};
    // The current settings' link masks as the model and as the device hold them, in the layout of the device's
    // header; unset where the family links no channels.
    std::function<std::vector<std::uint8_t>(CDevice& device)> linksInModel = {};
    std::function<std::vector<std::uint8_t>()> linksInDevice = {};
    // The object types whose single-object reports the family's program does not read when the device sends them
    // unasked: a change at the device's panel of one of those is told with the notice that the device's settings
    // changed where `unreadToldAsSettingsChanged`, upon which the program reads the device again, and is left out
    // otherwise, as the program could not learn of it.
    std::vector<int> unreadPanelKinds = {};
    bool unreadToldAsSettingsChanged = false;
    // The object types of which the program learns no change made at the device's panel by any way the device tells
    // of it (it reads them neither from a report nor when it reads the device again): such a change is left out.
    std::vector<int> unlearnedPanelKinds = {};
    // Where the device keeps its link masks in linksInDevice's bytes, which are also what the program writes to set
    // them (DEVCMD_SET_LINKS): the inputs' masks, then the outputs', `maskBytes` each (little-endian), as many of a
    // side as it has channels, up to `inputs` and `outputs`. No masks (maskBytes 0) where the device links nothing.
    struct LinkLayout {
        int inputsAt = 0;
        int inputs = 0;
        int outputsAt = 0;
        int outputs = 0;
        int maskBytes = 0;
    };
    LinkLayout deviceLinks = {};
    // What the device sends when it linked or unlinked channels at its own panel; unset: that its settings changed
    // (132).
    std::function<std::vector<CEmuFrame>()> linkReport = {};
    // Gives the device, once it holds the family's held settings, what the target holds beyond them; unset: nothing.
    std::function<void()> held = {};
    // The device-level parameter the panel's name field sets (the device's name), and the device-level event that
    // names the channel its word names; 0 where the family has none.
    std::int32_t deviceNameId = 0;
    std::int32_t channelNameEvent = 0;
};

// Link masks of one side of `count` channels (bit j of mask k: channel k is linked with channel j, its own bit
// included), with the groups of `first` and `second` made one, or `first` taken out of its group.
template <class Mask>
void Relink(Mask* masks, int count, int first, int second, bool link)
{
    using Bits = std::uint32_t;
    for (int k = 0; k < count; ++k)
        masks[k] = Mask(Bits(masks[k]) | Bits(1u << k));
    if (link) {
        const Bits group = Bits(masks[first]) | Bits(masks[second]);
        for (int k = 0; k < count; ++k)
            if ((group >> k & 1u) != 0)
                masks[k] = Mask(group);
        return;
    }
    for (int k = 0; k < count; ++k)
        if (k != first)
            masks[k] = Mask(Bits(masks[k]) & ~Bits(1u << first));
    masks[first] = Mask(Bits(1u << first));
}

// The program's links made through the routing wizard's linking page, its routing mode kept and nothing else
// applied: the families that have the wizard.
inline std::string RelinkThroughWizard(CDevice& device, bool inputs, int first, int second, bool link)
{
    auto* wizard = dynamic_cast<IRoutingWizardTarget*>(&device);
    if (wizard == nullptr)
        return "no routing wizard";
    RoutingLinkBytes links = wizard->GetWizardLinks();
    const int count = inputs ? std::min(device.GetInputCount(), kRoutingLinkOutputs)
                             : std::min(device.GetOutputCount(), int(links.size()) - kRoutingLinkOutputs);
    if (count < 2)
        return "too few channels to link";
    Relink(links.data() + (inputs ? 0 : kRoutingLinkOutputs), count, first % count, second % count, link);
    wizard->ApplyWizardResult(wizard->GetRoutingMode(), links, CRoutingWizardData(), false, false);
    return std::string(link ? "link " : "unlink ") + (inputs ? "input " : "output ") + std::to_string(first % count) +
           (link ? " with " + std::to_string(second % count) : std::string());
}

// The program's links made as the linking panel makes channel links of the system: `first` taken out of its link,
// then, to link, given the settings of the first member of `second`'s link (a new link of every class where
// `second` is in none) and added to it. For a family whose device keeps no links of its own. Links left without
// members are used again, so that they do not pile up over the inputs.
inline std::string RelinkThroughSystemLinks(CDevice& device, bool inputs, int first, int second, bool link)
{
    CCore& core = *CCore::Get();
    const int count = inputs ? device.GetInputCount() : device.GetOutputCount();
    if (count < 2)
        return "too few channels to link";
    const int base = inputs ? 0 : device.GetInputCount();
    const int a = base + first % count, b = base + second % count;
    const auto memberAt = [&](const CLink& channels, int channel) {
        for (int i = 0; i < channels.GetMemberCount(); ++i) {
            const CParamAddress member = channels.GetMember(std::uint32_t(i));
            if (member.GetDeviceKey() == device.GetKey() && member.GetChannel() == channel)
                return i;
        }
        return -1;
    };
    CLink* to = nullptr;
    CLink* unused = nullptr;
    for (CLink* channels : core.GetLinks()) {
        if (channels->GetKind() != CLink::ChannelLink)
            continue;
        if (const int at = memberAt(*channels, a); at >= 0)
            channels->RemoveMember(at);
        if (memberAt(*channels, b) >= 0)
            to = channels;
        else if (channels->GetMemberCount() == 0)
            unused = channels;
    }
    const std::string what = (inputs ? "input channel " : "output channel ") + std::to_string(a);
    if (!link || a == b)
        return "unlink " + what;
    if (to == nullptr) {
        to = unused != nullptr ? unused : core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
        to->SetClassMask(CLink::kLinkAll);
        to->AddMember(CParamAddress(device.GetKey(), b, 0, 0, 0, 0));
    }
    device.PasteChannel(&device, to->GetMember(0).GetChannel(), a, to->GetClassMask());
    to->AddMember(CParamAddress(device.GetKey(), a, 0, 0, 0, 0));
    return "link " + what + " with channel " + std::to_string(to->GetMember(0).GetChannel());
}

class CSequenceFuzz {
public:
    static constexpr int kMaxSteps = 64;
    static constexpr int kStepBytes = 4;
    // The slots the user's and the device's steps act on; every slot is compared.
    static constexpr int kSlots = 6;
    // Rounds of writing, answering and receiving that any settle stops at, whatever its bound of frames: a whole
    // read of the R7C takes some hundreds, a library file's load some thousands.
    static constexpr int kSettleRounds = 40000;

    CSequenceFuzz(CCore& core, CDevice& device, const held_settings::HeldFamily& family,
                  std::function<SequenceEmulation()> emulate)
        : m_core(core),
          m_device(device),
          m_family(family),
          m_list(preset_list_steps::PresetListOf(family.name)),
          m_emulate(std::move(emulate)),
          m_folder(std::filesystem::temp_directory_path() /
                   ("sondera-sequence-" + std::string(family.name) + "-" + std::to_string(getpid())))
    {
        CCoreTestAccess::SetOnline(core, true);
        std::filesystem::create_directories(m_folder);
    }

    void Run(const std::uint8_t* data, std::size_t size)
    {
        // The same steps end twice, the device answering on time and then late: neither end can follow the other,
        // which would find nothing left to answer.
        for (const Answering answering : {Answering::OnTime, Answering::Late}) {
            m_trace.clear();
            Play(data, size, answering);
        }
        // The wake-ups the inbox posted for the frames delivered here.
        CPlatformApp::ProcessEvents();
    }

private:
    // How the device answers while a sequence settles: each write as it comes, or late, each write of a message
    // awaiting its answer only once the connection wrote it again, so that the device answers it twice.
    enum class Answering { OnTime, Late };

    void Play(const std::uint8_t* data, std::size_t size, Answering answering)
    {
        // The steps play alike whichever way the sequence ends: the checks along them are made once.
        const bool checkSteps = answering == Answering::OnTime;
        Start(checkSteps);
        std::size_t at = 0;
        for (int step = 0; step < kMaxSteps && at < size; ++step) {
            const auto kind = SequenceStep(data[at] % std::uint8_t(SequenceStep::Count));
            const auto arg = [&](std::size_t n) { return at + n < size ? data[at + n] : std::uint8_t(0); };
            const std::uint8_t a = arg(1), b = arg(2), c = arg(3);
            at += kStepBytes;
            PlayStep(kind, a, b, c);
            Deliver();
            // A dropped connection is made again and its session read whole, as the program goes online again and
            // the user acts once the device was read.
            if (!m_connection->IsActive()) {
                Note("connect again");
                Connect();
                Settle(Answering::OnTime, "once connected again");
            }
            if (!checkSteps)
                continue;
            CheckRecords();
            // Everything answered and nothing on its way: what the device holds is what the model must hold now,
            // not only once the sequence is over. Every slot's settings are compared at the end alone, which a
            // family of a hundred slots could not afford after each step; the slots the steps act on, each time.
            if (IsQuiet())
                CheckModelHoldsDevice("after step " + std::to_string(step + 1), kSlots);
        }
        const bool late = answering == Answering::Late;
        Note(late ? "the device answers every write late, once it was written again" : "the device answers on time");
        Settle(answering, late ? "after the steps, answered late" : "after the steps");
        CheckRecords();
        CheckModelHoldsDevice(late ? "at the end, answered late" : "at the end", SlotsCompared());
        // A reproducer run with SONDERA_SEQUENCE_TRACE set shows what it played.
        if (std::getenv("SONDERA_SEQUENCE_TRACE") != nullptr)
            std::fprintf(stderr, "%s sequence held:\n%s", m_family.name, m_trace.c_str());
    }

    // A fresh emulated device, its outputs linked in its current settings and in its last stored slot, read whole
    // over a new connection, which measures the frames of one whole read; the files of an earlier input gone.
    void Start(bool check)
    {
        if (m_connection)
            m_connection->Drop();
        Deliver();
        m_emulation = m_emulate();
        // No link of the system is left from an earlier input.
        m_core.RemoveDeviceFromLinks(m_device.GetKey());
        held_settings::HoldPlayed(m_family, *m_emulation.played);
        if (m_family.linkDiffering != nullptr) {
            held_settings::LinkPlayed(m_family, *m_emulation.played, 0);
            held_settings::LinkPlayed(m_family, *m_emulation.played, m_family.stored.back());
        }
        if (m_emulation.held)
            m_emulation.held();
        m_sets.clear();
        m_presetUnnamed = false;
        std::error_code ignored;
        for (const std::filesystem::path& file : {PresetFile(), LibraryFile()})
            std::filesystem::remove(file, ignored);
        Connect();
        m_wholeRead = 0;
        m_wholeRead = Settle(Answering::OnTime, "while the device is read whole");
        m_storedAtStart = StoredSlots();
        if (check)
            CheckModelHoldsDevice("once read", SlotsCompared());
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

    void PlayStep(SequenceStep kind, std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        const int slot = a % kSlots;
        switch (kind) {
        case SequenceStep::Edit:
            Edit(a, b, c);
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
        case SequenceStep::WaitOver: {
            Note("the reply wait runs out");
            const bool inFlight = m_connection->HasInFlight();
            std::optional<std::vector<std::uint8_t>> written = m_connection->ReplyWaitOver();
            if (inFlight && !written && m_connection->IsActive() && !m_connection->HasInFlight())
                Note("the message in flight is given up");
            Write(std::move(written));
            break;
        }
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
        case SequenceStep::PanelChange:
            PanelChange(a, b, c);
            break;
        case SequenceStep::Link:
            Link(a, b, c);
            break;
        case SequenceStep::File:
            File(a);
            break;
        case SequenceStep::DeviceLinks:
            DeviceLinks(a, b, c);
            break;
        case SequenceStep::TakenWrittenAgain:
            Note("the device answers late");
            DeviceTakesLate();
            break;
        case SequenceStep::RecallOptions:
            RecallOptions(slot, b);
            break;
        case SequenceStep::Name:
            Name(a, b, c);
            break;
        case SequenceStep::Count:
            break;
        }
    }

    // The channel a step's byte names: one of the outputs the device starts with linked, or any channel.
    int ChannelOf(std::uint8_t a) const
    {
        if (a >= kLinkedChannel && m_family.linkDiffering != nullptr) {
            const bool fromZero = preset_list_steps::CommandsOf(m_family.name).outputsFromZero;
            return (fromZero ? 0 : m_device.GetInputCount()) + m_family.linkedOutputs[a & 1];
        }
        return a % std::max(m_device.GetChannelCount(), 1);
    }

    static std::int32_t ValueOf(const SequenceField& field, std::uint8_t c)
    {
        return field.lowest + field.step * ((c & 0xF) % field.levels);
    }

    // The band a banded field's value byte names: 0 to 13, or the high- and low-pass filters at 16 and 17.
    static std::int32_t BandOf(const SequenceField& field, std::uint8_t c)
    {
        if (!field.banded)
            return 0;
        const int band = c >> 4;
        return band < 14 ? band : 16 + band - 14;
    }

    // A user's change of one field, as a panel control sets it: a field the family's model holds no value of is
    // left alone.
    void Edit(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        const SequenceField& field = SequenceFields()[b % SequenceFields().size()];
        const int channel = ChannelOf(a);
        // A crosspoint (of the matrix, or of the network matrix, 12) is addressed as the program's own controls
        // address it: the device's key in the sub-index word, the input in the extra word; its frame carries both.
        constexpr std::int32_t kNetworkMatrix = 12;
        const bool crosspoint = field.kind == ObjectType::kMatrix || field.kind == kNetworkMatrix;
        const CParamAddress address(m_device.GetKey(), channel, field.kind, field.param,
                                    crosspoint ? m_device.GetKey() : BandOf(field, c),
                                    crosspoint ? BandOf(field, c) : 0);
        const std::string what = std::string(field.what) +
                                 (field.banded ? " " + std::to_string(BandOf(field, c)) : "") + " of channel " +
                                 std::to_string(channel);
        const CParamValue held = ParamRouting::GetParamValue(address);
        if (held.GetType() == PVT_NONE || held.GetType() == PVT_STRING) {
            Note("no " + what);
            return;
        }
        const std::int32_t value = ValueOf(field, c);
        Note("edit " + what + " to " + std::to_string(value));
        ParamRouting::SetParamValue(held.GetType() == PVT_HUNDREDTHS ? CParamValue(address, value)
                                                                     : CParamValue(address, value, held.GetType()),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }

    // A field changed at the device's own panel, made as the device makes the set it amounts to (its links carrying
    // it) and told as the device tells of such a change.
    void PanelChange(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        const SequenceField& field = PanelFields()[b % PanelFields().size()];
        const int channel = ChannelOf(a);
        const std::int32_t value = ValueOf(field, c);
        const std::int32_t band = BandOf(field, c);
        const std::string what = std::string(field.what) + (field.banded ? " " + std::to_string(band) : "") +
                                 " of channel " + std::to_string(channel) + " to " + std::to_string(value);
        const auto among = [&field](const std::vector<int>& kinds) {
            return std::find(kinds.begin(), kinds.end(), field.kind) != kinds.end();
        };
        const bool unread = among(m_emulation.unreadPanelKinds);
        if ((unread && !m_emulation.unreadToldAsSettingsChanged) || among(m_emulation.unlearnedPanelKinds)) {
            Note("no change at the device's panel of the " + what + ": the program reads no report of it");
            return;
        }
        const std::optional<CEmuFrame> set =
            m_emulation.played->PanelSet(channel, field.kind, field.param, value, band);
        if (!set) {
            Note("the device's panel has no " + what + ", or holds it already");
            return;
        }
        Note("at the device's panel: " + what);
        const std::optional<std::vector<CEmuFrame>> answers = OwnChange(*set);
        if (m_emulation.changeReport)
            Tell(m_emulation.changeReport({*set}));
        else if (unread || m_emulation.played->TellsPanelChangeAsSettingsChanged(field.kind))
            Tell({CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_SETTINGS_CHANGED, 0)});
        else if (answers)
            Tell(*answers);
    }

    void Link(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        if (!m_emulation.linkInProgram) {
            Note("no links in the program");
            return;
        }
        Note(m_emulation.linkInProgram(m_device, (a & 1) != 0, a >> 1, b, (c & 3) != 0));
    }

    // Channels linked or unlinked at the device's own panel: the device takes the link masks as it takes them from
    // the program, and tells of it as it tells of such a change. `a` picks the side (low bit: the inputs) and the
    // first channel, `b` the second, `c` whether to link; a channel byte at or above kLinkedChannel names one of the
    // outputs the device starts with linked, as ChannelOf does.
    void DeviceLinks(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        const SequenceEmulation::LinkLayout& layout = m_emulation.deviceLinks;
        const bool startLinked = m_family.linkDiffering != nullptr;
        const auto output = [&](std::uint8_t byte, int side) {
            return startLinked && byte >= kLinkedChannel ? m_family.linkedOutputs[byte & 1] : side;
        };
        const bool inputs = (a & 1) != 0 && !(startLinked && a >= kLinkedChannel);
        const int count = inputs ? std::min(layout.inputs, m_device.GetInputCount())
                                 : std::min(layout.outputs, m_device.GetOutputCount());
        if (layout.maskBytes == 0 || !m_emulation.linksInDevice || count < 2) {
            Note("no links at the device's panel");
            return;
        }
        std::vector<std::uint8_t> bytes = m_emulation.linksInDevice();
        const auto at = [&](int k) {
            return std::size_t((inputs ? layout.inputsAt : layout.outputsAt) + k * layout.maskBytes);
        };
        std::vector<std::uint32_t> masks(std::size_t(count), 0);
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < layout.maskBytes; ++i)
                masks[std::size_t(k)] |= std::uint32_t(bytes[at(k) + std::size_t(i)]) << (8 * i);
        const int first = output(a, a >> 1) % count, second = output(b, b) % count;
        const bool link = (c & 3) != 0;
        Relink(masks.data(), count, first, second, link);
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < layout.maskBytes; ++i)
                bytes[at(k) + std::size_t(i)] = std::uint8_t(masks[std::size_t(k)] >> (8 * i));
        Note(std::string("at the device's panel: ") + (link ? "link " : "unlink ") + (inputs ? "input " : "output ") +
             std::to_string(first) + (link ? " with " + std::to_string(second) : std::string()));
        m_emulation.answer(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS, bytes});
        Tell(m_emulation.linkReport
                 ? m_emulation.linkReport()
                 : std::vector<CEmuFrame>{CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_SETTINGS_CHANGED, 0)});
    }

    std::filesystem::path PresetFile() const
    {
        return m_folder / (std::string("sequence.") + m_list.presetFileExtension);
    }
    std::filesystem::path LibraryFile() const { return m_folder / "sequence.library"; }

    // A preset file or a library file saved from the model, or opened again (an input that saved none opens none).
    void File(std::uint8_t a)
    {
        switch (a % 4) {
        case 0:
            Note(m_list.savePresetFile(m_device, PresetFile()) ? "save the preset file" : "the preset file not saved");
            break;
        case 1:
            if (std::filesystem::exists(PresetFile()) && m_list.openPresetFile(m_device, PresetFile())) {
                Note("open the preset file");
                m_presetUnnamed = true;
            } else {
                Note("no preset file opened");
            }
            break;
        case 2:
            Note(m_list.saveLibraryFile(m_device, LibraryFile()) ? "save the library file"
                                                                 : "the library file not saved");
            break;
        default:
            Note(std::filesystem::exists(LibraryFile()) && m_list.openLibraryFile(m_device, LibraryFile())
                     ? "load the library file"
                     : "no library file loaded");
            break;
        }
    }

    // The message in flight; 0 where none is.
    std::uint64_t InFlightSerial() { return m_connection->HasInFlight() ? m_connection->MessagesWaiting().front() : 0; }

    void Write(std::optional<std::vector<std::uint8_t>> written)
    {
        if (!written)
            return;
        // The message written, where it awaits its answer: the earlier writes of it the device holds were written
        // again now.
        const std::uint64_t serial = InFlightSerial();
        for (InboxWrite& earlier : m_inbox)
            earlier.writtenAgain = earlier.writtenAgain || (serial != 0 && earlier.serial == serial);
        CFrameCut cut = CutFrames(written->data(), written->size(), 1 << 16);
        for (const auto& frame : cut.frames) {
            CEmuFrame request{frame->GetIndex(), frame->GetSubIndex(), frame->GetCommand(),
                              std::vector<std::uint8_t>(frame->GetPayload(), frame->GetPayload() + frame->GetLength())};
            if (request.index >= 0)
                m_sets.push_back(request);
            m_inbox.push_back({std::move(request), serial});
            ++m_framesWritten;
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
        const CEmuFrame request = std::move(m_inbox.front().request);
        m_inbox.pop_front();
        Tell(Answers(request));
    }

    // The same by a device that answers late: a write of the message in flight it takes only once the connection
    // wrote that message again, its reply wait run out first, so that the device takes both writes and answers
    // twice. Any other write it takes as it comes.
    void DeviceTakesLate()
    {
        if (m_inbox.empty())
            return;
        const InboxWrite& oldest = m_inbox.front();
        if (!oldest.writtenAgain && oldest.serial != 0 && oldest.serial == InFlightSerial())
            Write(m_connection->ReplyWaitOver());
        DeviceTakes();
    }

    // One of a slot's recall options ticked or cleared as the preset list's box `b` (of four) toggles it; nothing
    // where the family's list shows no such boxes.
    void RecallOptions(int slot, std::uint8_t b)
    {
        const CFamilyViews* views = CFamilyViewRegistry::Instance().Find(m_device.GetFamilyId());
        if (views == nullptr || !views->presetList.flagBoxes) {
            Note("no recall options in the preset list");
            return;
        }
        const CPresetListParams& list = views->presetList;
        const std::size_t box = b % list.flagExtras.size();
        const CParamAddress option(m_device.GetKey(), -1, 0, list.flagParam, slot, list.flagExtras[box]);
        const bool ticked = ParamRouting::GetParamValue(option).GetInt() == 1;
        Note((ticked ? "clear recall option " : "tick recall option ") + std::to_string(box) + " of slot " +
             std::to_string(slot));
        ParamRouting::SetParamValue(CParamValue(option, ticked ? 0 : 1, PVT_BOOL),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }

    // The user names the device as the panel's name field does (`b` even), or channel `a` where the family's device
    // keeps channel names; one of four names, as `c` says.
    void Name(std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        const std::string text = "Fuzz Name " + std::to_string(c % 4);
        const bool channel = (b & 1) != 0 && m_emulation.channelNameEvent != 0;
        if (!channel && m_emulation.deviceNameId == 0) {
            Note("no name to give");
            return;
        }
        const int named = channel ? ChannelOf(a) : 0;
        Note((channel ? "name channel " + std::to_string(named) : std::string("name the device")) + " \"" + text +
             "\"");
        ParamRouting::SetParamValue(
            CParamValue(CParamAddress(m_device.GetKey(), CParamAddress::kDeviceLevel, named,
                                      channel ? m_emulation.channelNameEvent : m_emulation.deviceNameId, 0, 0),
                        text),
            CParamChange::FromPanel(nullptr, nullptr));
    }

    // The device's name as it answers the information request: the record's first bytes, after its model code and a
    // word.
    std::string NameInDevice()
    {
        constexpr std::size_t kNameAt = 8;
        constexpr std::size_t kNameBytes = 50;
        const std::vector<CEmuFrame> answers = Answers(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, {}});
        if (answers.empty() || answers.front().payload.size() <= kNameAt)
            return {};
        const std::vector<std::uint8_t>& record = answers.front().payload;
        const char* name = reinterpret_cast<const char*>(record.data() + kNameAt);
        return std::string(name, strnlen(name, std::min(kNameBytes, record.size() - kNameAt)));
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
        const std::string what = "set of object " + std::to_string(set.index) + "/" + std::to_string(set.subIndex) +
                                 " command " + std::to_string(set.command);
        // A change the device makes by itself is told as one made at its panel: of an object type the program learns
        // no such change of, it is left out, as PanelChange leaves it out.
        const std::vector<int>& unlearned = m_emulation.unlearnedPanelKinds;
        if (std::find(unlearned.begin(), unlearned.end(), set.subIndex) != unlearned.end()) {
            Note("the device makes no " + what + " by itself: the program learns of no such change");
            return;
        }
        Note("the device makes a " + what + " by itself");
        OwnChange(set);
        Tell(m_emulation.changeReport
                 ? m_emulation.changeReport({set})
                 : std::vector<CEmuFrame>{CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_SETTINGS_CHANGED, 0)});
    }

    std::optional<std::vector<CEmuFrame>> OwnChange(const CEmuFrame& set)
    {
        return m_emulation.ownChange ? m_emulation.ownChange(set) : m_emulation.answer(set);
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
    static void Deliver() { CReceivedFrameInbox::Instance().DeliverPending(); }

    // Writes, answers and receives until nothing is queued, in flight, unanswered or on its way, the device answering
    // as `answering` says; returns the frames the connection wrote meanwhile. Fails where quiet does not come within
    // the bound: the frames of the messages waiting when the settle begins (the one in flight twice, its write may
    // have been lost) and of two whole reads of the device as it stands, all of them twice where the device answers
    // late. A read-back of the current settings, or of a slot, runs one at a time; the causes that come while it runs
    // fold into one more at most, taken when it ends, and nothing it reads starts another: each part of the device is
    // read twice at most once the device has answered everything. Until the whole read is measured, the rounds alone
    // bound it.
    int Settle(Answering answering, const std::string& when)
    {
        const bool late = answering == Answering::Late;
        const int waiting = int(m_connection->MessagesWaiting().size()) + (m_connection->HasInFlight() ? 1 : 0);
        // The device read whole as it stands: the read that started the input, each slot stored since (a store that
        // waited included, once the device took it) costing what that read spent on each part it read (the current
        // settings and every slot stored then).
        int stored = m_storedAtStart;
        int wholeRead = m_wholeRead;
        const auto boundNow = [&] {
            stored = std::max(stored, StoredSlots());
            wholeRead = m_wholeRead * (1 + stored) / (1 + m_storedAtStart);
            return m_wholeRead > 0 ? (late ? 2 : 1) * (2 * wholeRead + waiting) : kSettleRounds;
        };
        int bound = boundNow();
        const int before = m_framesWritten;
        const int rounds = late ? 2 * kSettleRounds : kSettleRounds;
        for (int round = 0; round < rounds; ++round) {
            if (m_framesWritten - before > bound && m_framesWritten - before > (bound = boundNow()))
                break;
            // What the connection handed the device meanwhile, a message given up included, is taken first, as the
            // steps take it after each step.
            Deliver();
            if (!m_connection->IsActive()) {
                Connect();
            } else if (!m_wire.empty())
                Receive();
            // A device that answers late takes a write only after the next message was written, as the program
            // writes it once it took the first answer.
            else if (late && !m_connection->HasInFlight() && m_connection->IsBusy())
                Write(m_connection->WriteHead());
            else if (!m_inbox.empty())
                late ? DeviceTakesLate() : DeviceTakes();
            else if (m_connection->HasInFlight())
                Write(m_connection->ReplyWaitOver());
            else if (m_connection->IsBusy())
                Write(m_connection->WriteHead());
            else
                return m_framesWritten - before;
        }
        Fail(when + ", the connection was not quiet after " + std::to_string(m_framesWritten - before) +
             " frames written (a whole read of the device writes " + std::to_string(wholeRead) + ", " +
             std::to_string(waiting) + " waited; bound " + std::to_string(bound) + ")");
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

    // Nothing queued, in flight, unanswered or on its way.
    bool IsQuiet() { return m_wire.empty() && m_inbox.empty() && m_connection->IsActive() && !m_connection->IsBusy(); }

    // The slots the device holds stored.
    int StoredSlots() const
    {
        int stored = 0;
        for (int slot = 0; slot < SlotsCompared(); ++slot)
            stored += held_settings::SlotInDevice(m_family, *m_emulation.played, slot).empty() ? 0 : 1;
        return stored;
    }

    // The slots compared: every slot of the family's list that the model or the device may hold.
    int SlotsCompared() const
    {
        int slots = std::max(m_family.filedPresets, kSlots);
        for (const int preset : m_family.stored)
            slots = std::max(slots, preset);
        return slots;
    }

    // The model holds what the device holds: the current settings, their header, link masks and current-preset byte,
    // every slot's name, and the settings and header of the first `slots` slots.
    void CheckModelHoldsDevice(const std::string& when, int slots)
    {
        using namespace held_settings;
        const IEmuPlayedDevice& played = *m_emulation.played;
        if (const std::string differ =
                Difference(CurrentInModel(m_family, m_device), CurrentInDevice(m_family, played));
            !differ.empty())
            Fail(when + ", the model's current settings are not the device's: " + differ);
        if (m_emulation.linksInModel && m_emulation.linksInDevice &&
            m_emulation.linksInModel(m_device) != m_emulation.linksInDevice())
            Fail(when + ", the model's link masks are not the device's: " + Bytes(m_emulation.linksInModel(m_device)) +
                 " in the model, " + Bytes(m_emulation.linksInDevice()) + " in the device");
        if (m_emulation.deviceNameId != 0 && m_device.GetName() != NameInDevice())
            Fail(when + ", the device is named \"" + m_device.GetName() + "\" in the model, \"" + NameInDevice() +
                 "\" in the device");
        if (m_family.currentPresetInModel != nullptr && m_family.currentPresetInDevice != nullptr) {
            const int inModel = m_family.currentPresetInModel(m_device);
            const int inDevice = m_family.currentPresetInDevice(played);
            // Until the program names a preset again, it may show none where the device keeps its own.
            const bool unnamed = m_device.GetCurrentPreset() < 0;
            m_presetUnnamed = m_presetUnnamed && unnamed;
            if (inModel != inDevice && !(m_presetUnnamed && unnamed))
                Fail(when + ", the current-preset byte is " + std::to_string(inModel) + " in the model, " +
                     std::to_string(inDevice) + " in the device");
        }
        if (const std::string differ =
                HeaderDifference(m_family, HeaderInModel(m_family, m_device, 0), HeaderInDevice(m_family, played, 0));
            !differ.empty())
            Fail(when + ", the current settings' header: " + differ);
        for (int slot = 0; slot < SlotsCompared(); ++slot) {
            const std::string inModel = SlotInModel(m_device, slot);
            const std::string inDevice = SlotInDevice(m_family, played, slot);
            if (inModel != inDevice)
                Fail(when + ", slot " + std::to_string(slot) + " is \"" + inModel + "\" in the model, \"" + inDevice +
                     "\" in the device");
            if (inDevice.empty() || slot >= slots)
                continue;
            if (const std::string differ =
                    Difference(PresetInModel(m_family, m_device, slot + 1), PresetInDevice(m_family, played, slot + 1));
                !differ.empty())
                Fail(when + ", the model's slot " + std::to_string(slot) + " is not the device's: " + differ);
            if (const std::string differ = HeaderDifference(m_family, HeaderInModel(m_family, m_device, slot + 1),
                                                            HeaderInDevice(m_family, played, slot + 1));
                !differ.empty())
                Fail(when + ", slot " + std::to_string(slot) + "'s header: " + differ);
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

    static std::string Bytes(const std::vector<std::uint8_t>& bytes)
    {
        std::string text;
        for (const std::uint8_t byte : bytes)
            text += (text.empty() ? "" : " ") + std::to_string(byte);
        return text;
    }

    static std::string Serials(const std::vector<std::uint64_t>& serials)
    {
        std::string text;
        for (const std::uint64_t serial : serials)
            text += (text.empty() ? "" : " ") + std::to_string(serial);
        return text;
    }

    void Note(const std::string& step) { m_trace += "  " + step + "\n"; }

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
    // Where the preset and library files an input saves are kept.
    std::filesystem::path m_folder;
    boost::asio::io_context m_io;
    std::shared_ptr<CSequenceConnection> m_connection;
    SequenceEmulation m_emulation;
    // A write the device read and has not taken yet: the message's serial where it awaits an answer (0 otherwise),
    // and whether the connection wrote the message again since.
    struct InboxWrite {
        CEmuFrame request;
        std::uint64_t serial = 0;
        bool writtenAgain = false;
    };
    // The writes the device read and has not taken yet, and the frames it sent that were not received yet.
    std::deque<InboxWrite> m_inbox;
    std::deque<std::vector<std::uint8_t>> m_wire;
    // The frames the connection wrote, writes again included, and those of the whole read that starts the input.
    int m_framesWritten = 0;
    int m_wholeRead = 0;
    // The slots the device held stored when that read began.
    int m_storedAtStart = 0;
    // The object-level writes of the input, which the device may make again by itself.
    std::vector<CEmuFrame> m_sets;
    // A preset file was opened: the program shows no current preset, whatever the device keeps, while the device
    // takes the file's settings under the preset it named.
    bool m_presetUnnamed = false;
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
#ifdef SONDERA_LIBFUZZER
    // Unless told, libFuzzer keeps its length limit at the longest seed, far short of the steps an input may play,
    // and grows it only slowly: the limit is the step limit's from the start, where the command line names neither.
    static std::vector<char*> args(*argv, *argv + *argc);
    static std::string maxLen = "-max_len=" + std::to_string(CSequenceFuzz::kMaxSteps * CSequenceFuzz::kStepBytes);
    static std::string lenControl = "-len_control=0";
    for (std::string* option : {&maxLen, &lenControl}) {
        const std::size_t name = option->find('=') + 1;
        if (std::none_of(*argv, *argv + *argc,
                         [&](const char* arg) { return std::strncmp(arg, option->c_str(), name) == 0; }))
            args.push_back(option->data());
    }
    if (args.size() > std::size_t(*argc)) {
        *argc = int(args.size());
        args.push_back(nullptr);
        *argv = args.data();
    }
#endif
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
    /* Every input reads the emulated device whole, which the sanitized test build cannot do for the replay's */       \
    /* hundreds of made-up inputs in a test's time: it plays the seeds and kept findings. Fuzzing plays them all. */   \
    bool KeptInputsOnly()                                                                                              \
    {                                                                                                                  \
        return true;                                                                                                   \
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
