// The device-level commands of an R7B device (channel -1) as the panel sends them through the core: what each
// changes in the device's records and the message it queues, the PIN lock with its dialogs, and the IP settings.

#include "R7BDeviceFixture.h"

#include "core/CLink.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/endian/conversion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reduces queued frames to their command codes in queue order, so a case can compare the sequence
// of messages without looking at payloads.
std::vector<std::int32_t> Commands(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::int32_t> out;
    for (const QueuedDeviceFrame& f : frames)
        out.push_back(f.command);
    return out;
}

// Reads the little-endian signed 32-bit word that starts at byte offset `at` of the payload; for
// example, `Word(q[0], 4)` reads bytes 4 to 7, the second word.
std::int32_t Word(const QueuedDeviceFrame& frame, std::size_t at)
{
    return boost::endian::load_little_s32(frame.payload.data() + at);
}

// Builds an index-typed value at device level (channel -1) under the fixture's default key, with
// the parameter id, value, sub-index, extra and object type in that order; the case loop later
// swaps in the key of the device the case targets.
CParamValue Command(int id, int v, int sub = 0, int extra = 0, int type = 0)
{
    return CParamValue(CParamAddress(R7BSystem::kKey, -1, type, id, sub, extra), v, PVT_INDEX);
}

// The text counterpart of `Command`: the same device-level address with extra fixed at 0, carrying
// a string value instead of an index.
CParamValue Text(int id, const std::string& text, int sub = 0, int type = 0)
{
    return CParamValue(CParamAddress(R7BSystem::kKey, -1, type, id, sub, 0), text);
}

} // namespace

// Each row sends one device-level value through the core to a fresh system, then compares the
// command codes queued against the row's list and runs its check on the device records and the
// queued frames.
TEST(R7BDeviceCommandTest, CommandsChangeTheirRecordAndQueueTheirMessage)
{
    // `model` picks which device receives the value, `arrange` seeds its records before the queue
    // is drained, and `check` runs only after the queue has been taken.
    struct Case {
        const char* what;
        std::int32_t model;
        std::function<void(R7BDeviceTest&)> arrange;
        CParamValue value;
        std::vector<std::int32_t> commands;
        std::function<void(R7BDeviceTest&, const std::vector<QueuedDeviceFrame>&)> check;
    };
    // 50 bytes fits the device-name limit, so the whole name must survive.
    const std::string name50(50, 'n');
    // 48 ASCII bytes and a two-byte character across the 49-byte limit.
    const std::string split = std::string(48, 'a') + "\xC3\xA9" + "z";
    // Numeric command codes such as 142, 144 and 152 are compared as the literal values the device
    // layer queues.
    const Case cases[] = {
        {"a device name of 50 bytes is kept whole",
         501,
         nullptr,
         Text(10, name50),
         {DEVCMD_SET_NAME},
         [&](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->GetName(), name50); }},
        {"a name never ends inside a character",
         501,
         nullptr,
         Text(10, split),
         {DEVCMD_SET_NAME},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->GetName(), std::string(48, 'a')); }},
        {"a channel name keeps 11 bytes, then the routing pair",
         501,
         nullptr,
         Text(21, "Loudspeaker 15", 0, 12),
         {DEVCMD_SET_ROUTING, DEVCMD_SET_LINKS},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->GetChannelName(12), "Loudspeaker"); }},
        {"a GPIO recall function keeps the contact's preset number",
         501,
         [](R7BDeviceTest& t) {
             // A GPIO byte holds the function in its low three bits and the preset number above
             // them, as the case further down shows with `(9 << 3) + 3`; 0x29 is `(5 << 3) + 1`,
             // so contact 1 has function 1 and preset 5.
             t.device->m_info.gpio = {0, 0x29, 0, 0};
         },
         Command(36, 3, 1),
         {142},
         [](R7BDeviceTest& t, const auto& q) {
             // Setting function 3 on contact 1 keeps preset 5: `(5 << 3) + 3` = 0x2B.
             EXPECT_EQ(t.device->m_info.gpio[1], 0x2B);
             // The message carries all four GPIO bytes as they now stand, not only the changed
             // one.
             EXPECT_EQ(q[0].payload, (std::vector<std::uint8_t>{0, 0x2B, 0, 0}));
         }},
        {"disabling a contact drops its preset number",
         501,
         [](R7BDeviceTest& t) {
             // Starting from 0x2B, function 0 clears the whole byte, preset number included.
             t.device->m_info.gpio = {0, 0x2B, 0, 0};
         },
         Command(36, 0, 1),
         {142},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->m_info.gpio[1], 0); }},
        {"a contact's preset number keeps its function",
         501,
         [](R7BDeviceTest& t) {
             // Contact 0 has function 3 and no preset; setting preset 9 gives `(9 << 3) + 3` = 75,
             // so the function bits survive.
             t.device->m_info.gpio = {3, 0, 0, 0};
         },
         Command(42, 9, 0),
         {142},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->m_info.gpio[0], (9 << 3) + 3); }},
        {"failover sends 0 or 1",
         501,
         nullptr,
         Command(38, 5),
         {144},
         [](R7BDeviceTest& t, const auto& q) {
             // A value of 5 is both recorded and sent as 1.
             EXPECT_EQ(t.device->m_info.networkFailover, 1);
             EXPECT_EQ(Word(q[0], 0), 1);
         }},
        {"a network output's source channel keeps its kind",
         501,
         nullptr,
         Command(40, 0x0105, 2),
         {152},
         [](R7BDeviceTest& t, const auto& q) {
             // Entries hold a kind from bit 16 upward and a channel below it; output 2 defaults to
             // 0x10002 (see the 508 case), so kind 1 stays and the channel becomes 0x0105. The
             // next case shows the reverse: kind 4 on 0x10305 gives 0x40005, keeping only the
             // channel's low byte 0x05.
             EXPECT_EQ(t.device->m_info.networkRouting[2], 0x10105);
             // The whole table is sent as 8 words of 4 bytes, so entry 2 sits at byte offset 8.
             ASSERT_EQ(q[0].payload.size(), 32u);
             EXPECT_EQ(Word(q[0], 8), 0x10105);
         }},
        {"a source kind keeps only the channel's low byte",
         501,
         [](R7BDeviceTest& t) { t.device->m_info.networkRouting[3] = 0x10305; },
         Command(41, 1, 4, 3),
         {152},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->m_info.networkRouting[3], 0x40005); }},
        {"model 508 has no network routing to edit",
         508,
         nullptr,
         Command(40, 3, 2),
         {},
         [](R7BDeviceTest& t, auto&) { EXPECT_EQ(t.device->m_info.networkRouting[2], 0x10002); }},
        {"a rename names the renamed slot",
         501,
         [](R7BDeviceTest& t) { t.device->m_selectedPreset = 4; },
         Text(17, std::string(70, 'p'), 9),
         {DEVCMD_RENAME_PRESET},
         [](R7BDeviceTest& t, const auto& q) {
             // The name goes to slot 9, the sub-index, not to the selected slot 4, and 70 bytes
             // are cut to 63.
             EXPECT_EQ(t.device->m_presetHeaders[9].GetName(), std::string(63, 'p'));
             // 72 bytes is the slot word, the word 64, then 64 bytes for the name.
             ASSERT_EQ(q[0].payload.size(), 72u);
             EXPECT_EQ(Word(q[0], 0), 9);
             EXPECT_EQ(Word(q[0], 4), 64);
         }},
        {"a slot beyond the list is not renamed", 501, nullptr, Text(17, "x", 100), {}, nullptr},
        {"a recall flag is sent with the slot's word",
         501,
         [](R7BDeviceTest& t) { t.device->SetPresetStored(6, true); },
         Command(19, 0, 6, 3),
         {134},
         [](R7BDeviceTest& t, const auto& q) {
             // The payload is the slot number, then that slot's flag word as the header now holds
             // it; value 0 leaves outputs out of the recall.
             EXPECT_EQ(Word(q[0], 0), 6);
             EXPECT_EQ(Word(q[0], 4), t.device->m_presetHeaders[6].GetRecallFlags());
             EXPECT_FALSE(t.device->m_presetHeaders[6].RecallsOutputs());
         }},
        {"a panel recall sends the 0-based slot and makes it current",
         501,
         [](R7BDeviceTest& t) {
             // Slot 0 must be stored, otherwise the recall is refused as in the last case; the EQ
             // bypass is set so the recall can be seen clearing it.
             t.device->SetPresetStored(0, true);
             t.device->m_selectedPreset = 0;
             t.device->m_eqBypassAll[3] = 1;
         },
         Command(14, 1),
         {DEVCMD_RECALL_PRESET},
         [](R7BDeviceTest& t, const auto& q) {
             // The panel's value 1 becomes slot 0 in the message, while `currentPreset` records
             // the 1-based number.
             EXPECT_EQ(Word(q[0], 0), 0);
             EXPECT_EQ(t.device->m_info.currentPreset, 1);
             EXPECT_EQ(t.device->m_eqBypassAll[3], 0);
             EXPECT_EQ(t.device->m_settings.gains[8].flags & 1, 1) << "muted on recall";
         }},
        {"recalling an empty slot does nothing", 501, nullptr, Command(14, 1), {}, nullptr},
    };
    // A fresh system per row keeps one row's records and queue from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        // Another model is a second device of the system, addressed by its own key.
        if (c.model != R7BDeviceTest::kModel)
            s.device = s.AddDevice(c.model, 9);
        // Anything the arrangement queues is drained next, so the later queue holds only what the
        // sent value caused.
        if (c.arrange)
            c.arrange(s);
        s.TakeQueue();
        // The address is rebuilt with the target device's key, since `Command` and `Text` always
        // use the default key and the 508 case adds a second device.
        const CParamAddress& a = c.value.GetAddress();
        s.Set(c.value.WithAddress(CParamAddress(s.device->GetKey(), a.GetChannel(), a.GetObjectType(), a.GetParamId(),
                                                a.GetSubIndex(), a.GetExtra())));
        const auto queue = s.TakeQueue();
        EXPECT_EQ(Commands(queue), c.commands);
        // The check indexes `q[0]`, so it only runs when at least as many frames arrived as
        // expected; a short queue is already reported by the comparison above.
        if (c.check && queue.size() >= c.commands.size())
            c.check(s, queue);
    }
}

// Locking asks for the PIN and its confirmation; a second lock command asks for the PIN again and
// unlocks when it matches.
TEST_F(R7BDeviceTest, LockingAsksThePinTwiceAndUnlockingKeepsTheOptions)
{
    {
        // The script answers the dialogs in the order they are scripted and checks them while it
        // is in scope.
        ScopedModalScript modals;
        AnswerPinToLock(modals, "4321", true);
        AnswerPin(modals, "4321");
        Set(Command(32, 1));
    }
    auto queue = TakeQueue();
    // Locking queues the lock word, then a 133 message.
    ASSERT_EQ(Commands(queue), (std::vector<std::int32_t>{DEVCMD_SET_LOCK, 133}));
    // The PIN sits in the low bits and 0x20000 is the restricted-access option the first answer
    // chose: 4321 | 0x20000 = 135393.
    EXPECT_EQ(Word(queue[0], 0), 4321 | 0x20000);
    EXPECT_EQ(device->m_info.lockWord, 4321 | 0x20000);
    EXPECT_TRUE(device->IsLocked());

    {
        // A wrong PIN changes nothing.
        ScopedModalScript modals;
        // One PIN dialog, then the error box, so exactly two dialogs are asked.
        AnswerPin(modals, "1111");
        modals->ExpectMessageBox(IDOK);
        Set(Command(32, 1));
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "Wrong PIN number");
    }
    // A refused PIN queues nothing.
    EXPECT_TRUE(TakeQueue().empty());

    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        Set(Command(32, 1));
    }
    queue = TakeQueue();
    ASSERT_EQ(Commands(queue), (std::vector<std::int32_t>{DEVCMD_SET_LOCK}));
    // Unlocking clears the PIN but keeps the 0x20000 option bit.
    EXPECT_EQ(Word(queue[0], 0), 0x20000);
    EXPECT_FALSE(device->IsLocked());
}

TEST_F(R7BDeviceTest, LockingIsRefusedInALinkGroupAndWithoutAMatchingConfirmation)
{
    {
        ScopedModalScript modals;
        // The confirmation differs from the first entry, so a third dialog reports the mismatch.
        AnswerPin(modals, "1234");
        AnswerPin(modals, "1243");
        modals->ExpectMessageBox(IDOK);
        Set(Command(32, 1));
        ASSERT_EQ(modals->Asked().size(), 3u);
        EXPECT_EQ(modals->Asked()[2].text, "Confirmation PIN does not match");
    }
    EXPECT_FALSE(device->IsLocked());

    // Any link holding a member with this device's key puts the device in a link group.
    CLink* link = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember(CParamAddress(kKey, 0, 0, 0, 0, 0));
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        // The core shows its own box after the refusal, so two boxes are expected and the refusal
        // is the first of them.
        modals->ExpectMessageBox(IDOK); // the core's note that linked devices do not follow
        Set(Command(32, 1));
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[0].text, "Cannot lock devices in link groups");
    }
    EXPECT_FALSE(device->IsLocked());
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7BDeviceTest, AStaticAddressInUseIsRefusedAndDhcpSendsZeros)
{
    CR7BDevice* other = AddDevice(kModel, 9);
    other->SetAddresses("10.1.2.3", "10.1.2.1");
    Set(Command(45, 1));
    Set(Command(46, 0)); // static
    // 0x0A010203 read byte by byte from the top is 10.1.2.3.
    Set(Command(47, std::int32_t(0x0A010203)));
    Set(Command(48, 24));
    // The single field edits may queue messages; they are dropped so only the apply step (49) is
    // judged.
    TakeQueue();
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Set(Command(49, 1));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
    }
    EXPECT_TRUE(TakeQueue().empty());
    // A refused apply leaves the recorded IP mode unchanged.
    EXPECT_EQ(device->m_info.ipMode, 0);

    Set(Command(47, std::int32_t(0x0A010204)));
    Set(Command(49, 1));
    auto queue = TakeQueue();
    ASSERT_EQ(Commands(queue), (std::vector<std::int32_t>{DEVCMD_SET_IP_CONFIG}));
    EXPECT_EQ(queue[0].payload, (std::vector<std::uint8_t>{1, 10, 1, 2, 4, 24}));

    Set(Command(46, 1)); // DHCP
    Set(Command(49, 1));
    queue = TakeQueue();
    ASSERT_EQ(queue.size(), 1u);
    // With DHCP, the same six-byte message carries only zeros.
    EXPECT_EQ(queue[0].payload, (std::vector<std::uint8_t>(6, 0)));
}

TEST_F(R7BDeviceTest, ThePanelOfALockedDeviceOpensWithItsPinOrRestrictedAccessAndNotWhileLockedOut)
{
    // With the restricted-access bit set, the panel opens without asking for the PIN.
    device->m_info.lockWord = 0x20000 | 99;
    EXPECT_TRUE(device->CheckPanelAccess()); // any modal would fail the test

    // Without that bit, the PIN 99 must be entered and the lock stays in place.
    device->m_info.lockWord = 99;
    {
        ScopedModalScript modals;
        AnswerPin(modals, "99");
        EXPECT_TRUE(device->CheckPanelAccess());
    }
    EXPECT_TRUE(device->IsLocked()) << "opening the panel leaves the device locked";

    // Each of three wrong entries is refused with a PIN dialog and an error box.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ScopedModalScript modals;
        AnswerPin(modals, "11");
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->CheckPanelAccess());
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "Wrong PIN number");
    }
    // After three wrong entries, the next attempt shows only the timeout box, with no PIN dialog.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    EXPECT_FALSE(device->CheckPanelAccess());
    ASSERT_EQ(modals->Asked().size(), 1u) << "no PIN dialog while locked out";
    EXPECT_EQ(modals->Asked()[0].text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
}
