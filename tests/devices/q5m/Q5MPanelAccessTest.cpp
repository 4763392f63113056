// Opening a Q5M device's panel asks for the PIN only when the device is locked without restricted access, through
// the program's one PIN check (scripted dialogs, wrong PINs counted in a scratch application-data folder); a
// firmware file must name the family.

#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kPanelOpenLockedOut = "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";

// Wrong PINs are counted in the application-data folder the model reads when it is made, so the folder is set
// (a base before the fixture) before the model exists.
class Q5MPanelAccessTest : protected ProgramUiHome, public Q5MTest {};

TEST_F(Q5MPanelAccessTest, ThePinIsAskedOnlyWhenLockedWithoutRestrictedAccess)
{
    ExpectPanelAccess(
        {
            {0, nullptr, true, nullptr},
            {0x20000 | 1234, nullptr, true, nullptr},
            {1234, "1234", true, nullptr},
            {1234, "4321", false, "Wrong PIN number"},
            {1234, "", false, nullptr},
        },
        [&](std::uint32_t lockWord) {
            CQ5MDevice* device = Add(201, std::uint8_t(m_made + 1));
            device->GetInfo().lockWord = lockWord;
            return device->CheckPanelAccess();
        });
}

TEST_F(Q5MPanelAccessTest, ThreeWrongPinsLockOutThePanel)
{
    CQ5MDevice* device = Add(201, 0x31);
    device->GetInfo().lockWord = 77;
    for (int i = 0; i < 3; ++i) {
        ScopedModalScript modals;
        AnswerPin(modals, "12");
        modals->ExpectMessageBox(IDOK);
        device->ShowControlPanel();
        EXPECT_EQ(modals->Asked().size(), 2u);
    }
    // Not even asked now: the right PIN is no use until the lock-out ends.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    EXPECT_FALSE(device->CheckPanelAccess());
    EXPECT_EQ(modals->Asked().back().text, kPanelOpenLockedOut);
    m_core->ResetPinAttempts(device);
}

TEST_F(Q5MPanelAccessTest, AFirmwareFileMustNameTheFamily)
{
    CQ5MDevice* device = Add(201);
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    EXPECT_FALSE(device->UploadFile(Home() / "R7A_600400.bin"));
    EXPECT_EQ(modals->Asked().at(0).text, "Error : Incompatible firmware file, aborting");
    EXPECT_FALSE(device->IsTransferBusy());
}

} // namespace
