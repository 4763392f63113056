// Going online and discovery against the loopback emulator: the program binds its discovery sockets on
// 127.0.0.x at a free port, broadcasts to the emulator at 127.0.0.1, and each emulated device answers from its
// own address. Malformed datagrams and wall-controller actions come from a plain socket on another loopback
// address. Every wait is bounded; each test goes offline before it ends, which closes its sockets and timer.

#include "app/CGoOnlineDlg.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/AppDataPaths.h"
#include "core/CCore.h"
#include "foundation/archive/CXPArchive.h"
#include "core/CRack.h"
#include "foundation/Messages.h"
#include "platform/testing/CFakeUsbSpiBackend.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/comm/ConnectionFixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
namespace asio = boost::asio;
using asio::ip::udp;

namespace {

// A bound only: a wait ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

// Returns whether done held before timeoutMs passed, which is why the tests assert on it.
bool DiscoveryRunUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

// Runs the event loop for a while, so that what should not happen has had its chance.
void Settle(int milliseconds)
{
    // The condition never holds, so the loop runs for the whole period.
    CPlatformApp::ProcessEventsUntil([] { return false; }, milliseconds);
}

CMACAddress Mac(uint8_t last)
{
    // A fixed prefix with the last byte chosen by the test, so Mac(1) and Mac(2) differ only
    // there.
    return CMACAddress(0x00, 0x1C, 0x44, 0x10, 0x20, last);
}

// A device-information record as the devices send it: the model code at offset 0, the MAC at offset 60.
std::vector<uint8_t> InfoRecord(int32_t modelCode, const CMACAddress& mac, size_t size = 128)
{
    // The model code is appended, then the record is padded with zeros to size. The loop copies
    // MAC bytes only while offset 60 + i fits, so a 40-byte record holds no MAC at all.
    std::vector<uint8_t> record;
    EmuPutInt32(record, modelCode);
    record.resize(size, 0);
    for (int i = 0; i < 6 && 60 + size_t(i) < size; ++i)
        record[60 + size_t(i)] = mac[i];
    return record;
}

std::vector<uint8_t> Datagram(int32_t command, const std::vector<uint8_t>& payload)
{
    // A device-level frame (index -1, sub-index 0) carrying the command and payload.
    return CEmuFrame{-1, 0, command, payload}.Encode();
}

// A datagram whose length word says `length` whatever follows it.
std::vector<uint8_t> WithLengthWord(std::vector<uint8_t> datagram, int32_t length)
{
    // Bytes 12 to 15 are the header's length word, written least significant byte first; 5000 =
    // 0x1388 becomes 88 13 00 00.
    for (int i = 0; i < 4; ++i)
        datagram[12 + size_t(i)] = uint8_t(uint32_t(length) >> (8 * i));
    return datagram;
}

uint16_t FreeUdpPort()
{
    asio::io_context io;
    // Port 0 lets the system pick a port. The socket closes on return, leaving that port for the
    // program to bind.
    udp::socket socket(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    return socket.local_endpoint().port();
}

// A device whose answers to discovery's questions the test sets, and which records the device-level frames it
// is handed and on which thread.
class CScriptedDevice : public CDevice {
public:
    struct Call {
        int32_t command;
        std::vector<uint8_t> payload;
        bool onUiThread;
    };

    CScriptedDevice(CCore* core, int32_t type, int32_t key, const CMACAddress& mac, bool locked = false,
                    bool targetsValid = true)
        : CDevice(core, type, key, "Scripted", mac), m_locked(locked), m_targetsValid(targetsValid)
    {}

    std::vector<Call> calls;

    // CDevice
    bool IsLocked() override { return m_locked; }
    bool AreRemoteTargetsValid() override { return m_targetsValid; }
    void OnDeviceMessage(int32_t command, int32_t length, const uint8_t* payload) override
    {
        // Copies length bytes of the payload and notes whether the call came on the UI thread.
        calls.push_back({command, std::vector<uint8_t>(payload, payload + length), CPlatformApp::IsUiThread()});
    }

private:
    bool m_locked;
    bool m_targetsValid;
};

class CountingMainWindow : public CWindow {
public:
    int Count(UINT id) const
    {
        int n = 0;
        for (UINT m : messages)
            n += m == id ? 1 : 0;
        return n;
    }
    std::vector<UINT> messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 0;
    }
};

class DiscoveryTest : public ::testing::Test {
protected:
    // The environment points discovery at the emulator and fixes the local port and adapter list.
    // Reload makes CNetworkSettings read them before the core is built. The core gets one rack so
    // that discovered devices have a rack to go into.
    DiscoveryTest()
    {
        m_localPort = FreeUdpPort();
        m_env.Set("SONDERA_DISCOVERY_ADDRESS", "127.0.0.1");
        m_env.Set("SONDERA_DEVICE_PORT", std::to_string(m_emulator.DiscoveryPort()));
        m_env.Set("SONDERA_LOCAL_PORT", std::to_string(m_localPort));
        m_env.Set("SONDERA_ADAPTERS", "127.0.0.1");
        CNetworkSettings::Reload();
        m_core = std::make_unique<CCore>();
        auto rack = std::make_unique<CRack>(m_core.get());
        rack->SetName("Main Rack");
        m_core->AddRack(std::move(rack));
        m_core->SetMainWindow(&m_window);
    }

    ~DiscoveryTest() override
    {
        // Going offline closes the sockets and timer. The window is detached before the core goes,
        // and the environment is restored and reloaded so that the next test starts from the real
        // settings.
        m_core->SetOnline(false);
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    // An emulated device at 127.0.0.(n + 2); the devices' TCP port becomes the one the first device took.
    CEmulatedDevice& Emulate(int n, int32_t modelCode, const CMACAddress& mac)
    {
        // The TCP port is set and reloaded after each device so that the program connects to the
        // port the emulator actually uses.
        CEmulatedDevice& device = m_emulator.AddDevice({CEmulator::DeviceAddress(n), InfoRecord(modelCode, mac), true});
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
        return device;
    }

    // Sends raw datagrams to the program's discovery socket from another loopback address, in order.
    void SendFrom(const std::string& address, const std::vector<std::vector<uint8_t>>& datagrams)
    {
        // The program sees this loopback address as the sender, and a device made from such a
        // datagram takes it as its IP address.
        asio::io_context io;
        udp::socket socket(io, udp::endpoint(asio::ip::make_address_v4(address), 0));
        const udp::endpoint program(asio::ip::make_address_v4("127.0.0.1"), m_localPort);
        for (const auto& datagram : datagrams)
            socket.send_to(asio::buffer(datagram), program);
    }

    // A placeholder has neither IP nor local address nor MAC.
    CDevice* Add(std::unique_ptr<CDevice> device) { return m_core->AddDevice(std::move(device), 0, false); }
    CDevice* AddPlaceholder(int32_t modelCode) { return Add(m_core->CreateDevice(modelCode, 0, "", "")); }

    CDevice* FindByMac(const CMACAddress& mac) const
    {
        for (CDevice* device : m_core->GetDevices())
            if (device->GetMACAddress() == mac)
                return device;
        return nullptr;
    }
    // Waits until the device with that MAC is in the system and connected, and the emulator holds its session.
    bool WaitConnected(const CMACAddress& mac, CEmulatedDevice& emulated)
    {
        // Requiring exactly one open connection on the emulator side checks the session itself,
        // not only the program's online flag.
        return DiscoveryRunUntil([&] {
            const CDevice* device = FindByMac(mac);
            return device && device->IsOnline() && emulated.OpenConnections() == 1;
        });
    }

    // Timings and environment are declared first, so they outlive the emulator and core, which are
    // torn down in reverse order.
    ScopedFastTimings m_timings;
    ScopedEnvironment m_env;
    CEmulator m_emulator;
    uint16_t m_localPort = 0;
    CountingMainWindow m_window;
    std::unique_ptr<CCore> m_core;
};

TEST_F(DiscoveryTest, GoingOnlineWithAnEmptySystemAsksNothingAndAddsAndConnectsEveryDeviceThatAnswers)
{
    // The preference is still Ask, yet no dialog is shown because the system has no devices.
    ASSERT_EQ(m_core->GetPreferences().goOnlineMode, CAppPreferences::GoOnlineAsk);
    CEmulatedDevice& r7a = Emulate(0, 301, Mac(1));
    CEmulatedDevice& q5m = Emulate(1, 201, Mac(2));

    m_core->SetOnline(true);
    ASSERT_TRUE(m_core->IsOnline()) << "an empty system never asks how to go online";
    EXPECT_EQ(m_core->GetConnectMode(), 0);
    ASSERT_TRUE(WaitConnected(Mac(1), r7a));
    ASSERT_TRUE(WaitConnected(Mac(2), q5m));

    ASSERT_EQ(m_core->GetDevices().size(), 2u);
    const CDevice* first = FindByMac(Mac(1));
    const CDevice* second = FindByMac(Mac(2));
    EXPECT_EQ(first->GetType(), 301);
    EXPECT_EQ(first->GetIPAddress(), "127.0.0.2");
    EXPECT_EQ(first->GetLocalAddress(), "127.0.0.1");
    EXPECT_EQ(second->GetType(), 201);
    EXPECT_EQ(second->GetIPAddress(), "127.0.0.3");
    EXPECT_EQ(m_core->GetRacks().front()->GetDevices().size(), 2u);
    // One undo step per added device.
    EXPECT_EQ(m_core->GetUndoCount(), 2u);
    // Posted, not sent: they arrive once the event loop gets to them.
    EXPECT_TRUE(DiscoveryRunUntil([&] { return m_window.Count(WM_DEVICE_ADDED) == 2; }));
    // Waits a little longer to show that no third WM_DEVICE_ADDED follows.
    Settle(50);
    EXPECT_EQ(m_window.Count(WM_DEVICE_ADDED), 2);
    // In connect mode 0 nothing is held back for matching.
    EXPECT_EQ(m_core->TakePendingDevices().size(), 0u);
    EXPECT_EQ(r7a.AcceptedConnections(), 1);
    EXPECT_EQ(q5m.AcceptedConnections(), 1);
}

TEST_F(DiscoveryTest, TheEmulatorsDistinctDevicesEachBecomeADeviceOfItsFamilyAtItsOwnAddress)
{
    constexpr int kCount = 5;
    for (int n = 0; n < kCount; ++n)
        m_emulator.AddDevice(CEmulator::DistinctDevice(n));
    m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
    CNetworkSettings::Reload();

    m_core->SetOnline(true);
    ASSERT_TRUE(DiscoveryRunUntil([&] {
        if (m_core->GetDevices().size() != size_t(kCount))
            return false;
        for (const CDevice* device : m_core->GetDevices())
            if (!device->IsOnline())
                return false;
        return true;
    }));
    // The models and MACs that CEmulator::DistinctDevice(n) gives for n = 0..4. The MAC's last
    // byte is n + 2.
    const int32_t models[kCount] = {301, 201, 203, 501, 301};
    for (int n = 0; n < kCount; ++n) {
        SCOPED_TRACE(n);
        const CDevice* device = FindByMac(CMACAddress(0x02, 0x53, 0x4E, 0x44, 0x00, uint8_t(n + 2)));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetType(), models[n]);
        EXPECT_EQ(device->GetIPAddress(), CEmulator::DeviceAddress(n));
        const CEmulatedDevice& emulated = *m_emulator.Devices()[size_t(n)];
        // Checked on the emulator side, bounded at ten seconds.
        EXPECT_TRUE(emulated.WaitFor([&] { return emulated.AcceptedConnections() == 1; }, 10s));
    }
}

TEST_F(DiscoveryTest, WithDevicesAndAskSetTheGoOnlineDialogChoosesTheModeRemembersItOrKeepsTheSystemOffline)
{
    struct Case {
        const char* name;
        std::vector<CDialogAction> actions;
        int button;
        bool online;
        int32_t mode;
        int32_t preference; // after going online
    };
    // The dialog's actions run before its button is pressed. Mode 0 is the default choice and
    // IDC_SEND_FROM_FILE selects mode 1. Only OK with IDC_REMEMBER checked changes the preference,
    // and Cancel leaves everything offline, including the timer and toolbar.
    const Case cases[] = {
        {"the first choice is selected at first", {}, IDOK, true, 0, CAppPreferences::GoOnlineAsk},
        {"the second choice sends the document's settings",
         {CDialogAction::Click(CGoOnlineDlg::IDC_SEND_FROM_FILE)},
         IDOK,
         true,
         1,
         CAppPreferences::GoOnlineAsk},
        {"a remembered choice becomes the preference",
         {CDialogAction::Click(CGoOnlineDlg::IDC_SEND_FROM_FILE),
          CDialogAction::Check(CGoOnlineDlg::IDC_REMEMBER, BST_CHECKED)},
         IDOK,
         true,
         1,
         CAppPreferences::GoOnlineSendDocument},
        {"cancel stays offline and changes nothing",
         {CDialogAction::Click(CGoOnlineDlg::IDC_SEND_FROM_FILE),
          CDialogAction::Check(CGoOnlineDlg::IDC_REMEMBER, BST_CHECKED)},
         IDCANCEL,
         false,
         0,
         CAppPreferences::GoOnlineAsk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty data home, so the preferences file starts absent. The core is
        // rebuilt after the variable is set so that it reads that home.
        CScratchFolder home;
        m_env.Set("XDG_DATA_HOME", home.Path().string());
        m_core.reset();
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        // A placeholder makes the system non-empty, which is what makes going online ask.
        AddPlaceholder(301);
        // Drains and clears the window so that only messages from going online are counted.
        m_window.DrainPostedMessages();
        m_window.messages.clear();

        ScopedModalScript script;
        script->ExpectDialog(c.actions, c.button);
        m_core->SetOnline(true);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].dialogTemplate, CGoOnlineDlg::IDD);
        EXPECT_EQ(script->Asked()[0].caption, "Go Online");
        EXPECT_EQ(m_core->IsOnline(), c.online);
        EXPECT_EQ(m_core->IsDiscoveryTimerArmed(), c.online);
        m_window.DrainPostedMessages();
        EXPECT_EQ(m_window.Count(WM_REFRESH_TOOLBAR), c.online ? 1 : 0);
        if (c.online) {
            EXPECT_EQ(m_core->GetConnectMode(), c.mode);
        }
        EXPECT_EQ(m_core->GetPreferences().goOnlineMode, c.preference);

        // Only a remembered choice is written to the preferences file.
        const bool remembered = c.preference != CAppPreferences::GoOnlineAsk;
        EXPECT_EQ(std::filesystem::exists(GetAppPrefsPath()), remembered);
        if (remembered) {
            CAppPreferences stored;
            CXPArchive archive(GetAppPrefsPath(), CXPArchive::ModeLoad);
            ASSERT_TRUE(stored.Serialize(archive));
            EXPECT_EQ(stored.goOnlineMode, c.preference);
        }
        // Offline before the next case rebuilds the core.
        m_core->SetOnline(false);
    }
}

TEST_F(DiscoveryTest, GoingOnlineBindsOneSocketOnEachOfTheFirstTwoAdaptersAndBroadcastsOnEach)
{
    // Three adapters are offered, but only the first two get sockets.
    m_env.Set("SONDERA_ADAPTERS", "127.0.0.1,127.0.0.20,127.0.0.21");
    CNetworkSettings::Reload();
    // A first interval far beyond the test: ten of the others pass while nothing may be sent.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.firstDiscoveryMs = 600000; });

    m_core->SetOnline(true);
    EXPECT_EQ(m_core->GetDiscoveryAddresses(), (std::vector<std::string>{"127.0.0.1", "127.0.0.20"}));
    EXPECT_TRUE(m_core->IsDiscoveryTimerArmed());
    // One broadcast per bound socket.
    ASSERT_TRUE(DiscoveryRunUntil([&] { return m_emulator.DiscoveryRequests() >= 2; }));
    // The next broadcast is due after the first interval, which is longer than the others.
    Settle(10 * CConnectionTimings::Get().discoveryIntervalMs);
    // Ten regular intervals are still far shorter than the first interval, so the count must stay
    // at the first two.
    EXPECT_EQ(m_emulator.DiscoveryRequests(), 2u);
}

TEST_F(DiscoveryTest, ASocketThatCannotBeBoundStopsDiscoveryButTheDevicesAreStillConnected)
{
    CEmulatedDevice& emulated = Emulate(0, 301, Mac(1));
    // A remembered mode keeps the dialog away in a non-empty system.
    m_core->GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;
    // A known device with an address and a MAC is connected directly, without waiting for
    // discovery.
    CDevice* known = Add(m_core->CreateDevice(301, 0, emulated.Address(), "127.0.0.1"));
    known->SetMACAddress(Mac(1));
    // Another program holds the port without sharing it.
    asio::io_context io;
    udp::socket holder(io, udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), m_localPort));

    // The failed bind leaves the system online but with no discovery addresses, no timer and no
    // broadcasts.
    m_core->SetOnline(true);
    EXPECT_TRUE(m_core->IsOnline());
    EXPECT_TRUE(m_core->GetDiscoveryAddresses().empty());
    EXPECT_FALSE(m_core->IsDiscoveryTimerArmed());
    ASSERT_TRUE(WaitConnected(Mac(1), emulated));
    Settle(100);
    EXPECT_EQ(m_emulator.DiscoveryRequests(), 0u);
}

TEST_F(DiscoveryTest, WithoutAQualifyingAdapterNoSocketIsOpenedButTheTimerKeepsProbingTheBridge)
{
    // An empty adapter list.
    m_env.Set("SONDERA_ADAPTERS", "");
    CNetworkSettings::Reload();
    m_core->SetOnline(true);
    EXPECT_TRUE(m_core->GetDiscoveryAddresses().empty());
    EXPECT_TRUE(m_core->IsDiscoveryTimerArmed());
}

TEST_F(DiscoveryTest, WithConnectModeOneAFoundDeviceOfAPlaceholdersModelWaitsForMatchingAndOthersAreAdded)
{
    CEmulatedDevice& matching = Emulate(0, 301, Mac(1));
    CEmulatedDevice& other = Emulate(1, 201, Mac(2));
    // GoOnlineSendDocument gives connect mode 1.
    m_core->GetPreferences().goOnlineMode = CAppPreferences::GoOnlineSendDocument;
    CDevice* placeholder = AddPlaceholder(301);

    m_core->SetOnline(true);
    ASSERT_EQ(m_core->GetConnectMode(), 1);
    ASSERT_TRUE(WaitConnected(Mac(2), other));
    std::vector<std::unique_ptr<CDevice>> pending;
    // TakePendingDevices hands over the waiting devices and empties the list, so they are
    // collected across polls until one appears.
    ASSERT_TRUE(DiscoveryRunUntil([&] {
        for (auto& device : m_core->TakePendingDevices())
            pending.push_back(std::move(device));
        return !pending.empty();
    }));

    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->GetMACAddress(), Mac(1));
    EXPECT_EQ(pending[0]->GetIPAddress(), "127.0.0.2");
    EXPECT_EQ(m_core->GetDevices().size(), 2u);
    EXPECT_EQ(FindByMac(Mac(1)), nullptr);
    // The found device is not matched to the placeholder automatically, so the placeholder still
    // has no MAC.
    EXPECT_FALSE(placeholder->HasMACAddress());
    EXPECT_EQ(matching.AcceptedConnections(), 0) << "a device waiting for matching is not connected";
    // The device added directly reads its settings whatever the system's mode.
    EXPECT_EQ(FindByMac(Mac(2))->GetConnectMode(), 0);
}

TEST_F(DiscoveryTest, ANewDeviceIsAddedQueuedOrDroppedByModeLockPlaceholdersAndWhatTheSystemKnows)
{
    enum Outcome { Added, Queued, Dropped };
    struct Case {
        const char* name;
        int32_t mode;
        bool placeholder;
        bool placeholderTargetsValid;
        bool locked;
        bool alreadyKnown;
        Outcome expected;
    };
    // Mode 0 always adds. In mode 1 with a placeholder of the same model, the found device is
    // queued unless it is locked (added) or the placeholder's remote targets are invalid
    // (dropped). Without a placeholder it is added. A MAC already in the system is dropped
    // whatever else holds.
    const Case cases[] = {
        {"mode 0 adds even beside a placeholder", 0, true, true, false, false, Added},
        {"mode 1 offers it for matching", 1, true, true, false, false, Queued},
        {"mode 1 adds a locked device directly", 1, true, true, true, false, Added},
        {"mode 1 drops it when a placeholder's remote targets are invalid", 1, true, false, false, false, Dropped},
        {"mode 1 without a placeholder adds it", 1, false, true, false, false, Added},
        {"a device the system knows is dropped", 1, false, true, false, true, Dropped},
    };
    // Keys keep rising across cases so that no two devices share one.
    int32_t key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_core.reset();
        // Each case gets a new core without a main window and sets its mode before going online.
        m_core = std::make_unique<CCore>();
        CCore* core = m_core.get();
        core->GetPreferences().goOnlineMode = c.mode;
        if (c.placeholder)
            core->AddDevice(
                std::make_unique<CScriptedDevice>(core, 301, ++key, CMACAddress(), false, c.placeholderTargetsValid), 0,
                false);
        if (c.alreadyKnown)
            core->AddDevice(std::make_unique<CScriptedDevice>(core, 301, ++key, Mac(9)), 0, false);
        // A device without addresses is not connected by going online.
        core->AddDevice(std::make_unique<CScriptedDevice>(core, 201, ++key, Mac(8)), 0, false);
        core->SetOnline(true);
        ASSERT_EQ(core->GetConnectMode(), c.mode);
        // Counted after going online, so only the found device can change the count.
        const size_t before = core->GetDevices().size();

        auto found = std::make_unique<CScriptedDevice>(core, 301, ++key, Mac(9), c.locked);
        const CDevice* foundDevice = found.get();
        // Fed straight to the core, bypassing the network, so each case is decided on its own.
        core->HandleDiscoveredDevice(std::move(found));

        // Added means the found object is now the last device. Queued means it is the one device
        // handed back as pending.
        const bool added = core->GetDevices().size() == before + 1 && core->GetDevices().back() == foundDevice;
        const auto pending = core->TakePendingDevices();
        const bool queued = pending.size() == 1 && pending[0].get() == foundDevice;
        EXPECT_EQ(added, c.expected == Added);
        EXPECT_EQ(queued, c.expected == Queued);
        if (added) {
            // A directly added device reads its settings (mode 0) even when the system is in mode
            // 1.
            EXPECT_EQ(foundDevice->GetConnectMode(), 0);
        }
        core->SetOnline(false);
    }
}

TEST_F(DiscoveryTest, AKnownDeviceThatAnswersFromANewAddressIsUpdatedAndReconnectedNotAddedAgain)
{
    CEmulatedDevice& emulated = Emulate(0, 301, Mac(1));
    m_core->GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;
    // The known device holds the right MAC but a stale address.
    CDevice* known = Add(m_core->CreateDevice(301, 0, "127.0.0.99", "127.0.0.1"));
    known->SetMACAddress(Mac(1));
    const int32_t key = known->GetKey();
    // Lets the messages from adding it pass, then forgets them, so that a WM_DEVICE_ADDED from
    // discovery would show.
    Settle(10);
    m_window.messages.clear();

    m_core->SetOnline(true);
    ASSERT_TRUE(WaitConnected(Mac(1), emulated));
    ASSERT_EQ(m_core->GetDevices().size(), 1u);
    // The same object and key: the answer updated it rather than adding a new device.
    EXPECT_EQ(m_core->GetDevices().front(), known);
    EXPECT_EQ(known->GetKey(), key);
    EXPECT_EQ(known->GetIPAddress(), "127.0.0.2");
    EXPECT_EQ(known->GetLocalAddress(), "127.0.0.1");
    EXPECT_EQ(m_window.Count(WM_DEVICE_ADDED), 0);

    // Answers keep coming while it is online: nothing more happens.
    const size_t requests = m_emulator.DiscoveryRequests();
    // Broadcasts at once, so fresh answers arrive while the device is already online.
    m_core->SendDiscoveryMessage();
    ASSERT_TRUE(DiscoveryRunUntil([&] { return m_emulator.DiscoveryRequests() > requests; }));
    Settle(200);
    EXPECT_EQ(m_core->GetDevices().size(), 1u);
    // Still one accepted connection, so the later answers did not reconnect it.
    EXPECT_EQ(emulated.AcceptedConnections(), 1);
}

TEST_F(DiscoveryTest, WhenAnotherDeviceAnswersAtADroppedDevicesAddressOnlyThatDeviceIsConnectedThere)
{
    // The devices of this test live in emulators of their own, so that one can go and another take its place.
    auto before = std::make_unique<CEmulator>();
    CEmulatedDevice& first = before->AddDevice({CEmulator::DeviceAddress(0), InfoRecord(301, Mac(1)), true});
    const uint16_t tcpPort = before->TcpPort();
    const uint16_t discoveryPort = before->DiscoveryPort();
    m_env.Set("SONDERA_DEVICE_PORT", std::to_string(discoveryPort));
    m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(tcpPort));
    CNetworkSettings::Reload();
    m_core->SetOnline(true);
    ASSERT_TRUE(WaitConnected(Mac(1), first));
    CDevice* dropped = FindByMac(Mac(1));

    // Destroying the first emulator drops the connection, and the program must notice it.
    before.reset();
    ASSERT_TRUE(DiscoveryRunUntil([&] { return !dropped->IsOnline(); }));
    // Same ports and same device address, but another MAC.
    CEmulator after(tcpPort, discoveryPort);
    CEmulatedDevice& second = after.AddDevice({CEmulator::DeviceAddress(0), InfoRecord(301, Mac(2)), true});
    ASSERT_TRUE(WaitConnected(Mac(2), second));
    // Ten reconnect delays give the dropped device's retries their chance to reach the new device.
    Settle(10 * CConnectionTimings::Get().reconnectDelayMs);

    EXPECT_FALSE(dropped->IsOnline());
    EXPECT_EQ(dropped->GetMACAddress(), Mac(1));
    // One accepted connection, the new device's own, so the dropped device never connected to the
    // address it shares.
    EXPECT_EQ(second.AcceptedConnections(), 1) << "only the device that answers there connects to it";
    // The new MAC is added as a second device, not merged into the dropped one.
    EXPECT_EQ(m_core->GetDevices().size(), 2u);
}

TEST_F(DiscoveryTest, DatagramsThatDoNotHoldAWholeUsableReplyCreateNothingAndTheSocketKeepsReceiving)
{
    // Each bad datagram follows a whole reply of another device, so that a reader going past the bytes that
    // arrived would find that reply's bytes still in its buffer and make a device of them.
    const std::vector<uint8_t> stale = Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(4)));
    const std::vector<uint8_t> good = Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(3)));
    std::vector<uint8_t> withTrailingBytes = good;
    withTrailingBytes.resize(good.size() + 32, 0xEE);
    // The second entry keeps 40 bytes (16 header plus 24 payload) while its length word still says
    // 128. The too-short record is 40 bytes, while the MAC needs bytes 60 to 65.
    const std::vector<std::vector<uint8_t>> bad = {
        Datagram(DEVCMD_GET_INFO, {}),                           // 0-length reply
        std::vector<uint8_t>(stale.begin(), stale.begin() + 40), // length word beyond the datagram
        std::vector<uint8_t>(stale.begin(), stale.begin() + 10), // shorter than a header
        WithLengthWord(stale, 5000),                             // beyond any payload
        WithLengthWord(stale, -8),                               // negative
        Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(5), 40)),  // too short for the MAC
        Datagram(DEVCMD_GET_INFO, InfoRecord(9999, Mac(6))),     // no such model
    };
    std::vector<std::vector<uint8_t>> sent;
    for (const auto& datagram : bad) {
        // Also a datagram that must create nothing: all of Mac(4)'s reply is there, but a zero
        // length announces no payload.
        sent.push_back(WithLengthWord(stale, 0)); // the whole stale reply, but its length word says 0
        sent.push_back(datagram);
    }
    sent.push_back(withTrailingBytes); // a whole reply with extra bytes after it still counts

    m_core->SetOnline(true);
    SendFrom("127.0.0.5", sent);
    // Waits for the first device, then settles so that any later datagram has had time to add
    // another.
    ASSERT_TRUE(DiscoveryRunUntil([&] { return !m_core->GetDevices().empty(); }));
    Settle(100);

    ASSERT_EQ(m_core->GetDevices().size(), 1u);
    EXPECT_EQ(m_core->GetDevices().front()->GetMACAddress(), Mac(3));
    EXPECT_EQ(m_core->GetDevices().front()->GetIPAddress(), "127.0.0.5");
}

TEST_F(DiscoveryTest, AWallControllersActionReachesEveryDeviceOnTheUiThreadWithThePayloadFromItsFifthByte)
{
    // A remembered mode avoids the dialog. The scripted devices have no addresses, so they are not
    // connected, yet they still receive the action.
    m_core->GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;
    auto* first = static_cast<CScriptedDevice*>(Add(std::make_unique<CScriptedDevice>(m_core.get(), 301, 1, Mac(1))));
    auto* second = static_cast<CScriptedDevice*>(Add(std::make_unique<CScriptedDevice>(m_core.get(), 201, 2, Mac(2))));
    m_core->SetOnline(true);

    // Eight payload bytes; each device must get those from the fifth on, {1, 2, 3, 4}.
    const std::vector<uint8_t> action = {0x0A, 0x0B, 0x0C, 0x0D, 1, 2, 3, 4};
    SendFrom("127.0.0.7", {
                              Datagram(DEVCMD_REMOTE_ACTION, {0x0A, 0x0B}),               // no fifth byte: ignored
                              WithLengthWord(Datagram(DEVCMD_REMOTE_ACTION, action), 12), // beyond the datagram
                              Datagram(DEVCMD_REMOTE_ACTION, action),
                          });
    ASSERT_TRUE(DiscoveryRunUntil([&] { return !first->calls.empty() && !second->calls.empty(); }));
    Settle(100);

    for (const CScriptedDevice* device : {first, second}) {
        // Exactly one call each: only the third datagram is delivered.
        ASSERT_EQ(device->calls.size(), 1u);
        EXPECT_EQ(device->calls[0].command, DEVCMD_REMOTE_ACTION);
        EXPECT_EQ(device->calls[0].payload, (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_TRUE(device->calls[0].onUiThread);
    }
}

TEST_F(DiscoveryTest, GoingOfflineDisconnectsEveryDeviceStopsDiscoveryAndDeletesTheDevicesWaitingForMatching)
{
    CEmulatedDevice& matching = Emulate(0, 301, Mac(1));
    CEmulatedDevice& other = Emulate(1, 201, Mac(2));
    m_core->GetPreferences().goOnlineMode = CAppPreferences::GoOnlineSendDocument;
    AddPlaceholder(301);
    m_core->SetOnline(true);
    ASSERT_TRUE(WaitConnected(Mac(2), other));
    // Mode 1 holds the 301 device for matching against the placeholder.
    ASSERT_TRUE(DiscoveryRunUntil([&] { return m_core->GetPendingDeviceCount() == 1; }));
    // Refreshes posted while going online may still be queued; only those of going offline are counted.
    m_window.DrainPostedMessages();
    m_window.messages.clear();

    m_core->SetOnline(false);
    EXPECT_FALSE(m_core->IsOnline());
    for (const CDevice* device : m_core->GetDevices())
        EXPECT_FALSE(device->IsOnline());
    EXPECT_FALSE(m_core->IsDiscoveryTimerArmed());
    EXPECT_TRUE(m_core->GetDiscoveryAddresses().empty());
    // Devices waiting for matching are deleted, not kept for the next time.
    EXPECT_EQ(m_core->GetPendingDeviceCount(), 0u);
    EXPECT_EQ(matching.AcceptedConnections(), 0);
    EXPECT_TRUE(other.WaitFor([&] { return other.OpenConnections() == 0; }, 10s));

    const size_t requests = m_emulator.DiscoveryRequests();
    // No broadcast may follow, because the timer is off.
    Settle(300);
    EXPECT_EQ(m_emulator.DiscoveryRequests(), requests);
    // Each refresh from going offline is posted exactly once.
    for (UINT id : {WM_REFRESH_LEFT_PANE, WM_REFRESH_TOOLBAR, WM_DEVICE_TILE_CHANGED, WM_REDRAW_MODULE_OBJECTS})
        EXPECT_EQ(m_window.Count(id), 1) << id;
}

TEST_F(DiscoveryTest, ClosingAnOnlineSystemWaitsForNoIntervalOfTheProtocol)
{
    // Every interval of the protocol a minute long: a close that waited for a tick, a retry, a keep-alive or the
    // next discovery request would take that long.
    ScopedFastTimings::Change([](CConnectionTimings& t) {
        t.connectRetryMs = t.idleTickMs = t.keepAliveSilenceMs = t.reconnectDelayMs = 60000;
        t.firstDiscoveryMs = t.discoveryIntervalMs = 60000;
    });
    // Six devices, so that a close which waited per device would add up.
    constexpr int kCount = 6;
    for (int n = 0; n < kCount; ++n)
        m_emulator.AddDevice(CEmulator::DistinctDevice(n));
    m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
    CNetworkSettings::Reload();
    m_core->SetOnline(true);
    ASSERT_TRUE(DiscoveryRunUntil([&] {
        if (m_core->GetDevices().size() != size_t(kCount))
            return false;
        for (const CDevice* device : m_core->GetDevices())
            if (!device->IsOnline())
                return false;
        return true;
    }));

    // Going offline and then closing the model, as quitting does.
    const auto start = std::chrono::steady_clock::now();
    m_core->SetOnline(false);
    m_core->SetMainWindow(nullptr);
    // Going offline, detaching the window and destroying the core are timed together.
    m_core.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    for (const CEmulatedDevice* emulated : m_emulator.Devices())
        EXPECT_TRUE(emulated->WaitFor([&] { return emulated->OpenConnections() == 0; }, 10s));

    // The fixture's destructor calls into m_core, so a fresh core must exist when the test ends.
    m_core = std::make_unique<CCore>();
    m_core->SetMainWindow(&m_window);
}

TEST_F(DiscoveryTest, AnAnswerThatArrivesAfterGoingOfflineIsDropped)
{
    m_core->SetOnline(true);
    SendFrom("127.0.0.5", {Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(3)))});
    // Let the network thread take the datagram, but not the UI thread.
    std::this_thread::sleep_for(200ms);
    m_core->SetOnline(false);
    // The delayed handling runs here and must find the system offline.
    Settle(200);
    EXPECT_TRUE(m_core->GetDevices().empty());
}

TEST_F(DiscoveryTest, TheBridgeIsProbedOnceAndTheDeviceOnItIsAddedAndClosedWithDiscovery)
{
    auto backend = std::make_shared<CFakeUsbSpiBackend>();
    CFakeUsbSpiDevice& bridge = backend->Device();
    bridge.QueueReply(Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(6))));
    // Installs the fake backend; Set returns the previous one, which is restored at the end.
    const auto previous = CUsbSpiBackend::Set(backend);

    m_core->SetOnline(true);
    ASSERT_TRUE(DiscoveryRunUntil([&] { return FindByMac(Mac(6)) != nullptr; }));
    const CDevice* device = FindByMac(Mac(6));
    EXPECT_NE(device->GetUsbHandle(), nullptr);
    EXPECT_EQ(device->GetIPAddress(), "");
    // The test pins the bus settings used for the probe.
    EXPECT_EQ(bridge.ControlByte(0), BYTE(14));
    EXPECT_EQ(bridge.ChipSelect(0), BYTE(1));
    EXPECT_EQ(bridge.Delay(0), (CFakeUsbSpiDevice::Delays{3, 0, 10, 10}));
    ASSERT_FALSE(bridge.Writes().empty());
    const auto probe = bridge.Writes().front();
    // The probe is a device-level GET_INFO with a four-byte value of 0, written with the bus
    // released and a 100 ms timeout. It is answered by a 256-byte read.
    EXPECT_EQ(probe.bytes, CEmuFrame::WithValue(-1, 0, DEVCMD_GET_INFO, 0).Encode());
    EXPECT_TRUE(probe.releaseBus);
    EXPECT_EQ(probe.timeoutMs, 100u);
    ASSERT_FALSE(bridge.Reads().empty());
    EXPECT_EQ(bridge.Reads().front().length, 256u);

    m_core->SendDiscoveryMessage();
    // A further discovery round does not open the bridge again.
    EXPECT_EQ(bridge.OpenCount(), 1);
    m_core->SetOnline(false);
    // Going offline closes the bridge too.
    EXPECT_FALSE(bridge.IsOpen());
    CUsbSpiBackend::Set(previous);
}

TEST_F(DiscoveryTest, ABridgeAnswerThatAnnouncesMoreThanWasReadCreatesNothing)
{
    auto backend = std::make_shared<CFakeUsbSpiBackend>();
    // The length word announces 400 bytes while the read takes 256, so nothing can be made of the
    // reply.
    backend->Device().QueueReply(WithLengthWord(Datagram(DEVCMD_GET_INFO, InfoRecord(301, Mac(6))), 400));
    const auto previous = CUsbSpiBackend::Set(backend);

    m_core->SetOnline(true);
    // Waits until the bridge was read, then settles so a device would have had time to appear.
    ASSERT_TRUE(DiscoveryRunUntil([&] { return !backend->Device().Reads().empty(); }));
    Settle(200);
    EXPECT_TRUE(m_core->GetDevices().empty());
    m_core->SetOnline(false);
    CUsbSpiBackend::Set(previous);
}

TEST_F(DiscoveryTest, AnAddressIsFreeUnlessItIsNoAddressOrADevicesOrALocalAdapters)
{
    m_env.Set("SONDERA_ADAPTERS", "127.0.0.1,10.20.30.40");
    CNetworkSettings::Reload();
    Add(m_core->CreateDevice(301, 0, "10.20.30.50", ""));
    const struct {
        const char* ip;
        bool free;
    } cases[] = {
        {"0.0.0.0", false},     {"", false},          {"not an address", false}, {"10.20.30", false},
        {"10.20.30.40", false}, {"127.0.0.1", false}, {"10.20.30.50", false},    {"10.20.30.51", true},
        {"192.168.1.77", true}, {"256.1.1.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCore::IsIPAddressFree(c.ip), c.free) << c.ip;
}

} // namespace
