// Opening a ZKN52 panel behind the PIN, the PIN lock command and what device links may repeat.

#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

using namespace zkn52_test;

namespace {

// Template id the PIN prompt must use, checked against the first dialog asked.
constexpr std::uint32_t kPinDialog = 335;

// Wrong PINs are counted in the application-data folder the model reads when it is made.
class ZKN52AccessTest : protected ProgramUiHome, public ZKN52Test {};

TEST_F(ZKN52AccessTest, ALocked507OpensOnItsLockedPageAndOtherModelsAskForThePin)
{
    WithPanelMaker();
    struct Case {
        std::int32_t model;
        std::int32_t lockWord;
        const char* pin; // null: no dialog expected
        bool opens;
        int page;
    };
    // By this table a 507 with a lock word opens straight on its locked page, and a lock word with
    // 0x20000 set or a zero lock word opens without asking. 505 with the wrong PIN stays shut.
    const Case cases[] = {
        {507, 1234, nullptr, true, CZKN52Device::kPageLocked},
        {502, 1234, "1234", true, 0},
        {505, 1234, "4321", false, 0},
        {502, 0x20000 | 1234, nullptr, true, 0},
        {502, 0, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.lockWord);
        // Each case gets a new device with a number not used before, so the cases share no device
        // or PIN count.
        CZKN52Device* d = Add(c.model, std::uint8_t(m_made + 1));
        d->GetInfo().lockWord = c.lockWord;
        ScopedModalScript modals;
        if (c.pin)
            AnswerPin(modals, c.pin);
        if (c.pin && !c.opens)
            modals->ExpectMessageBox(IDOK);
        EXPECT_EQ(d->CheckPanelAccess(), c.opens);
        // Only the locked page is shown by the check itself, on a panel made for it; asking for the PIN makes none.
        if (c.page == CZKN52Device::kPageLocked)
            EXPECT_EQ(d->GetPanel() == m_lastPanel ? m_lastPanel->page : -1, c.page);
        else
            EXPECT_EQ(d->GetPanel(), nullptr);
        if (c.pin) {
            EXPECT_EQ(modals->Asked().at(0).dialogTemplate, kPinDialog);
        }
        if (c.pin && !c.opens) {
            EXPECT_EQ(modals->Asked().back().text, "Wrong PIN number");
            // Wrong PINs are counted in the application-data folder, so the count is reset before
            // it can lock out a later case or test.
            m_core->ResetPinAttempts(d);
        }
    }
}

TEST_F(ZKN52AccessTest, ThreeWrongPinsLockOutThePanel)
{
    CZKN52Device* d = Add(505, 0x31);
    d->GetInfo().lockWord = 77;
    for (int i = 0; i < 3; ++i) {
        ScopedModalScript modals;
        AnswerPin(modals, "12");
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(d->CheckPanelAccess());
    }
    // Not even asked now: the right PIN is no use until the lock-out ends.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    // After three wrong PINs a fourth check asks for no PIN, scripts only a message box, and still
    // refuses.
    EXPECT_FALSE(d->CheckPanelAccess());
    EXPECT_EQ(modals->Asked().back().text, "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    m_core->ResetPinAttempts(d);
}

TEST_F(ZKN52AccessTest, ALockedOutDeviceWarnsAndStaysShutWhicheverPageItWouldOpenOn)
{
    WithPanelMaker();
    for (const std::int32_t model : {507, 502}) {
        SCOPED_TRACE(model);
        CZKN52Device* d = Add(model, std::uint8_t(0x40 + m_made));
        d->GetInfo().lockWord = 1234;
        for (int i = 0; i < 3; ++i)
            m_core->RecordWrongPin(d);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(d->CheckPanelAccess());
        // Exactly one dialog, the lock-out warning, so neither the PIN prompt nor a locked-page
        // panel appears.
        ASSERT_EQ(modals->Asked().size(), 1u) << "neither a PIN nor a locked page";
        EXPECT_EQ(modals->Asked()[0].text, kPinLockedOut);
        EXPECT_EQ(d->GetPanel(), nullptr);
        m_core->ResetPinAttempts(d);
    }
}

TEST_F(ZKN52AccessTest, LockingSendsLockAndPermissionsAndUnlockingOnlyTheLockWord)
{
    CZKN52Device* d = Add(502);
    d->GetInfo().permissions = 0x0C00;
    {
        ScopedModalScript modals;
        // Locking scripts two dialogs: the new PIN with its confirmation, then a PIN prompt.
        AnswerPinToLock(modals, "4321", true);
        AnswerPin(modals, "4321");
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 30, 0, 0), 1, PVT_INDEX));
    }
    std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, DEVCMD_SET_LOCK);
    // The lock word sent is 0x20000 ORed with the PIN, followed by command 133 carrying the
    // device's permissions word.
    EXPECT_EQ(sent[0].Word(0), 0x20000 | 4321);
    EXPECT_EQ(sent[1].command, 133);
    EXPECT_EQ(sent[1].Word(0), 0x0C00);
    EXPECT_TRUE(d->IsLocked());

    ClearQueue(*d);
    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 36, 0, 0), 1, PVT_INDEX));
    }
    sent = Queue(*d);
    ASSERT_EQ(sent.size(), 1u);
    // Unlocking sends 0x20000 alone and no permissions command, while the stored permissions stay.
    EXPECT_EQ(sent[0].Word(0), 0x20000);
    EXPECT_FALSE(d->IsLocked());
    EXPECT_EQ(d->GetInfo().permissions, 0x0C00);
}

TEST_F(ZKN52Test, DeviceLinksRepeatBlockChangesButNotTheDevicesOwnCommands)
{
    CZKN52Device* d = Add(502);
    const int key = d->GetKey();
    // Block changes give 1. The device's own commands give 10, 1 or 2 depending on the id, as the
    // three lists set out.
    EXPECT_EQ(d->GetLinkBehaviour(CParamAddress(key, 3, 0, 0, 0, 0)), 1);
    for (int id : {11, 12, 13, 18, 22, 27, 29, 30, 34, 38})
        EXPECT_EQ(d->GetLinkBehaviour(CParamAddress(key, -1, 0, id, 0, 0)), 10) << id;
    for (int id : {32, 33})
        EXPECT_EQ(d->GetLinkBehaviour(CParamAddress(key, -1, 0, id, 0, 0)), 1) << id;
    for (int id : {0, 8, 16, 31, 41})
        EXPECT_EQ(d->GetLinkBehaviour(CParamAddress(key, -1, 0, id, 0, 0)), 2) << id;
}

} // namespace
