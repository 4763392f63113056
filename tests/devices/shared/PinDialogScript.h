#pragma once
// The answers a test scripts for the program's PIN dialog, which every family's lock command and panel access
// run through: the PIN alone (unlocking, confirming, opening a panel), or the PIN with the restricted-access box
// set as the lock should have it.

#include "app/CControlPanelPINDlg.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

inline void AnswerPin(ScopedModalScript& modals, const char* pin)
{
    modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin)}, IDOK);
}

inline void AnswerPinToLock(ScopedModalScript& modals, const char* pin, bool restricted)
{
    modals->ExpectDialog(
        {CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin),
         CDialogAction::Check(CControlPanelPINDlg::IDC_ALLOW_RESTRICTED, restricted ? BST_CHECKED : BST_UNCHECKED)},
        IDOK);
}

inline constexpr const char* kPinLockedOut = "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";

// Three tries with a wrong PIN, each refused with "Wrong PIN number", then `lockedOutTries` more that ask for no PIN
// at all and only warn that PIN entry is locked out. `attempt(n)` makes try n (0-2 the wrong ones, from 3 on the
// locked-out ones) by whatever asks for the PIN: the lock command, opening the panel.
inline void ExpectThreeWrongPinsLockOut(const std::function<void(int attempt)>& attempt, int lockedOutTries)
{
    for (int n = 0; n < 3; ++n) {
        ScopedModalScript modals;
        AnswerPin(modals, "1111");
        modals->ExpectMessageBox(IDOK);
        attempt(n);
        ASSERT_EQ(modals->Asked().size(), 2u) << n;
        EXPECT_EQ(modals->Asked()[1].text, "Wrong PIN number");
    }
    for (int n = 3; n < 3 + lockedOutTries; ++n) {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        attempt(n);
        ASSERT_EQ(modals->Asked().size(), 1u) << n;
        EXPECT_EQ(modals->Asked()[0].text, kPinLockedOut);
    }
}

// One way a device's panel is opened through the program's PIN check: the device's lock word, the PIN typed (null:
// no PIN dialog expected; "" cancels it), whether the panel opens, and the warning shown (null: none).
struct PanelAccessCase {
    std::uint32_t lockWord;
    const char* pin;
    bool opens;
    const char* told;
};

// For each case, traced: `open(lockWord)` makes a new device with the lock word and opens its panel; it opens or not
// as the case says, after exactly the PIN dialog (the program's template 335) when one is expected and the warning.
inline void ExpectPanelAccess(const std::vector<PanelAccessCase>& cases,
                              const std::function<bool(std::uint32_t lockWord)>& open)
{
    constexpr std::uint32_t kPinDialogTemplate = 335;
    for (const PanelAccessCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lockWord << " " << (c.pin ? c.pin : "-"));
        ScopedModalScript modals;
        if (c.pin && *c.pin)
            AnswerPin(modals, c.pin);
        else if (c.pin)
            modals->ExpectDialog({}, IDCANCEL);
        if (c.told)
            modals->ExpectMessageBox(IDOK);
        EXPECT_EQ(open(c.lockWord), c.opens);
        ASSERT_EQ(modals->Asked().size(), std::size_t(c.pin ? 1 : 0) + (c.told ? 1 : 0));
        if (c.pin) {
            EXPECT_EQ(modals->Asked().front().dialogTemplate, kPinDialogTemplate);
        }
        if (c.told) {
            EXPECT_EQ(modals->Asked().back().text, c.told);
        }
    }
}
