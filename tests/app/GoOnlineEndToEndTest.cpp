// The main window goes online against emulated devices on loopback: one is matched to an offline
// placeholder of its model through the matching dialog's "Send Settings", the other is added; going
// offline ends every connection. A system of devices of every family, saved and opened again, finds each
// of its devices again when it goes online.

#include "app/CMatchDeviceOnlineDlg.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CAppPreferences.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <array>

// Named: the test program is built a few files at a time as one unit.
namespace go_online_end_to_end_test {

namespace asio = boost::asio;
using asio::ip::udp;

constexpr int kWaitMs = 8000;

bool RunUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

CMACAddress Mac(uint8_t last)
{
    return CMACAddress(0x00, 0x1C, 0x44, 0x30, 0x40, last);
}

// The model code, a word the program does not read, then an information record as long as the longest family's
// (132 bytes) with the MAC at 52: every family takes its own record whole from it, MAC included, so that the family's
// record in the system file holds the MAC as it does with a real device.
std::vector<uint8_t> InfoRecord(int32_t modelCode, const CMACAddress& mac)
{
    constexpr size_t kRecordStart = 8;
    constexpr size_t kLongestRecord = 132;
    std::vector<uint8_t> record;
    EmuPutInt32(record, modelCode);
    record.resize(kRecordStart + kLongestRecord, 0);
    for (int i = 0; i < 6; ++i)
        record[kRecordStart + 52 + size_t(i)] = mac[i];
    return record;
}

uint16_t FreeUdpPort()
{
    asio::io_context io;
    udp::socket socket(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    return socket.local_endpoint().port();
}

class CTimedMainDlg : public CMainDlg {
public:
    using CMainDlg::OnTimer;
};

class GoOnlineEndToEndTest : public MainDlgTest {
protected:
    GoOnlineEndToEndTest()
    {
        m_environment.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
        m_environment.Set("SONDERA_DEVICE_PORT", std::to_string(m_emulator.DiscoveryPort()));
        m_environment.Set("SONDERA_LOCAL_PORT", std::to_string(FreeUdpPort()));
        m_environment.Set("SONDERA_ADAPTERS", "127.0.0.1");
        CNetworkSettings::Reload();
    }
    ~GoOnlineEndToEndTest() override
    {
        m_environment.Restore();
        CNetworkSettings::Reload();
    }

    CEmulatedDevice& Emulate(int n, int32_t modelCode, const CMACAddress& mac)
    {
        CEmulatedDevice& device = m_emulator.AddDevice({CEmulator::DeviceAddress(n), InfoRecord(modelCode, mac), true});
        m_environment.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
        return device;
    }

    CEmulator m_emulator;
};

CDevice* FindByMac(CCore& core, const CMACAddress& mac)
{
    for (CDevice* device : core.GetDevices())
        if (device->GetMACAddress() == mac)
            return device;
    return nullptr;
}

TEST_F(GoOnlineEndToEndTest, TheMainWindowGoesOnlineMatchesOneDeviceAddsTheOtherAndGoesOffline)
{
    CEmulatedDevice& matching = Emulate(0, 301, Mac(1));
    CEmulatedDevice& other = Emulate(1, 201, Mac(2));
    // Where the found device listens for its identify datagram.
    asio::io_context io;
    udp::socket identify(io, udp::endpoint(asio::ip::make_address_v4(matching.Address()), m_emulator.TcpPort()));
    identify.non_blocking(true);

    CTimedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CCore& core = dlg.GetCore();
    core.GetPreferences().goOnlineMode = CAppPreferences::GoOnlineSendDocument;
    CDevice* placeholder = core.AddDevice(core.CreateDevice(301, 0, "", ""), 0, false);
    ASSERT_NE(placeholder, nullptr);

    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    ASSERT_TRUE(core.IsOnline());

    // The device of a new model is added and reads its settings; the other waits for the user, and the
    // main window's one-second timer offers it.
    ASSERT_TRUE(RunUntil([&] {
        const CDevice* added = FindByMac(core, Mac(2));
        return added && added->IsOnline() && other.OpenConnections() == 1;
    }));
    EXPECT_EQ(FindByMac(core, Mac(2))->GetConnectMode(), 0);
    ASSERT_TRUE(RunUntil([&] { return dlg.GetMatchDialog() && dlg.GetMatchDialog()->IsShown(); }));
    CMatchDeviceOnlineDlg* dialog = dlg.GetMatchDialog();
    ASSERT_EQ(dialog->GetCount(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES), 1);
    EXPECT_EQ(dialog->GetItemText(CMatchDeviceOnlineDlg::IDC_OFFLINE_DEVICES, 0), placeholder->GetName());
    EXPECT_EQ(matching.AcceptedConnections(), 0);

    // "Flash ID": the bare 16-byte identify header reaches the found device; the dialog stays.
    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_FLASH_ID);
    std::array<uint8_t, 64> datagram{};
    size_t received = 0;
    ASSERT_TRUE(RunUntil([&] {
        boost::system::error_code error;
        received = identify.receive(asio::buffer(datagram), 0, error);
        return !error;
    }));
    const CDeviceMessage flash(DEVICE_OBJECT_INDEX, 0, DEVCMD_FLASH_ID, 0, nullptr);
    ASSERT_EQ(received, size_t(CDeviceMessage::HEADER_SIZE));
    EXPECT_TRUE(std::equal(datagram.begin(), datagram.begin() + 16, flash.GetData()));
    EXPECT_TRUE(dialog->IsShown());

    // "Send Settings": the placeholder takes the device's identity and sends it the file's settings.
    dialog->SimulateClick(CMatchDeviceOnlineDlg::IDC_SEND_SETTINGS);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(placeholder->GetMACAddress(), Mac(1));
    EXPECT_EQ(placeholder->GetIPAddress(), matching.Address());
    ASSERT_TRUE(RunUntil([&] { return placeholder->IsOnline() && matching.OpenConnections() == 1; }));
    EXPECT_EQ(placeholder->GetConnectMode(), 1);
    EXPECT_EQ(core.GetDevices().size(), 2u);
    EXPECT_EQ(core.GetFirstPendingDevice(), nullptr);

    // The next ticks find nothing waiting: the dialog stays away.
    dlg.OnTimer(CMainDlg::kDiscoveryTimer);
    EXPECT_FALSE(dialog->IsShown());

    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    EXPECT_FALSE(core.IsOnline());
    EXPECT_TRUE(RunUntil([&] { return matching.OpenConnections() == 0 && other.OpenConnections() == 0; }));
    for (const CDevice* device : core.GetDevices())
        EXPECT_FALSE(device->IsOnline()) << device->GetName();
    EXPECT_EQ(core.GetFirstPendingDevice(), nullptr);
    dlg.DrainPostedMessages();
}

TEST_F(GoOnlineEndToEndTest, ASavedSystemOfEveryFamilyFindsEachOfItsDevicesAgainOnline)
{
    // One model of each family, each at an address and with a MAC of its own.
    const std::vector<int32_t> models = {201, 203, 301, 319, 401, 405, 501, 502};
    std::vector<CEmulatedDevice*> emulated;
    for (std::size_t i = 0; i < models.size(); ++i)
        emulated.push_back(&Emulate(int(i), models[i], Mac(uint8_t(0x10 + i))));
    const auto everyOneOnlineOnce = [&](CCore& core) {
        if (core.GetDevices().size() != models.size())
            return false;
        for (std::size_t i = 0; i < models.size(); ++i) {
            const CDevice* device = FindByMac(core, Mac(uint8_t(0x10 + i)));
            if (device == nullptr || !device->IsOnline() || emulated[i]->OpenConnections() != 1)
                return false;
        }
        return true;
    };

    CTimedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CCore& core = dlg.GetCore();
    core.GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;

    // The empty system takes in every device found.
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    ASSERT_TRUE(RunUntil([&] { return everyOneOnlineOnce(core); }));
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    ASSERT_TRUE(RunUntil([&] {
        for (const CEmulatedDevice* device : emulated)
            if (device->OpenConnections() != 0)
                return false;
        return true;
    }));

    CScratchFolder folder;
    const std::filesystem::path path = folder / "every-family.vma";
    ASSERT_TRUE(core.SaveSystemFile(path));
    ASSERT_TRUE(core.NewSystem(false));
    ASSERT_TRUE(core.OpenSystemFile(path));
    ASSERT_EQ(core.GetDevices().size(), models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        const CDevice* device = FindByMac(core, Mac(uint8_t(0x10 + i)));
        EXPECT_TRUE(device != nullptr && device->GetType() == models[i])
            << "model " << models[i] << " kept its identity in the file";
    }

    // Online again, each device of the file is found again: none is added a second time or waits for matching.
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    EXPECT_TRUE(RunUntil([&] { return everyOneOnlineOnce(core); }));
    EXPECT_EQ(core.GetDevices().size(), models.size());
    EXPECT_EQ(core.GetFirstPendingDevice(), nullptr);
    EXPECT_FALSE(dlg.GetMatchDialog() && dlg.GetMatchDialog()->IsShown());

    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    EXPECT_TRUE(RunUntil([&] {
        for (const CEmulatedDevice* device : emulated)
            if (device->OpenConnections() != 0)
                return false;
        return true;
    }));
    dlg.DrainPostedMessages();
}

} // namespace go_online_end_to_end_test
