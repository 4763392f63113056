// One emulator run plays a device of every family, each named with --device as the README's recipe does: the main
// window finds all of them, each with the identity the emulator gave it, and connects to each.

#include "app/CMainDlg.h"
#include "comm/CDevice.h"
#include "core/CAppPreferences.h"
#include "platform/CPlatformApp.h"
#include "tests/app/EmulatorMainDlgFixture.h"
#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/emulator/CEmulator.h"

#include <cstring>

// Named: the test program is built a few files at a time as one unit.
namespace emulator_every_family_online_test {

class EmulatorEveryFamilyOnlineTest : public EmulatorMainDlgTest {};

// The name the emulator gave the device, as its information answer carries it.
std::string AnsweredName(const CEmulatedDevice& device)
{
    const char* name = reinterpret_cast<const char*>(device.Config().infoRecord.data() + 8);
    return std::string(name, strnlen(name, 50));
}

TEST_F(EmulatorEveryFamilyOnlineTest, OneRunPlaysEveryFamilyEachFoundWithItsOwnIdentityAndConnected)
{
    // The families by name, some at a model of their own choosing, as a user would ask for them.
    const std::vector<std::pair<std::string, int32_t>> asked = {
        {"R7A", 301},       {"Q5M", 201}, {"X9", 203},  {"R7B", 501},
        {"ZKN52:505", 505}, {"R7C", 319}, {"W3L", 401}, {"H8Q:406", 406},
    };
    CEmulator emulator;
    std::vector<CEmulatedDevice*> emulated;
    for (size_t n = 0; n < asked.size(); ++n)
        emulated.push_back(&emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice(asked[n].first), int(n))));
    PointAt(emulator);

    CMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CCore& core = dlg.GetCore();
    core.GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));

    auto found = [&](size_t n) -> const CDevice* {
        for (const CDevice* device : core.GetDevices())
            if (device->GetIPAddress() == emulated[n]->Address())
                return device;
        return nullptr;
    };
    const bool allOnline = CPlatformApp::ProcessEventsUntil(
        [&] {
            for (size_t n = 0; n < asked.size(); ++n)
                if (!found(n) || !found(n)->IsOnline() || emulated[n]->OpenConnections() != 1)
                    return false;
            return true;
        },
        15000);
    for (size_t n = 0; n < asked.size(); ++n) {
        SCOPED_TRACE(asked[n].first);
        const CDevice* device = found(n);
        ASSERT_NE(device, nullptr) << "not found at " << emulated[n]->Address();
        EXPECT_TRUE(device->IsOnline());
        EXPECT_EQ(emulated[n]->OpenConnections(), 1);
        EXPECT_EQ(device->GetType(), asked[n].second);
        EXPECT_EQ(device->GetName(), AnsweredName(*emulated[n]));
        EXPECT_EQ(device->GetMACAddress(), CMACAddress(0x02, 0x53, 0x4E, 0x44, 0x00, uint8_t(n + 2)));
    }
    EXPECT_TRUE(allOnline);
    EXPECT_EQ(core.GetDevices().size(), asked.size());

    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] {
            for (const CEmulatedDevice* device : emulated)
                if (device->OpenConnections() != 0)
                    return false;
            return true;
        },
        8000));
    dlg.DrainPostedMessages();
}

} // namespace emulator_every_family_online_test
