// The device's answers about its numbered preset slots, as every family that keeps them takes them: checked against
// the family's table, then handed to the family's hooks, with the requests and bulk-read counting they start.

#include "comm/CDSPDevice.h"
#include "comm/CFrameLogBudget.h"
#include "comm/PresetSlotAnswers.h"
#include "core/CCore.h"
#include "core/CLogWriter.h"
#include "foundation/types/CMendTally.h"

#include <gtest/gtest.h>

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A family with four slots read in three blocks, a 16-byte header and two reported channels; its hooks write down
// what they were given.
class CSlotFamilyDevice : public CDSPDevice {
public:
    static constexpr int kPresetsPage = 4;
    static constexpr int kSystemPage = 5;
    static constexpr PresetSlotTable kTable{.logName = "TEST",
                                            .slots = 4,
                                            .blocks = 3,
                                            .headerSize = 16,
                                            .nameSize = 8,
                                            .reportedChannels = 2,
                                            .presetsPage = kPresetsPage,
                                            .systemPage = kSystemPage};

    explicit CSlotFamilyDevice(CCore* core) : CDSPDevice(core, 201, 1, "DSP", CMACAddress()) {}

    std::vector<std::string> calls;
    int shownPage = 0;
    bool headerChangesView = false;
    bool blockReadable = true;
    bool blockMended = false;
    std::array<std::uint8_t, 4> storedFlags{};
    // The slots' names, which stores, renames and slot headers (their first 8 bytes) write; images of them are kept
    // (SlotImage, SlotNameImage) once `keepsImages`.
    std::array<std::string, 4> names{};
    bool keepsImages = false;

    // One request the device would be sent: command, object index and the payload's words.
    struct Request {
        std::int32_t command;
        std::int32_t index;
        std::vector<std::int32_t> words;
        bool operator==(const Request&) const = default;
    };
    // What is queued, left there.
    std::vector<Request> Queued()
    {
        std::lock_guard lock(GetMutex());
        std::vector<Request> requests;
        for (const auto& m : GetQueue()) {
            Request r{m->GetCommand(), m->GetIndex(), {}};
            for (std::int32_t at = 0; at + 4 <= m->GetLength(); at += 4)
                r.words.push_back(boost::endian::load_little_s32(m->GetPayload() + at));
            requests.push_back(r);
        }
        return requests;
    }
    std::vector<Request> TakeQueue()
    {
        std::lock_guard lock(GetMutex());
        std::vector<Request> requests = Queued();
        ClearQueue();
        return requests;
    }
    void Receive(std::int32_t command, const std::vector<std::int32_t>& words, std::size_t extraBytes = 0)
    {
        std::vector<std::uint8_t> bytes(words.size() * 4 + extraBytes);
        for (std::size_t w = 0; w < words.size(); ++w)
            boost::endian::store_little_s32(bytes.data() + 4 * w, words[w]);
        // The frame's own bytes and no more, so the sanitizer sees any read past it.
        OnDeviceMessage(command, std::int32_t(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    }
    // A frame as the connection hands it over: answering the program's request in flight, or sent by the device
    // by itself.
    void Deliver(std::int32_t index, std::int32_t command, const std::vector<std::int32_t>& words, bool answer)
    {
        std::vector<std::uint8_t> bytes(words.size() * 4);
        for (std::size_t w = 0; w < words.size(); ++w)
            boost::endian::store_little_s32(bytes.data() + 4 * w, words[w]);
        CDeviceMessage frame(index, index == DEVICE_OBJECT_INDEX ? 0 : -1, command, std::int32_t(bytes.size()),
                             bytes.data());
        frame.SetAnswers(answer ? AnsweredSerial(frame) : 0);
        TakeFrame(frame);
    }
    // The serial of the first waiting message the frame answers, as the connection would name it, that message and
    // those before it taken off the queue as written; one no record waits for when none does.
    std::uint64_t AnsweredSerial(const CDeviceMessage& frame)
    {
        std::lock_guard lock(GetMutex());
        for (std::size_t m = 0; m < m_queue.size(); ++m)
            if (m_queue[m]->IsAcknowledgedBy(frame)) {
                const std::uint64_t serial = m_queue[m]->GetSerial();
                for (std::size_t written = 0; written <= m; ++written)
                    m_queue.TakeHead();
                return serial;
            }
        return ~std::uint64_t{0};
    }
    void SendRecall(int slot) { QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_RECALL_PRESET, slot)); }
    void SendStore(int slot) { QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_STORE_PRESET, slot)); }
    void SendDelete(int slot) { QueueLocked(CDeviceMessage::DeviceRequest(DEVCMD_DELETE_PRESET, slot)); }
    // The user's rename of a slot: the records take the name at once, the device gets {slot, length, name}.
    void SendRename(int slot, const std::string& name)
    {
        names[std::size_t(slot)] = name;
        std::vector<std::uint8_t> payload(8 + name.size());
        boost::endian::store_little_s32(payload.data(), slot);
        boost::endian::store_little_s32(payload.data() + 4, std::int32_t(name.size()));
        std::copy(name.begin(), name.end(), payload.begin() + 8);
        QueueLocked(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_RENAME_PRESET,
                                                     std::int32_t(payload.size()), payload.data()));
    }
    // A frame the device sent again alike for a write again of the message numbered `repeated`, which it answered:
    // as the connection hands it over, answering nothing; with `mayAnswer`, the message numbered so was in flight
    // and awaits an answer alike.
    void DeliverAgain(std::int32_t command, const std::vector<std::int32_t>& words, std::uint64_t repeated,
                      std::uint64_t mayAnswer = 0)
    {
        std::vector<std::uint8_t> bytes(words.size() * 4);
        for (std::size_t w = 0; w < words.size(); ++w)
            boost::endian::store_little_s32(bytes.data() + 4 * w, words[w]);
        CDeviceMessage frame(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(bytes.size()), bytes.data());
        frame.SetRepeats(repeated);
        frame.SetCrossed(mayAnswer);
        frame.SetMayAnswerCrossed(mayAnswer != 0);
        TakeFrame(frame);
    }
    // The head of the queue written again and again while the device went on talking, and given up unanswered.
    void GiveUpHead()
    {
        std::uint64_t serial = 0;
        {
            std::lock_guard lock(GetMutex());
            serial = m_queue.TakeHead()->GetSerial();
        }
        TakeFrame(*CDeviceMessage::GivenUpNote(serial));
    }
    // Connected, as far as reading the device again goes.
    void MarkOnline() { m_online = true; }
    // A library of `flags.size()` slots whose stored slots each queue one set-block frame; slot 2 adds two replies.
    int SendLibrary(const std::vector<std::uint8_t>& flags)
    {
        return QueueLibrarySlots(flags.data(), int(flags.size()), 3, 250, [&](int slot) {
            auto block = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_BLOCK, slot, true);
            block->SetKeepUnmerged(true);
            QueueMessage(std::move(block));
            return slot == 2 ? 2 : 0;
        });
    }
    // A library of one stored slot, written by `parts` set-block frames that carry the part's number; each newer
    // one replaces the one before unless they are kept unmerged.
    void SendLibrarySlotInParts(int parts, bool keepUnmerged)
    {
        const std::uint8_t stored = 1;
        QueueLibrarySlots(&stored, 1, 1, 250, [&](int) {
            for (int part = 0; part < parts; ++part) {
                auto block = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_BLOCK, part, true);
                block->SetKeepUnmerged(keepUnmerged);
                QueueMessage(std::move(block));
            }
            return 0;
        });
    }
    std::vector<std::int32_t> QueuedTimeouts()
    {
        std::lock_guard lock(GetMutex());
        std::vector<std::int32_t> timeouts;
        for (const auto& m : GetQueue())
            timeouts.push_back(m->GetTimeout());
        return timeouts;
    }

    // CDevice
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        if (!HandlePresetSlotAnswer(kTable, command, length, payload))
            calls.push_back("family " + std::to_string(command));
    }

    bool OnObjectMessage(CDeviceMessage* message) override
    {
        calls.push_back("channel " + std::to_string(message->GetIndex()));
        return true;
    }

protected:
    // CDSPDevice
    bool IsPanelOnPage(int page) const override { return page == shownPage; }
    void ShowCurrentPageAgain() override { calls.push_back("show page"); }
    void ReadCurrentSettingsAgain() override
    {
        calls.push_back("read again");
        QueueReportsRead(kTable);
    }
    void ApplyRecalledSlot(int slot) override { calls.push_back("recall " + std::to_string(slot)); }
    void ForgetDeletedSlot(int slot) override { calls.push_back("delete " + std::to_string(slot)); }
    void TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength) override
    {
        calls.push_back("store " + std::to_string(slot) + " flags " + std::to_string(recallFlags) + " " +
                        std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
    }
    void TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                            std::int32_t nameLength) override
    {
        calls.push_back("own store " + std::to_string(slot) + " flags " + std::to_string(recallFlags) + " " +
                        std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
        names[std::size_t(slot)] = std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength));
    }
    void TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength) override
    {
        calls.push_back("rename " + std::to_string(slot) + " " +
                        std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
        names[std::size_t(slot)] = std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength));
    }
    PendingAction SlotImage(int from, int into, bool) override
    {
        if (!keepsImages)
            return {};
        return [this, into, name = names[std::size_t(from)]] { names[std::size_t(into)] = name; };
    }
    PendingAction SlotNameImage(int slot) override { return SlotImage(slot, slot, false); }
    std::uint8_t* StoredSlotFlags() override { return storedFlags.data(); }
    void TakeLockWord(std::uint32_t lockWord) override { calls.push_back("lock " + std::to_string(lockWord)); }
    bool TakeCurrentHeader(const std::uint8_t*) override
    {
        calls.push_back("current header");
        return headerChangesView;
    }
    void TakeSlotHeader(int slot, const std::uint8_t* header) override
    {
        calls.push_back("header " + std::to_string(slot));
        const auto* name = reinterpret_cast<const char*>(header);
        names[std::size_t(slot)] = std::string(name, std::find(name, name + kTable.nameSize, '\0'));
    }
    bool TakeSlotBlock(int slot, int block, const std::uint8_t*, std::int32_t length, CMendTally& mended) override
    {
        calls.push_back("block " + std::to_string(slot) + "/" + std::to_string(block) + " " + std::to_string(length));
        if (blockMended)
            mended.Note("processing blocks with values out of range, limited to the range");
        return blockReadable;
    }
};

using Request = CSlotFamilyDevice::Request;

// The lines of the model's log that hold `part`, written since its content was `before`.
std::vector<std::string> LinesAdded(CCore& core, const std::string& before, const std::string& part)
{
    std::istringstream added(core.GetLog().GetContent().substr(before.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(added, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace

// Blocks a read of the stored presets had to mend are told in one line when the read ends, however many there were;
// a block answer outside a read is a line about the device's frames, within the share of the log they have.
TEST(DSPDevicePresetSlotsTest, MendedBlocksAreToldOnceForARead)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.blockMended = true;
    const auto answerEveryBlock = [&] {
        for (int slot = 0; slot < 4; ++slot)
            for (int block = 0; block < 3; ++block)
                device.Receive(DEVCMD_GET_PRESET_DATA, {slot, block, 0}, 10);
    };

    std::string before = core.GetLog().GetContent();
    device.BeginBulkRead(12);
    answerEveryBlock();
    EXPECT_FALSE(device.IsBulkReadBusy());
    const std::vector<std::string> read = LinesAdded(core, before, "taken as read");
    ASSERT_EQ(read.size(), 1u) << ::testing::PrintToString(read);
    EXPECT_NE(read[0].find("TEST DSP: 12 block(s) read from the device needed mending: 12 processing blocks with "
                           "values out of range, limited to the range; every other value taken as read"),
              std::string::npos)
        << read[0];

    // A read cut short by a dropped connection tells what it had mended when it is given up.
    before = core.GetLog().GetContent();
    device.BeginBulkRead(12);
    device.Receive(DEVCMD_GET_PRESET_DATA, {1, 2, 0}, 10);
    EXPECT_TRUE(LinesAdded(core, before, "taken as read").empty());
    device.EndBulkRead();
    EXPECT_EQ(LinesAdded(core, before, "1 block(s) read from the device needed mending").size(), 1u);

    before = core.GetLog().GetContent();
    answerEveryBlock();
    const std::vector<std::string> alone = LinesAdded(core, before, "taken as read");
    EXPECT_EQ(alone.size(), std::size_t(CFrameLogBudget::kLines)) << ::testing::PrintToString(alone);
    EXPECT_NE(alone[0].find("TEST DSP: stored preset 1 block 0: 1 processing blocks"), std::string::npos) << alone[0];
    device.WriteFrameLinesLeftOut();
    EXPECT_EQ(LinesAdded(core, before, "2 more line(s) about frames from DSP").size(), 1u);
}

TEST(DSPDevicePresetSlotsTest, AHeaderAsksForItsSlotsBlocksAndEveryBlockCountsTowardsTheRead)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.BeginBulkRead(3);
    device.shownPage = CSlotFamilyDevice::kPresetsPage;

    device.Receive(DEVCMD_GET_PRESET_HEADER, {3, 0}, 16);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"header 2", "show page"}));
    const std::vector<Request> blocks{{DEVCMD_GET_PRESET_DATA, DEVICE_OBJECT_INDEX, {2, 0}},
                                      {DEVCMD_GET_PRESET_DATA, DEVICE_OBJECT_INDEX, {2, 1}},
                                      {DEVCMD_GET_PRESET_DATA, DEVICE_OBJECT_INDEX, {2, 2}}};
    EXPECT_EQ(device.TakeQueue(), blocks);

    device.calls.clear();
    device.Receive(DEVCMD_GET_PRESET_DATA, {2, 0, 0}, 10);
    device.Receive(DEVCMD_GET_PRESET_DATA, {2, 1, 0}, 10);
    EXPECT_TRUE(device.IsBulkReadBusy());
    // A block too short for its layout is not taken, yet it is an answer: without it the read would never end.
    device.blockReadable = false;
    device.Receive(DEVCMD_GET_PRESET_DATA, {2, 2, 0}, 1);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"block 2/0 10", "block 2/1 10", "block 2/2 1"}));
    EXPECT_FALSE(device.IsBulkReadBusy());
}

TEST(DSPDevicePresetSlotsTest, TheCurrentHeaderShowsThePageAgainOnlyWhenItChangedWhatTheViewShows)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.Receive(DEVCMD_GET_PRESET_HEADER, {0, 0}, 16);
    device.headerChangesView = true;
    device.Receive(DEVCMD_GET_PRESET_HEADER, {0, 0}, 16);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"current header", "current header", "show page"}));
    EXPECT_TRUE(device.TakeQueue().empty());
}

TEST(DSPDevicePresetSlotsTest, EveryAnswerAboutASlotIsTakenAsWhatTheDeviceDidAnOwnStoreKeepsTheSettingsItStored)
{
    // The answer to the program's own store says which flags and name the device stored; the settings the slot holds
    // are those the program stored when it sent the store, not what it sent since. The same frame sent by the device
    // by itself tells of a store made at the device, of its current settings.
    const struct {
        std::int32_t command;
        std::vector<std::int32_t> words; // "Hall" and "Bar" as little-endian words
        std::string own;
        std::string byItself;
    } cases[] = {
        {DEVCMD_STORE_PRESET, {3, 6, 4, 0x6C6C6148}, "own store 3 flags 6 Hall", "store 3 flags 6 Hall"},
        {DEVCMD_RENAME_PRESET, {1, 3, 0x00726142}, "rename 1 Bar", "rename 1 Bar"},
        {DEVCMD_RECALL_PRESET, {2}, "recall 2", "recall 2"},
        {DEVCMD_DELETE_PRESET, {3}, "delete 3", "delete 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byItself);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.Deliver(DEVICE_OBJECT_INDEX, c.command, c.words, true);
        ASSERT_FALSE(device.calls.empty());
        EXPECT_EQ(device.calls.front(), c.own);
        device.calls.clear();
        device.Deliver(DEVICE_OBJECT_INDEX, c.command, c.words, false);
        ASSERT_FALSE(device.calls.empty());
        EXPECT_EQ(device.calls.front(), c.byItself);
    }
}

TEST(DSPDevicePresetSlotsTest, ReportsAreTakenWhileAnOwnRecallWaitsAndTheRecallIsAppliedAgainOverThem)
{
    // The device answers in order: what it reports before the recall's answer tells of the settings before the
    // recall, so it is taken and the recall, still to come at the device, applied over it again. A recall made at
    // the device in the meantime is taken the same way.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.MarkOnline();
    device.SendRecall(1);
    device.SendRecall(2);
    EXPECT_EQ(device.calls, (std::vector<std::string>{}));
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"channel 1", "recall 1", "show page", "recall 2", "show page"}));
    device.calls.clear();
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {3}, false);
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"recall 3", "show page", "recall 1", "show page", "recall 2", "show page"}));
    device.calls.clear();
    // The first recall's answer names the slot asked for: the model holds it already, and the answer retires it, so
    // that only the second is applied again over the next report.
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {1}, true);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"recall 2", "show page"}));
    device.calls.clear();
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"channel 1", "recall 2", "show page"}));
    device.calls.clear();
    // An answer that names another slot than asked tells what the device recalled: applied. The model still holds
    // the asked slot wherever that one keeps the settings, so the device is read again.
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {3}, true);
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"recall 3", "show page", "read again", "channel 1"}));

    // A session that ends takes its unanswered recalls with it.
    device.calls.clear();
    device.SendRecall(1);
    device.OnConnectionLost();
    {
        std::lock_guard lock(device.GetMutex());
        device.ClearQueue();
    }
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"channel 1"}));
}

TEST(DSPDevicePresetSlotsTest, ALockWordShowsTheSystemPageAgainOnlyWhileItIsShown)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.Receive(DEVCMD_SET_LOCK, {0x21234});
    device.shownPage = CSlotFamilyDevice::kSystemPage;
    device.Receive(DEVCMD_SET_LOCK, {0});
    EXPECT_EQ(device.calls, (std::vector<std::string>{"lock " + std::to_string(0x21234), "lock 0", "show page"}));
}

TEST(DSPDevicePresetSlotsTest, AChangeAtTheDeviceAsksForTheCurrentHeaderAndEveryReportedChannel)
{
    // The information record first: it holds the current-preset byte.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.MarkOnline();
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_SETTINGS_CHANGED, {}, false);
    const std::vector<Request> asked{{DEVCMD_GET_INFO, DEVICE_OBJECT_INDEX, {0}},
                                     {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {0}},
                                     {DEVCMD_GET_INFO, 0, {0}},
                                     {DEVCMD_GET_INFO, 1, {0}}};
    EXPECT_EQ(device.TakeQueue(), asked);
    EXPECT_EQ(device.calls, std::vector<std::string>{"read again"});
}

TEST(DSPDevicePresetSlotsTest, ARecallGivenUpWithAStoreBehindReadsTheCurrentHeaderAndTheStoredSlot)
{
    // Whether the device took the recall is not known: the current settings are read, header and channels, and the
    // slot the store behind it filled is read once the store is answered, when that read is done: one read-back at
    // a time. Neither read stands for the other.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.MarkOnline();
    device.SendRecall(1);
    device.SendStore(2);
    device.GiveUpHead();
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {2, 6, 4, 0x6C6C6148}, true);
    const std::vector<Request> current{{DEVCMD_GET_INFO, DEVICE_OBJECT_INDEX, {0}},
                                       {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {0}},
                                       {DEVCMD_GET_INFO, 0, {0}},
                                       {DEVCMD_GET_INFO, 1, {0}}};
    EXPECT_EQ(device.Queued(), current);
    // Answers too short to tell anything, which the device's handlers leave aside: the reads are done all the same.
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_INFO, {}, true);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, {}, true);
    device.Deliver(0, DEVCMD_GET_INFO, {}, true);
    device.Deliver(1, DEVCMD_GET_INFO, {}, true);
    const std::vector<Request> slot{{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {3}}};
    EXPECT_EQ(device.TakeQueue(), slot);
}

TEST(DSPDevicePresetSlotsTest, AStoreBehindARecallOfASlotWhoseStoreIsReadBackIsReadBackToo)
{
    // The device recalls a slot by itself while a store of slot 1 and a recall of it wait: the device stores what
    // its recall left, which the model does not hold, so slot 1 is read back once stored. The waiting recall of slot 1
    // was applied from what the program stored there; a store of slot 3 queued behind it saves what the device's
    // recall of slot 1 leaves, so slot 3 is read back as well.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.keepsImages = true;
    device.MarkOnline();
    device.SendStore(1);
    device.SendRecall(1);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {0}, false);
    device.SendStore(3);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {1, 6, 4, 0x6C6C6148}, true);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {1}, true);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {3, 6, 4, 0x6C6C6148}, true);
    const std::vector<Request> asked = device.TakeQueue();
    for (const std::int32_t preset : {2, 4})
        EXPECT_NE(
            std::find(asked.begin(), asked.end(), Request{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {preset}}),
            asked.end())
            << "preset " << preset << " is not read back";
}

TEST(DSPDevicePresetSlotsTest, AStoreQueuedBeforeTheReadsAChangeAtTheDeviceAskedForAreAnsweredIsReadBack)
{
    // The device tells that its settings changed: until the reads it asks for come back, the model may not hold
    // what a store saves, so the stored slot is read back once the store is answered.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.keepsImages = true;
    device.MarkOnline();
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_SETTINGS_CHANGED, {0}, false);
    device.SendStore(2);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {2, 6, 4, 0x6C6C6148}, true);
    const std::vector<Request> asked = device.TakeQueue();
    EXPECT_NE(std::find(asked.begin(), asked.end(), Request{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {3}}),
              asked.end());
}

TEST(DSPDevicePresetSlotsTest, ASlotChangeGivenUpReadsBackWhatItMayHaveChanged)
{
    // Whether the device took it is not known: what it may have changed is read, as for a given-up edit. A store or
    // delete may have left its slot stored or empty, which the directory tells (and its answer reads the slot when
    // stored); either changed the current-preset byte the current header holds. A rename wrote only its slot's
    // header.
    using Requests = std::vector<Request>;
    const Request directory{DEVCMD_GET_PRESET_LIST, DEVICE_OBJECT_INDEX, {0}};
    const Requests current{{DEVCMD_GET_INFO, DEVICE_OBJECT_INDEX, {0}},
                           {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {0}},
                           {DEVCMD_GET_INFO, 0, {0}},
                           {DEVCMD_GET_INFO, 1, {0}}};
    const struct {
        std::int32_t command;
        Requests asked;
    } cases[] = {
        {DEVCMD_STORE_PRESET, Requests{directory, current[0], current[1], current[2], current[3]}},
        {DEVCMD_DELETE_PRESET, Requests{directory, current[0], current[1], current[2], current[3]}},
        {DEVCMD_RENAME_PRESET, Requests{{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.keepsImages = true;
        device.MarkOnline();
        if (c.command == DEVCMD_STORE_PRESET)
            device.SendStore(2);
        else if (c.command == DEVCMD_DELETE_PRESET)
            device.SendDelete(2);
        else
            device.SendRename(2, "Renamed");
        device.GiveUpHead();
        EXPECT_EQ(device.TakeQueue(), c.asked);
    }
}

TEST(DSPDevicePresetSlotsTest, AFurtherAnswerToAStoreReadsBackTheSlotTheDeviceStoredAgain)
{
    // The store was written again for want of its answer and the device took both writes, answering them alike: it
    // stored again whatever it did between them (a recall by itself), so the slot asked is read back, though
    // nothing waits, also from a family whose answer does not name it. A store the device made by itself with nothing waiting, or a further answer to a recall, reads
    // nothing back.
    const struct {
        const char* what;
        std::int32_t command;
        std::int32_t asked;
        std::vector<std::int32_t> answer; // "Hall" as a little-endian word
        bool again;
        std::vector<Request> read;
    } cases[] = {
        {"store answered again",
         DEVCMD_STORE_PRESET,
         1,
         {1, 6, 4, 0x6C6C6148},
         true,
         {{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {2}}}},
        {"store answered again with the slot left out",
         DEVCMD_STORE_PRESET,
         3,
         {},
         true,
         {{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {4}}}},
        {"store answered once, then one the device made", DEVCMD_STORE_PRESET, 1, {1, 6, 4, 0x6C6C6148}, false, {}},
        {"recall answered again", DEVCMD_RECALL_PRESET, 2, {2}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.keepsImages = true;
        device.MarkOnline();
        device.names[std::size_t(c.asked)] = "Hall";
        if (c.command == DEVCMD_STORE_PRESET)
            device.SendStore(c.asked);
        else
            device.SendRecall(c.asked);
        const std::uint64_t serial = device.NewestSerial();
        device.Deliver(DEVICE_OBJECT_INDEX, c.command, c.answer, true);
        device.TakeQueue();
        if (c.again)
            device.DeliverAgain(c.command, c.answer, serial);
        else
            device.Deliver(DEVICE_OBJECT_INDEX, c.command, c.answer, false);
        EXPECT_EQ(device.TakeQueue(), c.read);
    }
}

TEST(DSPDevicePresetSlotsTest, AFurtherAnswerThatMayAnswerTheMessageInFlightReadsTheCurrentSettingsBack)
{
    // A slot command written again for want of its answer was answered; the next one, of another slot, is in flight
    // when a frame alike comes, the answers naming no slot. The device did the first again, or it dropped the first
    // write unread and this answers the next: a delete done again clears the current preset, a store done again
    // sets it and refills its slot, which only the device can tell, so the current settings are read back. Where
    // the message in flight awaits another answer, the frame is the first done again and no more.
    const struct {
        const char* what;
        std::int32_t command;
        bool mayAnswer;
        std::vector<Request> read;
    } cases[] = {
        {"delete, a delete in flight",
         DEVCMD_DELETE_PRESET,
         true,
         {{DEVCMD_GET_INFO, DEVICE_OBJECT_INDEX, {0}},
          {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {0}},
          {DEVCMD_GET_INFO, 0, {0}},
          {DEVCMD_GET_INFO, 1, {0}}}},
        {"store, a store in flight",
         DEVCMD_STORE_PRESET,
         true,
         {{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {2}},
          {DEVCMD_GET_INFO, DEVICE_OBJECT_INDEX, {0}},
          {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {0}},
          {DEVCMD_GET_INFO, 0, {0}},
          {DEVCMD_GET_INFO, 1, {0}}}},
        {"delete, a message answered otherwise in flight", DEVCMD_DELETE_PRESET, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.MarkOnline();
        const auto send = [&](int slot) {
            if (c.command == DEVCMD_STORE_PRESET)
                device.SendStore(slot);
            else
                device.SendDelete(slot);
        };
        send(1);
        const std::uint64_t first = device.NewestSerial();
        device.Deliver(DEVICE_OBJECT_INDEX, c.command, {}, true);
        send(2);
        const std::uint64_t next = device.NewestSerial();
        device.TakeQueue();
        device.DeliverAgain(c.command, {}, first, c.mayAnswer ? next : 0);
        EXPECT_EQ(device.TakeQueue(), c.read);
    }
}

TEST(DSPDevicePresetSlotsTest, ARecallWaitingOfASlotTheDeviceStoredUnseenReadsTheCurrentSettings)
{
    // The user recalled slot 1 while the device stored into it what the program does not know: again for a write
    // again of the program's store, or by itself. The recall was applied from the model's copy of the slot, the
    // device recalls what it stored, so the current settings are read besides the slot. A recall of another slot
    // leaves them to the slot's read.
    enum class Stored { Again, ByItself };
    struct Row {
        const char* name;
        Stored stored;
        int recalled;
        bool readsCurrent;
    };
    const Row rows[] = {
        {"stored again, its recall waiting", Stored::Again, 1, true},
        {"stored again, another slot's recall waiting", Stored::Again, 2, false},
        {"stored by itself, its recall waiting", Stored::ByItself, 1, true},
        {"stored by itself, another slot's recall waiting", Stored::ByItself, 2, false},
    };
    const std::vector<std::int32_t> storedHall{1, 6, 4, 0x6C6C6148};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.keepsImages = true;
        device.MarkOnline();
        device.SendStore(1);
        const std::uint64_t store = device.NewestSerial();
        device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, storedHall, true);
        device.SendRecall(row.recalled);
        device.calls.clear();
        if (row.stored == Stored::Again)
            device.DeliverAgain(DEVCMD_STORE_PRESET, storedHall, store);
        else
            device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, storedHall, false);
        const bool read = std::find(device.calls.begin(), device.calls.end(), "read again") != device.calls.end();
        EXPECT_EQ(read, row.readsCurrent);
    }
}

TEST(DSPDevicePresetSlotsTest, ARenameBehindAWaitingStoreOfTheSlotStandsOverTheStoresAnswerAndLaterReports)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.keepsImages = true;
    device.MarkOnline();
    device.names[2] = "Old";
    device.SendStore(2);
    device.SendRename(2, "Renamed");
    // The store's answer names what the device stored, the name before the rename.
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {2, 0, 3, 0x00646C4F}, true);
    EXPECT_EQ(device.names[2], "Renamed");
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.names[2], "Renamed");
    EXPECT_TRUE(device.HasPendingChanges());
}

TEST(DSPDevicePresetSlotsTest, ARenameStandsOverTheHeaderOfTheReadOfItsSlotBackUntilTheRenameIsAnswered)
{
    // The device recalled a slot by itself before it took the store, so the store's answer reads slot 2 back; the
    // user renames slot 2 while that read waits. The device takes the read first and its header brings the name
    // from before the rename, which the rename, still to be taken, writes over; once the rename is answered a
    // header of the slot is taken as it comes.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.keepsImages = true;
    device.MarkOnline();
    device.names[2] = "Old";
    device.SendStore(2);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {0}, false);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {2, 0, 3, 0x00646C4F}, true);
    device.SendRename(2, "Renamed");
    // {preset 3, unread, the header: "Old" and the rest}
    const std::vector<std::int32_t> oldHeader{3, 0, 0x00646C4F, 0, 0, 0};
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, oldHeader, true);
    EXPECT_EQ(device.names[2], "Renamed");
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_EQ(device.names[2], "Renamed");
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RENAME_PRESET, {2, 3, 0x00726142}, true);
    EXPECT_EQ(device.names[2], "Bar");
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, oldHeader, false);
    EXPECT_EQ(device.names[2], "Old");
}

TEST(DSPDevicePresetSlotsTest, ARecallOfASlotWhoseReadBackIsNotAllAnsweredReadsTheCurrentSettings)
{
    // The device stored slot 2 by itself while a store of the program's waited, so slot 2 is read back: until its
    // header and every block are answered the model's copy of it may not be what the device holds, and a recall of
    // it, made at the device or by the program, leaves the current settings unknown.
    enum class By { Device, Program };
    struct Row {
        const char* name;
        By by;
        int slot;
        bool readBackAnswered;
        bool readsCurrent;
    };
    const Row rows[] = {
        {"at the device, its read back waiting", By::Device, 2, false, true},
        {"by the program, its read back waiting", By::Program, 2, false, true},
        {"at the device, another slot", By::Device, 1, false, false},
        {"at the device, its read back answered", By::Device, 2, true, false},
        {"by the program, its read back answered", By::Program, 2, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.keepsImages = true;
        device.MarkOnline();
        device.SendStore(3);
        device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {2, 0, 3, 0x00646C4F}, false);
        const auto answerReadBack = [&] {
            device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, {3, 0, 0, 0, 0, 0}, true);
            for (int block = 0; block < CSlotFamilyDevice::kTable.blocks; ++block)
                device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_DATA, {2, block, 0}, true);
        };
        if (row.readBackAnswered)
            answerReadBack();
        device.calls.clear();
        if (row.by == By::Device) {
            device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_RECALL_PRESET, {row.slot}, false);
        } else {
            device.SendRecall(row.slot);
            device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
        }
        // One read-back at a time: the current settings are read once the slot's is done.
        if (!row.readBackAnswered)
            answerReadBack();
        const bool read = std::find(device.calls.begin(), device.calls.end(), "read again") != device.calls.end();
        EXPECT_EQ(read, row.readsCurrent);
    }
}

TEST(DSPDevicePresetSlotsTest, AStoreQueuedBehindARecallOfASlotItsWaitingStoreFillsUnknownReadsItsSlotBack)
{
    // A change the device tells of by itself before it takes the waiting store of slot 0 goes into that slot, so the
    // recall of slot 0 waiting behind the store brings settings the program does not know: they are read at once,
    // and a store the user makes meanwhile saves them, so its slot is read back once it is answered.
    CCore core;
    CSlotFamilyDevice device(&core);
    device.keepsImages = true;
    device.MarkOnline();
    device.SendStore(0);
    device.SendRecall(0);
    device.Deliver(1, DEVCMD_GET_INFO, {7}, false);
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "read again"), device.calls.end());
    device.SendStore(3);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {0, 0, 3, 0x00646C4F}, true);
    device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_STORE_PRESET, {3, 0, 3, 0x00646C4F}, true);
    const std::vector<Request> queued = device.TakeQueue();
    const Request slotRead{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {4}};
    EXPECT_NE(std::find(queued.begin(), queued.end(), slotRead), queued.end());
}

TEST(DSPDevicePresetSlotsTest, FramesOutsideTheTableOrShortOfTheirBytesReachNoHookAndAskForNothing)
{
    struct Case {
        const char* what;
        std::int32_t command;
        std::vector<std::int32_t> words;
        std::size_t extraBytes;
    } cases[] = {
        {"store of slot 4", DEVCMD_STORE_PRESET, {4, 0, 1}, 1},
        {"store of a name beyond its field", DEVCMD_STORE_PRESET, {0, 0, 9}, 9},
        {"rename short of its head", DEVCMD_RENAME_PRESET, {0}, 3},
        {"directory of five slots", DEVCMD_GET_PRESET_LIST, {5}, 5},
        {"recall of slot 4", DEVCMD_RECALL_PRESET, {4}, 0},
        {"recall of slot -1", DEVCMD_RECALL_PRESET, {-1}, 0},
        {"recall without its slot", DEVCMD_RECALL_PRESET, {}, 3},
        {"delete of slot 4", DEVCMD_DELETE_PRESET, {4}, 0},
        {"lock without its word", DEVCMD_SET_LOCK, {}, 2},
        {"header of preset 5", DEVCMD_GET_PRESET_HEADER, {5, 0}, 16},
        {"header of preset -1", DEVCMD_GET_PRESET_HEADER, {-1, 0}, 16},
        {"header one byte short", DEVCMD_GET_PRESET_HEADER, {1, 0}, 15},
        {"block of slot 4", DEVCMD_GET_PRESET_DATA, {4, 0, 0}, 8},
        {"block 3", DEVCMD_GET_PRESET_DATA, {0, 3, 0}, 8},
        {"block -1", DEVCMD_GET_PRESET_DATA, {0, -1, 0}, 8},
        {"block without its head", DEVCMD_GET_PRESET_DATA, {0, 0}, 3},
    };
    CCore core;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSlotFamilyDevice device(&core);
        device.shownPage = CSlotFamilyDevice::kSystemPage;
        device.BeginBulkRead(1);
        device.Receive(c.command, c.words, c.extraBytes);
        EXPECT_TRUE(device.calls.empty());
        EXPECT_TRUE(device.TakeQueue().empty());
        EXPECT_TRUE(device.IsBulkReadBusy()) << "an ignored frame is no answer of the read";
    }
}

TEST(DSPDevicePresetSlotsTest, AnyOtherCommandIsLeftToTheFamily)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    device.Receive(DEVCMD_POLL, {0, 0, 0});
    EXPECT_EQ(device.calls, (std::vector<std::string>{"family " + std::to_string(DEVCMD_POLL)}));
}

TEST(DSPDevicePresetSlotsTest, ALibrarySendsItsStoredSlotsDeletesTheEmptyOnesAndCountsTheStoredSlotsReplies)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    EXPECT_EQ(device.SendLibrary({1, 0, 1, 0}), 2);
    const std::vector<std::int32_t> timeouts = device.QueuedTimeouts();
    ASSERT_EQ(timeouts.size(), 4u);
    const std::vector<Request> sent{{DEVCMD_SET_BLOCK, DEVICE_OBJECT_INDEX, {0}},
                                    {DEVCMD_DELETE_PRESET, DEVICE_OBJECT_INDEX, {1}},
                                    {DEVCMD_SET_BLOCK, DEVICE_OBJECT_INDEX, {2}},
                                    {DEVCMD_DELETE_PRESET, DEVICE_OBJECT_INDEX, {3}}};
    EXPECT_EQ(device.TakeQueue(), sent);
    EXPECT_EQ(timeouts[1], 250);
    EXPECT_EQ(timeouts[3], 250);
    EXPECT_EQ(device.GetProgressTotal(), 3 + 3 + 2);
    EXPECT_EQ(device.GetProgressDone(), 0);
}

TEST(DSPDevicePresetSlotsTest, ALibrarysSlotStandsOverTheSlotsReportsUntilTheLastOfItsFramesIsAnswered)
{
    // The slot's header comes unasked while the slot's last frame waits, after the device took the first one when
    // both were kept.
    const struct {
        const char* what;
        bool keepUnmerged;
    } cases[] = {
        {"each frame kept", true},
        {"the second frame replaced the first", false},
    };
    // {preset 1, unread, the header: "Old" and the rest}
    const std::vector<std::int32_t> oldHeader{1, 0, 0x00646C4F, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCore core;
        CSlotFamilyDevice device(&core);
        device.keepsImages = true;
        device.names[0] = "Library";
        device.SendLibrarySlotInParts(2, c.keepUnmerged);
        if (c.keepUnmerged)
            device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_SET_BLOCK, {0}, true);
        device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, oldHeader, false);
        EXPECT_EQ(device.names[0], "Library");
        device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_SET_BLOCK, {1}, true);
        device.Deliver(DEVICE_OBJECT_INDEX, DEVCMD_GET_PRESET_HEADER, oldHeader, false);
        EXPECT_EQ(device.names[0], "Old");
    }
}

TEST(DSPDevicePresetSlotsTest, ALibraryWithoutAStoredSlotDeletesEverySlotAndLeavesTheProgressAlone)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    EXPECT_EQ(device.SendLibrary({1}), 1);
    device.TakeQueue();
    EXPECT_EQ(device.SendLibrary({0, 0}), 0);
    const std::vector<Request> sent{{DEVCMD_DELETE_PRESET, DEVICE_OBJECT_INDEX, {0}},
                                    {DEVCMD_DELETE_PRESET, DEVICE_OBJECT_INDEX, {1}}};
    EXPECT_EQ(device.TakeQueue(), sent);
    EXPECT_EQ(device.GetProgressTotal(), 3) << "the last transfer's total stays";
}

TEST(DSPDevicePresetSlotsTest, AnOverlongNameOrCountIsRefusedOrClippedToWhatTheFieldAndTheFrameHold)
{
    using preset_answers::Overlong;
    // {slot, recall flags, name length, name bytes}
    auto stored = [](std::int32_t slot, std::int32_t nameLength, std::size_t nameBytes) {
        std::vector<std::uint8_t> frame(12 + nameBytes, 'n');
        boost::endian::store_little_s32(frame.data(), slot);
        boost::endian::store_little_s32(frame.data() + 4, 0x5);
        boost::endian::store_little_s32(frame.data() + 8, nameLength);
        return frame;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> frame;
        Overlong rule;
        int nameLength; // -1: refused
    } cases[] = {
        {"a name that fits", stored(2, 5, 5), Overlong::Refuse, 5},
        {"a name beyond its field, refused", stored(2, 9, 9), Overlong::Refuse, -1},
        {"a name beyond its field, clipped", stored(2, 9, 9), Overlong::Clip, 8},
        {"a name beyond the frame, refused", stored(2, 7, 3), Overlong::Refuse, -1},
        {"a name beyond the frame, clipped", stored(2, 7, 3), Overlong::Clip, 3},
        {"a negative length, clipped to none", stored(2, -4, 3), Overlong::Clip, 0},
        {"a slot outside the table, clipped or not", stored(4, 1, 1), Overlong::Clip, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto named = preset_answers::ReadStored(std::int32_t(c.frame.size()), c.frame.data(), 4, 8, why, c.rule);
        ASSERT_EQ(named.has_value(), c.nameLength >= 0) << why;
        if (named) {
            EXPECT_EQ(named->slot, 2);
            EXPECT_EQ(named->recallFlags, 0x5);
            EXPECT_EQ(named->nameLength, c.nameLength);
            EXPECT_EQ(named->name, c.frame.data() + 12);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }

    // {count, flags}: a count beyond the slots or the frame.
    const std::vector<std::uint8_t> directory{9, 0, 0, 0, 1, 1, 1};
    std::string why;
    EXPECT_FALSE(preset_answers::ReadDirectoryCount(7, directory.data(), 4, why, Overlong::Refuse));
    EXPECT_EQ(preset_answers::ReadDirectoryCount(7, directory.data(), 4, why, Overlong::Clip), 3);
    EXPECT_EQ(preset_answers::ReadDirectoryCount(7, directory.data(), 2, why, Overlong::Clip), 2);
}

TEST(DSPDevicePresetSlotsTest, StoreRenameAndDirectoryReachTheFamilyAndTheDirectoryAsksForEveryStoredSlotsHeader)
{
    CCore core;
    CSlotFamilyDevice device(&core);
    // {slot, recall flags, name length, name}; {slot, name length, name}: "Hall" and "Bar" as little-endian words.
    device.Receive(DEVCMD_STORE_PRESET, {3, 6, 4, 0x6C6C6148});
    device.Receive(DEVCMD_RENAME_PRESET, {1, 3, 0x00726142});
    EXPECT_EQ(device.calls, (std::vector<std::string>{"store 3 flags 6 Hall", "rename 1 Bar"}));

    // {count, one flag a slot}: slots 1 and 3 stored.
    device.Receive(DEVCMD_GET_PRESET_LIST, {4, 0x01000100});
    EXPECT_EQ(device.storedFlags, (std::array<std::uint8_t, 4>{0, 1, 0, 1}));
    const std::vector<Request> headers{{DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {2}},
                                       {DEVCMD_GET_PRESET_HEADER, DEVICE_OBJECT_INDEX, {4}}};
    EXPECT_EQ(device.TakeQueue(), headers);
    EXPECT_TRUE(device.IsBulkReadBusy());
}
