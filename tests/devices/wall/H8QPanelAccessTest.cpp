// Opening an H8Q's panel asks for the PIN only while the controller is locked, through the program's one PIN check
// (scripted dialogs, wrong PINs counted in a scratch application-data folder).

#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace h8q_test {
namespace {

// Wrong PINs are counted in the application-data folder the model reads when it is made, so the folder is set
// (a base before the fixture) before the model exists.
class H8QPanelAccessTest : protected ProgramUiHome, public H8QTest {};

TEST_F(H8QPanelAccessTest, ThePinIsAskedOnlyWhileLocked)
{
    ExpectPanelAccess(
        {
            {0, nullptr, true, nullptr},
            // Only the low 16 bits are the PIN.
            {0x70000, nullptr, true, nullptr},
            {0x10000 | 4321, "4321", true, nullptr},
            {4321, "1234", false, "Wrong PIN number"},
            {4321, "", false, nullptr},
        },
        [&](std::uint32_t lockWord) {
            CH8QDevice* device = Add(405, std::uint8_t(m_made + 1));
            device->GetSettings().lockWord = std::int32_t(lockWord);
            return device->CheckPanelAccess();
        });
}

// The controller's firmware files carry no family name, but a file that cannot be read or has no firmware header is
// refused before anything is sent, with a message, and leaves the device free for the next try.
TEST_F(H8QPanelAccessTest, AnUnreadableOrUnsignedFirmwareFileIsRefusedWithAMessage)
{
    const std::filesystem::path unsigned_ = Home() / "H8Q_100.bin";
    {
        std::ofstream out(unsigned_, std::ios::binary);
        out << std::string(600, 'x');
    }
    const struct {
        std::filesystem::path path;
        const char* told;
    } cases[] = {
        {Home() / "missing.bin", "Error opening firmware file. Aborting."},
        {unsigned_, "Firmware file is does not contain correct signature. Aborting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        CH8QDevice* device = Add();
        ClearQueue(*device);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->UploadFile(c.path));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.told);
        EXPECT_FALSE(device->IsTransferBusy());
        EXPECT_TRUE(Commands(*device).empty());
    }
}

} // namespace
} // namespace h8q_test
