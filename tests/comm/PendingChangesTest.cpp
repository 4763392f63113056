// The model is what the device last reported with the program's own unanswered messages applied on top, in the
// order the device takes them: a report that comes before the answer to a sent value is taken under it, an answer
// retires what it answers, and a change the program cannot apply again is read back from the device, as is a change
// the device reported while one of the program's was written and unanswered.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/IDeviceHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSetCommand = 1;
constexpr std::int32_t kOpaqueCommand = DEVCMD_SET_BLOCK;
// A device-level message whose step, applied again, fails.
constexpr std::int32_t kFailingCommand = 3;

// The model's door for what a device holds: a value already held changes nothing, any other is taken unsent.
class CValueHost : public IDeviceHost {
public:
    CDevice* device = nullptr;

    bool PostMessageToMainWnd(UINT, WPARAM, LPARAM) override { return false; }
    bool PostMessageToMainWnd(UINT, WPARAM, std::unique_ptr<CMessagePayload>) override { return false; }
    void ApplyDeviceReport(std::int32_t, std::vector<CParamValue>, bool) override {}
    bool TakeDeviceValue(const CParamValue& value) override
    {
        return device->GetValue(value.GetAddress()) == value ||
               device->SetValue(value, false, false) == SetResult::Taken;
    }
    void ShowDeviceWarning(const std::string&) override {}
    void WriteLogLine(const std::string&) override {}
};

struct ValueHostMember {
    CValueHost host;
};

// A device of two parameters per channel (object type 0, ids 0 and 1) whose sets go out as one frame per channel
// carrying both values, as a block does; a frame the device sends for a channel reports both.
class CValueDevice : private ValueHostMember, public CDevice {
public:
    CValueDevice() : CDevice(&host, 1, 3, "Values", CMACAddress())
    {
        host.device = this;
        m_online = true;
    }

    std::map<std::pair<int, int>, std::int32_t> values; // (channel, id) -> value
    int readsAgain = 0;

    static CParamValue Value(int channel, int id, std::int32_t value)
    {
        return CParamValue(CParamAddress(3, channel, 0, id, 0, 0), value, PVT_INTEGER);
    }
    // A user's value as the model routes it: sent, and the messages it queued recorded with it.
    void Send(int channel, int id, std::int32_t value)
    {
        const CParamValue v = Value(channel, id, value);
        const QueueingScope sent(*this, SentValue{&v});
        SetValue(v, true, false);
    }
    void QueueOpaque()
    {
        std::lock_guard lock(GetMutex());
        auto block = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kOpaqueCommand, 7, true);
        block->SetKeepUnmerged(true);
        QueueMessage(std::move(block));
    }
    void QueueFailing()
    {
        std::lock_guard lock(GetMutex());
        QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kFailingCommand, 0, true));
    }
    // The device reports a channel by itself, or answers the message `answers` names with it; a report by itself
    // may come while the message `crossed` names was written and unanswered, or repeat the answer to the message
    // `repeats` names, written more than once.
    void Report(int channel, std::int32_t first, std::int32_t second, std::uint64_t answers = 0,
                std::uint64_t crossed = 0, std::uint64_t repeats = 0)
    {
        const std::int32_t payload[2] = {first, second};
        CDeviceMessage frame(channel, 0, kSetCommand, 8, payload);
        frame.SetAnswers(answers);
        frame.SetCrossed(crossed);
        frame.SetRepeats(repeats);
        TakeFrame(frame);
    }
    void Acknowledge(std::uint64_t serial, std::int32_t command = kSetCommand, std::int32_t index = 0)
    {
        CDeviceMessage frame(index, 0, command, 0, nullptr);
        frame.SetAnswers(serial);
        TakeFrame(frame);
    }
    std::vector<std::uint64_t> QueuedSerials()
    {
        std::lock_guard lock(GetMutex());
        std::vector<std::uint64_t> serials;
        for (const auto& m : GetQueue())
            serials.push_back(m->GetSerial());
        return serials;
    }
    std::int32_t At(int channel, int id) { return values[{channel, id}]; }
    // The current preset's mark, and a channel whose block refuses what the device's door brings it (as a filter a
    // recall has moved refuses a frame that named it by its old place).
    bool marked = false;
    int refusing = -1;
    // Two channels the device links, none by default: its link carries a set's value alone to the other, and every
    // value a change made at its panel altered, which it reports in a frame of its own.
    std::pair<int, int> linked{-1, -1};
    int LinkedTo(int channel) const
    {
        return channel == linked.first ? linked.second : channel == linked.second ? linked.first : -1;
    }

    // CDevice
    CParamValue GetValue(const CParamAddress& address) override
    {
        return Value(address.GetChannel(), address.GetParamId(), At(address.GetChannel(), address.GetParamId()));
    }
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        const CParamAddress& a = value.GetAddress();
        if (!sendToDevice && a.GetChannel() == refusing)
            return SetResult::Refused;
        values[{a.GetChannel(), a.GetParamId()}] = value.GetInt();
        if (sendToDevice && LinkedTo(a.GetChannel()) >= 0)
            values[{LinkedTo(a.GetChannel()), a.GetParamId()}] = value.GetInt();
        if (sendToDevice) {
            const std::int32_t payload[2] = {At(a.GetChannel(), 0), At(a.GetChannel(), 1)};
            auto message = std::make_unique<CDeviceMessage>(a.GetChannel(), 0, kSetCommand, 8, payload);
            message->SetKeepUnmerged(keepUnmerged);
            std::lock_guard lock(GetMutex());
            QueueMessage(std::move(message));
        }
        return SetResult::Taken;
    }
    bool OnObjectMessage(CDeviceMessage* message) override
    {
        if (message->GetLength() >= 8) {
            const auto* words = reinterpret_cast<const std::int32_t*>(message->GetPayload());
            const int channel = message->GetIndex();
            for (int id = 0; id < 2; ++id) {
                if (!IsAnswerToOwnRequest() && LinkedTo(channel) >= 0 && At(channel, id) != words[id])
                    values[{LinkedTo(channel), id}] = words[id];
                values[{channel, id}] = words[id];
                // As the model's door notes every value a frame tells, moved or not.
                NoteReportedValue(Value(channel, id, words[id]).GetAddress());
            }
        }
        return true;
    }
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override { QueueAppended(std::move(message)); }
    void SetPresetModified(bool modified) override { marked = modified; }
    bool IsPresetMarkedModified() override { return marked; }

protected:
    std::vector<PendingAction> PendingActionsOf(const CDeviceMessage& message, bool& opaque) override
    {
        opaque = message.GetCommand() == kOpaqueCommand;
        if (message.GetCommand() == kFailingCommand)
            return {[] { throw std::runtime_error("the step failed"); }};
        return {};
    }
    void ReadCurrentSettingsAgain() override { ++readsAgain; }
    std::vector<int> LinkedChannelsOf(const CParamValue& value) override
    {
        const int other = LinkedTo(value.GetAddress().GetChannel());
        return other >= 0 ? std::vector<int>{other} : std::vector<int>{};
    }
};

} // namespace

TEST(PendingChangesTest, AReportBeforeTheAnswerIsTakenUnderTheValueSentAndAfterItAsItIs)
{
    CValueDevice device;
    device.Send(0, 0, -500);
    const std::uint64_t sent = device.QueuedSerials().at(0);
    // The device reports both values of the channel before it takes the message: the other value is the device's,
    // the sent one stays.
    device.Report(0, -800, 42);
    EXPECT_EQ(device.At(0, 0), -500);
    EXPECT_EQ(device.At(0, 1), 42);
    // Its answer retires it: later reports are the device's, back to where it was included.
    device.Acknowledge(sent);
    device.Report(0, -800, 42);
    EXPECT_EQ(device.At(0, 0), -800);
    device.Report(0, -500, 42);
    EXPECT_EQ(device.At(0, 0), -500);
    EXPECT_FALSE(device.HasPendingChanges());
}

TEST(PendingChangesTest, AFurtherAnswerToASetIsTheDeviceTakingTheSetAgainNotAChangeMadeAtItsPanel)
{
    // The set of channel 0's second value goes out with its first value as the model held it, is answered, and its
    // write again is taken after the device did something by itself, which the model took. Taking the frame again,
    // the device writes channel 0's whole frame, and its link carries the set's value where that alters it there.
    const struct {
        const char* what;
        bool linkedFirst;         // channels 0 and 1 linked at the device when the set is made
        bool recall;              // the device changed both channels' values (a recall), else linked them
        std::int32_t secondOnOne; // channel 1's second value after the further answer
    } cases[] = {
        {"a recall changed both channels, the set's channel too", true, true, 1},
        {"the device linked the channels at its panel, holding the set's value already", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValueDevice device;
        if (c.linkedFirst)
            device.linked = {0, 1};
        device.Send(0, 1, 1);
        EXPECT_EQ(device.At(1, 1), c.linkedFirst ? 1 : 0) << "the device's link carries the set";
        const std::uint64_t set = device.QueuedSerials().at(0);
        device.Report(0, 0, 1, set);
        if (c.recall) {
            device.values[{0, 0}] = -700;
            device.values[{0, 1}] = 0;
            device.values[{1, 0}] = -800;
            device.values[{1, 1}] = 0;
        } else {
            device.values[{1, 0}] = -800;
            device.linked = {0, 1};
        }
        device.Report(0, 0, 1, 0, 0, set);
        EXPECT_EQ(device.At(0, 0), 0);
        EXPECT_EQ(device.At(0, 1), 1);
        EXPECT_EQ(device.At(1, 0), -800) << "taken as a change made at the device's panel";
        EXPECT_EQ(device.At(1, 1), c.secondOnOne);
        EXPECT_EQ(device.QueuedSerials(), std::vector<std::uint64_t>{set}) << "what the device did again was queued";
    }
}

TEST(PendingChangesTest, AFurtherAnswerTellingAnotherValueThanItsSetLeavesWhatItTells)
{
    // The set of -2000 is written twice. The device's report of -3000 made at its panel comes first and is taken
    // for the set's answer; the user sets -3000 again, and the set's own two answers of -2000 come, the first taken
    // for the newer set's. The newer set's answer of -3000 comes last, taken for the older set's further answer: the
    // device holds what it tells.
    CValueDevice device;
    device.Send(0, 0, -2000);
    const std::uint64_t first = device.QueuedSerials().at(0);
    device.Report(0, -3000, 0, first);
    device.Send(0, 0, -3000);
    const std::uint64_t second = device.QueuedSerials().at(0);
    device.Report(0, -2000, 0, second);
    device.Report(0, -2000, 0);
    device.Report(0, -3000, 0, 0, 0, first);
    EXPECT_EQ(device.At(0, 0), -3000);
}

namespace {

// A device whose user's first value starts the second from a value of its own, as a band's new type starts the band
// from the type's own Q; the frame carries both as the model holds them, the value the user set named as such.
class CStartingDevice : public CValueDevice {
public:
    static constexpr std::int32_t kStarted = 70;

    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        const CParamAddress& a = value.GetAddress();
        if (sendToDevice && a.GetParamId() == 0)
            values[{a.GetChannel(), 1}] = kStarted;
        return CValueDevice::SetValue(value, sendToDevice, keepUnmerged);
    }

protected:
    std::vector<SentField> SentAlongWith(const CParamValue& value) override
    {
        const CParamAddress& a = value.GetAddress();
        std::vector<SentField> fields;
        for (int id = 0; id < 2; ++id)
            fields.push_back({.value = Value(a.GetChannel(), id, At(a.GetChannel(), id)),
                              .linked = true,
                              .altered = id == a.GetParamId()});
        return fields;
    }
};

} // namespace

TEST(PendingChangesTest, AFieldTheUserValueStartedIsCarriedByALinkTheDeviceMadeWhileTheSetWaited)
{
    // The device holds 300 as channel 0's and 1's second value. The set of channel 0's first value starts its
    // second at 70; while it waits, the device links channels 0 and 1 at its panel. Taking the frame, it alters
    // both values of channel 0, and its link carries both to channel 1.
    CStartingDevice device;
    device.values[{0, 1}] = 300;
    device.values[{1, 1}] = 300;
    device.Send(0, 0, 1);
    device.linked = {0, 1};
    device.Report(2, 0, 0);
    EXPECT_EQ(device.At(1, 0), 1);
    EXPECT_EQ(device.At(1, 1), CStartingDevice::kStarted);
}

TEST(PendingChangesTest, AWaitingSetAltersWhatTheDeviceWasLastSeenToHoldOtherwiseForALinkMadeAtItsPanel)
{
    // The user sets channel 0's first value to 5 while the device reports that value by itself, once or more; then
    // the device links channels 0 and 1 at its panel before it takes the set. Its link carries the set's value to
    // channel 1 only where the set alters channel 0 as the device last showed it.
    const struct {
        const char* what;
        std::vector<std::int32_t> reported; // channel 0's first value in each report, in order
        std::int32_t onOne;                 // channel 1's first value once the link is known
    } cases[] = {
        {"no report: the set alters it", {}, 5},
        {"the device holds the set's value already", {5}, 0},
        {"the device holds another value", {-800}, 5},
        {"held as set, then moved at the panel again", {5, -800}, 5},
        {"moved at the panel, then put at the set's value", {-800, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValueDevice device;
        device.Send(0, 0, 5);
        for (std::int32_t first : c.reported)
            device.Report(0, first, 0);
        device.linked = {0, 1};
        device.Report(2, 0, 0);
        EXPECT_EQ(device.At(0, 0), 5) << "the set stays applied";
        EXPECT_EQ(device.At(1, 0), c.onOne);
    }
}

TEST(PendingChangesTest, AMessageReplacedInTheQueueHandsWhatItSetToTheOneThatReplacesIt)
{
    // A drag: sets of one field make one frame, which stands over a report as the newest set left the block.
    CValueDevice device;
    device.Send(1, 0, -100);
    device.Send(1, 0, -150); // the same frame: it replaces the first
    ASSERT_EQ(device.QueuedSerials().size(), 1u);
    device.Report(1, -900, 9);
    EXPECT_EQ(device.At(1, 0), -150);
    // Nothing was queued while the values were applied again.
    EXPECT_EQ(device.QueuedSerials().size(), 1u);
}

TEST(PendingChangesTest, ASetOfAnotherFieldBehindAWaitingSetThatAltersItsOwnIsAFrameOfItsOwn)
{
    // The device takes each frame whole, and a field that moves others moves them from the frame it alters: merged,
    // the second field would reach the device as the first frame's consequence, not as the user's set.
    CValueDevice device;
    device.Send(1, 0, -100);
    device.Send(1, 1, 7);
    ASSERT_EQ(device.QueuedSerials().size(), 2u);
    device.Report(1, -900, 9);
    EXPECT_EQ(device.At(1, 0), -100);
    EXPECT_EQ(device.At(1, 1), 7);
    EXPECT_EQ(device.QueuedSerials().size(), 2u);
}

TEST(PendingChangesTest, AnAnswerRetiresTheMessagesBeforeItAndAppliesTheRestInQueueOrder)
{
    CValueDevice device;
    device.Send(0, 0, -100);
    device.Send(2, 0, -200);
    // A request that is never merged, queued behind them; then channel 0 again, which replaces its first set.
    {
        std::lock_guard lock(device.GetMutex());
        auto request = std::make_unique<CDeviceMessage>(5, 0, kSetCommand, 0, nullptr);
        request->SetKeepUnmerged(true);
        device.QueueMessage(std::move(request));
    }
    device.Send(0, 0, -300);
    const std::vector<std::uint64_t> serials = device.QueuedSerials();
    ASSERT_EQ(serials.size(), 3u);
    // The answer to the request retires the set of channel 2 before it; channel 0's still stands over a report.
    device.Acknowledge(serials[1], kSetCommand, 5);
    device.Report(0, -999, 0);
    device.Report(2, -999, 0);
    EXPECT_EQ(device.At(0, 0), -300);
    EXPECT_EQ(device.At(2, 0), -999);
}

namespace {

// A device at which another thread queues a block set of its own while the user's value is being set, as a session
// or a frame's handler may.
class CCrossedSetDevice : public CValueDevice {
public:
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        const SetResult result = CValueDevice::SetValue(value, sendToDevice, keepUnmerged);
        if (sendToDevice)
            std::thread([this] { QueueOpaque(); }).join();
        return result;
    }
};

} // namespace

TEST(PendingChangesTest, AMessageAnotherThreadQueuesWhileAUserValueIsSetKeepsWhatItDoesItself)
{
    CCrossedSetDevice device;
    device.Send(0, 0, -500);
    const std::vector<std::uint64_t> serials = device.QueuedSerials();
    ASSERT_EQ(serials.size(), 2u);
    device.Report(0, -800, 42);
    device.Acknowledge(serials[0]);
    device.Acknowledge(serials[1], kOpaqueCommand, DEVICE_OBJECT_INDEX);
    EXPECT_EQ(device.readsAgain, 1) << "the other thread's block set cannot be applied again: it is read back";
}

namespace {

// A device whose set of channel 0's first value first makes a change of channel 2's that the model sends as a user's
// value of its own (as a limiter follows its filter), before channel 0's frame is queued.
class CFollowingDevice : public CValueDevice {
public:
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        const CParamAddress& a = value.GetAddress();
        if (sendToDevice && a.GetChannel() == 0 && a.GetParamId() == 0) {
            const CParamValue follower = Value(2, 0, value.GetInt() / 2);
            const QueueingScope sent(*this, SentValue{&follower});
            CValueDevice::SetValue(follower, true, keepUnmerged);
        }
        return CValueDevice::SetValue(value, sendToDevice, keepUnmerged);
    }
};

} // namespace

TEST(PendingChangesTest, AUserValueSetWhileAnotherIsBeingSetRecordsItsOwnMessage)
{
    CFollowingDevice device;
    device.Send(0, 0, -500);
    ASSERT_EQ(device.QueuedSerials().size(), 2u);
    device.Report(2, -900, 0);
    device.Report(0, -900, 0);
    EXPECT_EQ(device.At(2, 0), -250);
    EXPECT_EQ(device.At(0, 0), -500);
}

TEST(PendingChangesTest, AChangeThatCannotBeAppliedAgainIsReadBackOnceAnsweredWhenTheDeviceReportedMeanwhile)
{
    const struct {
        const char* what;
        bool reportBetween;
        int readsAgain;
    } cases[] = {
        {"only its own answer came", false, 0},
        {"the device reported before the answer", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValueDevice device;
        device.QueueOpaque();
        device.QueueOpaque();
        const std::vector<std::uint64_t> serials = device.QueuedSerials();
        ASSERT_EQ(serials.size(), 2u);
        if (c.reportBetween)
            device.Report(0, 1, 2);
        device.Acknowledge(serials[0], kOpaqueCommand, DEVICE_OBJECT_INDEX);
        EXPECT_EQ(device.readsAgain, 0) << "read only once nothing of the kind waits";
        device.Acknowledge(serials[1], kOpaqueCommand, DEVICE_OBJECT_INDEX);
        EXPECT_EQ(device.readsAgain, c.readsAgain);
    }
}

TEST(PendingChangesTest, AWaitingSetMarksThePresetAgainOverAReportOnlyWhereItsBlockTakesIt)
{
    const struct {
        const char* what;
        bool refused;
        bool marked;
    } cases[] = {
        {"the block takes the set", false, true},
        {"the block refuses the set whole", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValueDevice device;
        device.Send(0, 0, -500);
        // The device reports the channel unmarked (it recalled a slot by itself) before it takes the set.
        device.marked = false;
        if (c.refused)
            device.refusing = 0;
        device.Report(0, -800, 42);
        EXPECT_EQ(device.marked, c.marked);
        EXPECT_EQ(device.At(0, 0), c.refused ? -800 : -500);
    }
}

TEST(PendingChangesTest, AReportWhileAChangeWasWrittenAndUnansweredReadsTheDeviceBack)
{
    // Whether the device took the change before what it reports or will take it after, only the device can tell.
    const struct {
        const char* what;
        int crossed; // the queued message the report came while it was written: 1, 2, or none (0)
        int readsAgain;
    } cases[] = {
        {"the value sent was written", 1, 1},
        {"a message that changes nothing the model holds was written", 2, 0},
        {"nothing was written", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CValueDevice device;
        device.Send(0, 0, -500);
        {
            std::lock_guard lock(device.GetMutex());
            auto request = std::make_unique<CDeviceMessage>(5, 0, kSetCommand, 0, nullptr);
            request->SetKeepUnmerged(true);
            device.QueueMessage(std::move(request));
        }
        const std::vector<std::uint64_t> serials = device.QueuedSerials();
        ASSERT_EQ(serials.size(), 2u);
        device.Report(0, -800, 42, 0, c.crossed > 0 ? serials[std::size_t(c.crossed - 1)] : 0);
        EXPECT_EQ(device.At(0, 0), -500) << "the value sent is applied over the report until the device tells";
        EXPECT_EQ(device.readsAgain, c.readsAgain);
    }
}

TEST(PendingChangesTest, AMessageGivenUpWithoutAnswerIsRetiredAndTheDeviceReadAgain)
{
    CValueDevice device;
    device.Send(0, 0, -500);
    const std::uint64_t sent = device.QueuedSerials().at(0);
    auto note = CDeviceMessage::GivenUpNote(sent);
    device.TakeFrame(*note);
    EXPECT_EQ(device.readsAgain, 1);
    device.Report(0, -800, 0);
    EXPECT_EQ(device.At(0, 0), -800) << "no longer applied over the device's reports";
}

TEST(PendingChangesTest, ALostSessionForgetsWhatItsMessagesWouldHaveDone)
{
    CValueDevice device;
    device.Send(0, 0, -500);
    {
        std::lock_guard lock(device.GetMutex());
        device.ClearQueue();
    }
    device.Report(0, -800, 0);
    EXPECT_EQ(device.At(0, 0), -800);
}

TEST(PendingChangesTest, AStepThatFailsWhileAppliedAgainLeavesLaterMessagesToBeSent)
{
    CValueDevice device;
    device.QueueFailing();
    EXPECT_THROW(device.Report(0, -800, 42), std::runtime_error);
    device.Send(1, 0, -100);
    EXPECT_EQ(device.QueuedSerials().size(), 2u) << "what was queued after the failed step was dropped";
}

namespace {

// A device whose sets are never merged and go where the test says in the queue, as a set overtaking a bulk read's
// requests does.
class COvertakingDevice : public CValueDevice {
public:
    void SendAt(std::size_t position, int channel, std::int32_t value)
    {
        m_insertAt = position;
        const CParamValue v = Value(channel, 0, value);
        const QueueingScope sent(*this, SentValue{&v});
        SetValue(v, true, true);
        m_insertAt.reset();
    }
    void QueueReads(int count)
    {
        std::lock_guard lock(GetMutex());
        for (int n = 0; n < count; ++n) {
            auto read = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA, n, true);
            read->SetKeepUnmerged(true);
            QueueAppended(std::move(read));
        }
    }

    // CDevice
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override
    {
        if (m_insertAt)
            InsertMessage(*m_insertAt, std::move(message));
        else
            CValueDevice::QueueMessage(std::move(message));
    }

private:
    std::optional<std::size_t> m_insertAt;
};

} // namespace

TEST(PendingChangesTest, ASetQueuedAmongReadsIsAppliedAgainBetweenTheSetsAheadOfItAndBehindIt)
{
    // A read, a set, reads, the overtaking set, reads, a set, a read: one of the sets around it sets what it sets.
    const struct {
        const char* what;
        int readsAhead; // between the set ahead of it and the overtaking set
        int readsBehind;
        int aheadChannel;
        int behindChannel;
        std::int32_t expected;
    } cases[] = {
        {"nearer the set ahead of it, which it follows", 1, 3, 0, 1, -200},
        {"nearer the set behind it, which follows it", 3, 1, 1, 0, -300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COvertakingDevice device;
        device.QueueReads(1);
        device.SendAt(1, c.aheadChannel, -100);
        device.QueueReads(c.readsAhead + c.readsBehind);
        device.SendAt(device.QueuedSerials().size(), c.behindChannel, -300);
        device.QueueReads(1);
        device.SendAt(std::size_t(2 + c.readsAhead), 0, -200);
        ASSERT_EQ(device.QueuedSerials().size(), std::size_t(c.readsAhead + c.readsBehind + 5));
        device.Report(0, -999, 0);
        EXPECT_EQ(device.At(0, 0), c.expected);
    }
}
