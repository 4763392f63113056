// The PIN lock command of a Q5M device and the recall it makes, against the emulated Q5M: locking and unlocking
// through the PIN dialogs, the wrong-PIN lock-out shared by unlocking and opening the panel, and a recall that is
// applied once although the device confirms it.

#include "core/IUserInterface.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

// Parameter ids that Command writes at device level: the lock command, the recall command and the
// preset list, whose value picks a slot.
constexpr int kLockCommand = 31;
constexpr int kRecallCommand = 13;
constexpr int kPresetList = 17;

// Made before the model (a base before the fixture), which reads the wrong-PIN list's path when it starts.
class Q5MLockTest : private ProgramUiHome, public Q5MOnlineTest {
protected:
    // Adds a model-201 device, connects it to the emulator, and waits until the emulator has been
    // asked for preset data 12 times and the exchange is idle. A timeout records a failure, but
    // the device is still returned.
    CQ5MDevice* GoOnline()
    {
        CQ5MDevice* device = Connectable(201);
        m_online.Connect(*m_core, 0);
        EXPECT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
        return device;
    }
    bool Settle() { return m_online.Settle(); }
    // Writes the value to device-level address (channel -1) with sendToDevice set, so the change
    // goes through the core as a user edit does. The dirty rectangles are collected and dropped.
    void Command(int id, std::int32_t value = 1, int sub = 0)
    {
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(CParamAddress(m_device->GetKey(), -1, 0, id, sub, 0), value, PVT_INTEGER),
                              CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
    // min clamps a start past the end to an empty result. Polls are erased as well, so only the
    // commands a step caused remain.
    std::vector<std::int32_t> CommandsSince(std::size_t from) const
    {
        const auto all = ReadCommands();
        std::vector<std::int32_t> since(all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end());
        std::erase(since, DEVCMD_POLL);
        return since;
    }
    // Reads a 32-bit value at a byte offset of the emulator's info record. The tests compare
    // offset 72 with the lock word sent and offset 76 with the permissions sent.
    std::int32_t EmuWord(std::size_t offset) const { return EmuGetInt32(m_emu.InfoRecord().data() + offset); }
};

// Locking asks twice (the PIN, then its confirmation) and sends DEVCMD_SET_LOCK followed by
// command 133. Unlocking asks once and sends DEVCMD_SET_LOCK alone.
TEST_F(Q5MLockTest, LockingSendsLockAndPermissionsAndUnlockingOnlyTheLockWord)
{
    CQ5MDevice* device = GoOnline();
    // Preset so that ticking restricted access has permissions to send; unticked, 0 is sent
    // instead.
    device->GetInfo().permissionWord = 0x0C00;
    // Marks where the command list stands, so each step compares only the commands it caused.
    std::size_t before = ReadCommands().size();
    {
        ScopedModalScript modals;
        // Answers are scripted in the order the dialogs open: the lock PIN with restricted access
        // ticked, then the confirmation.
        AnswerPinToLock(modals, "4321", true);
        AnswerPin(modals, "4321");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CommandsSince(before), (std::vector<std::int32_t>{DEVCMD_SET_LOCK, 133}));
    // The PIN sits in the low bits; 0x20000 is the bit the restricted-access option adds, as the
    // table in the questions test shows.
    EXPECT_EQ(EmuWord(72), 4321 | 0x20000);
    EXPECT_EQ(EmuWord(76), 0x0C00);
    EXPECT_TRUE(device->IsLocked()) << "the device's confirmation keeps the lock";
    // Take drains the window's messages, so a second toolbar refresh would show as a count of 2.
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_TOOLBAR), 1);

    // Unlocking: only one PIN dialog, and the permissions are not sent again.
    before = ReadCommands().size();
    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(CommandsSince(before), (std::vector<std::int32_t>{DEVCMD_SET_LOCK}));
    EXPECT_EQ(EmuWord(72), 0x20000) << "the option bits stay";
    EXPECT_FALSE(device->IsLocked());

    // Without restricted access the permissions sent are 0.
    {
        ScopedModalScript modals;
        AnswerPinToLock(modals, "77", false);
        AnswerPin(modals, "77");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    // Neither option was ticked, so the word is the bare PIN 77.
    EXPECT_EQ(EmuWord(72), 77);
    EXPECT_EQ(EmuWord(76), 0);
}

TEST_F(Q5MLockTest, ThreeWrongPinsLockPinEntryOutForUnlockingAndForThePanel)
{
    // The emulator starts locked with 1234, so the device reports itself locked once it is online.
    m_emu.SetLockWord(1234);
    CQ5MDevice* device = GoOnline();
    ASSERT_TRUE(device->IsLocked());
    // Locked out, the lock command and then the panel ask for no PIN, not even for the right one.
    ExpectThreeWrongPinsLockOut(
        [&](int attempt) {
            // Attempts 1 to 3 go through the lock command; attempt 4 tries the panel, which must
            // refuse without asking.
            if (attempt == 4)
                EXPECT_FALSE(device->CheckPanelAccess());
            else
                Command(kLockCommand);
        },
        2);
    // A fatal failure inside the helper does not stop this test by itself, so it is checked here.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Settle());
    // The lock word is unchanged: no unlock reached the emulator.
    EXPECT_EQ(EmuWord(72), 1234);
    EXPECT_TRUE(device->IsLocked());
}

TEST_F(Q5MLockTest, AMismatchedConfirmationOrACancelLocksNothing)
{
    CQ5MDevice* device = GoOnline();
    {
        ScopedModalScript modals;
        AnswerPinToLock(modals, "1234", false);
        // The confirmation differs from the first PIN by two swapped digits. A message box is the
        // third question asked.
        AnswerPin(modals, "1243");
        modals->ExpectMessageBox(IDOK);
        Command(kLockCommand);
        ASSERT_EQ(modals->Asked().size(), 3u);
        EXPECT_EQ(modals->Asked()[2].text, "Confirmation PIN does not match");
    }
    {
        ScopedModalScript modals;
        AnswerPinToLock(modals, "1234", false);
        modals->ExpectDialog({}, IDCANCEL);
        Command(kLockCommand);
    }
    EXPECT_FALSE(device->IsLocked());
    // Neither a mismatch nor a cancel at the confirmation queues any message.
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(Q5MLockTest, ARecallIsAppliedOnceSoAChangeMadeBeforeTheDeviceConfirmsStays)
{
    CQ5MDevice* device = GoOnline();
    ASSERT_TRUE(device->IsPresetValid(1));
    const std::int32_t stored = device->GetPresetSettings(1)->gains[2].gain;
    ASSERT_NE(stored, -777);
    // Value 1 picks slot 1 in the preset list, and the recall takes that slot, as GetCurrentPreset
    // shows afterwards.
    Command(kPresetList, 1, 30);
    Command(kRecallCommand);
    EXPECT_EQ(device->GetCurrentSettings().gains[2].gain, stored) << "applied when sent";
    EXPECT_TRUE(device->HasPendingChanges());
    // The user changes the gain before the device's confirmation is handled.
    std::vector<CIntRect> dirty;
    // Channel 2's gain is edited while the recall is still pending. If the confirmation applied
    // the recall again, the gain would revert to the stored value.
    m_core->SetParamValue(CParamValue(CParamAddress(device->GetKey(), 2, 0, 0, 0, 0), -777),
                          CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    ASSERT_TRUE(Settle());

    EXPECT_EQ(m_emu.InfoRecord()[83], 2 | 0x80) << "the slot recalled, then changed";
    EXPECT_EQ(device->GetCurrentSettings().gains[2].gain, -777);
    EXPECT_FALSE(device->HasPendingChanges());
    EXPECT_EQ(device->GetCurrentPreset(), 1);

    // A recall made on the device itself is still applied when it reports it.
    const std::int32_t other = device->GetPresetSettings(0)->gains[2].gain;
    // With no recall of its own pending, the device applies a reported recall. A four-byte zero
    // payload ends with preset 0 current and its gain in the settings.
    const std::uint8_t confirm[4] = {0, 0, 0, 0};
    device->OnDeviceMessage(DEVCMD_RECALL_PRESET, 4, confirm);
    EXPECT_EQ(device->GetCurrentSettings().gains[2].gain, other);
    EXPECT_EQ(device->GetCurrentPreset(), 0);
}

// The PIN questions themselves, answered by the test: which options each one offers and what the lock word and
// permissions become. Offline: the messages stay queued.
class CAnsweringUserInterface : public CProgramUserInterface {
public:
    struct Answer {
        std::int32_t pin;
        bool recall = false;
        bool restricted = false;
    };
    // Records every request, fills it from the first waiting answer and removes that answer.
    // Returns false once the answers run out.
    bool AskPin(CPinRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty())
            return false;
        request.pin = answers.front().pin;
        request.recallAllowed = answers.front().recall;
        request.restrictedAllowed = answers.front().restricted;
        answers.erase(answers.begin());
        return true;
    }
    std::vector<CPinRequest> asked;
    std::vector<Answer> answers;
};

class Q5MLockQuestionsTest : public Q5MTest {
protected:
    // Installs the scripted interface for the test's life; the destructor puts back whatever was
    // installed before.
    Q5MLockQuestionsTest()
    {
        m_previous = IUserInterface::Get();
        IUserInterface::Install(&m_ui);
    }
    ~Q5MLockQuestionsTest() override { IUserInterface::Install(m_previous); }

    CAnsweringUserInterface m_ui;
    IUserInterface* m_previous = nullptr;
};

TEST_F(Q5MLockQuestionsTest, OnlyModel201OffersFrontPanelRecallAndTheLockWordCarriesTheOptionsTicked)
{
    struct Case {
        std::int32_t model;
        bool recallOffered;
        bool recall, restricted;
        std::uint32_t lockWord, permissions;
    };
    // Recall adds 0x10000 and restricted adds 0x20000 to the PIN 42. The permissions stay 0x0C00
    // only when restricted access is ticked, otherwise they become 0. Only model 201 shows the
    // recall option.
    const Case cases[] = {
        {201, true, true, false, 0x10000 | 42, 0},
        {201, true, false, true, 0x20000 | 42, 0x0C00},
        {216, false, false, true, 0x20000 | 42, 0x0C00},
        {230, false, false, false, 42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Each case adds its own device at a new address.
        CQ5MDevice* device = Add(c.model, std::uint8_t(m_made + 1));
        device->GetInfo().permissionWord = 0x0C00;
        m_ui.asked.clear();
        // The second answer confirms the PIN with no options, matching the confirmation dialog,
        // which offers none.
        m_ui.answers = {{42, c.recall, c.restricted}, {42}};
        device->RunLockCommand();
        ASSERT_EQ(m_ui.asked.size(), 2u);
        EXPECT_EQ(m_ui.asked[0].prompt, "Enter PIN to lock device");
        EXPECT_EQ(m_ui.asked[0].showRecallOption, c.recallOffered);
        EXPECT_TRUE(m_ui.asked[0].showRestrictedOption);
        EXPECT_EQ(m_ui.asked[1].prompt, "Confirm PIN to lock device");
        EXPECT_FALSE(m_ui.asked[1].showRecallOption);
        EXPECT_FALSE(m_ui.asked[1].showRestrictedOption);
        EXPECT_EQ(device->GetInfo().lockWord, c.lockWord);
        EXPECT_EQ(device->GetInfo().permissionWord, c.permissions);
        // Offline, both messages stay queued: DEVCMD_SET_LOCK with the lock word, then command 133
        // with the permissions.
        ASSERT_EQ(device->GetQueue().size(), 2u);
        EXPECT_EQ(device->GetQueue()[0]->GetCommand(), DEVCMD_SET_LOCK);
        EXPECT_EQ(std::uint32_t(device->GetQueue()[0]->GetPayloadInt()), c.lockWord);
        EXPECT_EQ(device->GetQueue()[1]->GetCommand(), 133);
        EXPECT_EQ(std::uint32_t(device->GetQueue()[1]->GetPayloadInt()), c.permissions);
    }
}

} // namespace
