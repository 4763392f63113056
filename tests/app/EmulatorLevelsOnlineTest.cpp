// With the system monitor shown, the emulated DSP devices of every family send their level reports on their own, as
// a person trying the program with the emulator meets them: the monitor's meters get levels that move, and an output
// the user mutes reads silence.

#include "app/CMainDlg.h"
#include "app/CMainView.h"
#include "comm/CDevice.h"
#include "core/CAppPreferences.h"
#include "core/ParamRouting.h"
#include "foundation/CParamValue.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CPlatformApp.h"
#include "tests/app/EmulatorMainDlgFixture.h"
#include "tests/emulator/CEmuDeviceChoice.h"
#include "tests/emulator/CEmulator.h"

#include <algorithm>
#include <map>

// Named: the test program is built a few files at a time as one unit.
namespace emulator_levels_online_test {

struct LevelCase {
    std::string family; // as --device names it
    int output;         // the program's channel number of the output muted
};

// A level a signal gives, between -60 and -1 dB: not the meter's initial 0 and not the silence a muted output gives.
bool IsSignal(std::int32_t hundredths)
{
    return hundredths > -6000 && hundredths < -100;
}

// Silence: a level word of 0, which reads as the lowest level its conversion gives, far below any signal.
bool IsSilence(std::int32_t hundredths)
{
    return hundredths < -12000;
}

class EmulatorLevelsOnlineTest : public EmulatorMainDlgTest {};

TEST_F(EmulatorLevelsOnlineTest, EveryDspFamilySendsMovingLevelsAndAMutedOutputReadsSilence)
{
    const std::vector<LevelCase> cases = {
        {"R7A", 4}, {"Q5M", 4}, {"X9", 2}, {"R7B", 8}, {"ZKN52", 0}, {"R7C", 8},
    };
    CEmulator emulator;
    std::vector<CEmulatedDevice*> emulated;
    for (size_t n = 0; n < cases.size(); ++n) {
        emulated.push_back(&emulator.AddFamilyDevice(EmuChosenDevice(EmuParseDeviceChoice(cases[n].family), int(n))));
        emulated.back()->SendLevelReports(true, std::chrono::milliseconds(25));
    }
    PointAt(emulator);

    CMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CCore& core = dlg.GetCore();
    CSysMonPanel* monitor = CSystemPanels::Of(core).GetMonitorPanel();
    core.SetRightPanel(monitor);
    dlg.GetRightPane()->SetPanel(monitor);
    core.GetPreferences().goOnlineMode = CAppPreferences::GoOnlineReadDevices;
    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));

    std::vector<CDevice*> devices(cases.size(), nullptr);
    auto find = [&] {
        for (size_t n = 0; n < cases.size(); ++n)
            for (CDevice* device : core.GetDevices())
                if (device->GetIPAddress() == emulated[n]->Address())
                    devices[n] = device;
    };
    // Read and idle, so that nothing of the session's reading comes after the user's changes. Six devices read under
    // the sanitizers on a loaded machine take long: the bounds are generous, and each wait ends once it holds.
    auto idle = [](CDevice* device) {
        if (device == nullptr || !device->IsOnline())
            return false;
        std::lock_guard lock(device->GetMutex());
        return !device->IsBulkReadBusy() && device->GetQueue().empty() && !device->GetInFlight();
    };
    const bool allIdle = CPlatformApp::ProcessEventsUntil(
        [&] {
            find();
            return std::all_of(devices.begin(), devices.end(), idle);
        },
        60000);
    ASSERT_TRUE(allIdle);

    auto level = [&](size_t n) {
        return core.GetParamValue(CParamAddress(devices[n]->GetKey(), cases[n].output, 7, 0, 0, 0)).GetHundredths();
    };
    auto mute = [&](size_t n, bool on) {
        std::vector<CIntRect> dirty;
        core.SetParamValue(
            CParamValue(CParamAddress(devices[n]->GetKey(), cases[n].output, 0, 1, 0, 0), on ? 1 : 0, PVT_BOOL),
            CParamChange::FromPanel(nullptr, &dirty));
    };

    // Every output carries a signal, and it moves.
    for (size_t n = 0; n < cases.size(); ++n)
        mute(n, false);
    std::map<size_t, std::int32_t> first;
    std::map<size_t, bool> moved;
    CPlatformApp::ProcessEventsUntil(
        [&] {
            for (size_t n = 0; n < cases.size(); ++n) {
                const std::int32_t now = level(n);
                if (!IsSignal(now))
                    continue;
                if (!first.contains(n))
                    first[n] = now;
                else if (now != first[n])
                    moved[n] = true;
            }
            return moved.size() == cases.size();
        },
        20000);
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].family);
        EXPECT_TRUE(first.contains(n)) << "no signal on channel " << cases[n].output << ", it reads " << level(n);
        EXPECT_TRUE(moved[n]) << "the level stays at " << level(n);
    }

    // A muted output reads silence, while the device goes on sending levels.
    for (size_t n = 0; n < cases.size(); ++n)
        mute(n, true);
    const auto sentBefore = emulated.front()->Events().size();
    CPlatformApp::ProcessEventsUntil(
        [&] {
            for (size_t n = 0; n < cases.size(); ++n)
                if (!IsSilence(level(n)))
                    return false;
            return true;
        },
        20000);
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].family);
        EXPECT_TRUE(IsSilence(level(n))) << "it reads " << level(n);
    }
    EXPECT_GT(emulated.front()->Events().size(), sentBefore);

    ASSERT_TRUE(dlg.OnCommand(CMainDlg::ID_GO_ONLINE));
    CPlatformApp::ProcessEventsUntil(
        [&] {
            return std::none_of(emulated.begin(), emulated.end(),
                                [](const CEmulatedDevice* device) { return device->OpenConnections() != 0; });
        },
        20000);
    dlg.DrainPostedMessages();
    dlg.GetRightPane()->SetPanel(nullptr);
}

} // namespace emulator_levels_online_test
