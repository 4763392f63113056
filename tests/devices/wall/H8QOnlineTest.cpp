// An H8Q goes online against an emulated H8Q on loopback: reading mirrors the controller's configuration field by
// field; sending leaves the controller holding the document's configuration byte for byte.

#include "devices/wall/CH8QPaneWire.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/devices/wall/H8QPaneBytes.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/wall/CEmuH8Q.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

namespace h8q_test {
namespace {

// Each test calls Connectable first; it fills m_emu, m_emulated and m_device, which stay null
// until then.
class H8QOnlineTest : public H8QTest {
protected:
    // Release runs in the destructor body, so it happens before any member is destroyed, m_emu
    // included.
    ~H8QOnlineTest() override { m_online.Release(); }

    // Builds the emulated controller, registers it with the harness at device address 0, lets it
    // answer through that registration, then adds a document device with the same 405 the emulator
    // was made with and pairs the two. m_emulated must exist before Attach and Use take it, so
    // these steps keep this order.
    CH8QDevice* Connectable()
    {
        m_emu = std::make_unique<CEmuH8Q>(405, std::array<std::uint8_t, 6>{0x02, 0x48, 0x38, 0x51, 0x00, 0x77}, "Hall");
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_device = Add(405, 0x77);
        m_online.Use(*m_device, *m_emulated);
        return m_device;
    }
    // Passes the fixed limit 10000 on to FamilyOnline::RunUntil; every test asserts on the result.
    static bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 10000); }

    // Made before the emulator and gone after it, since the emulated device answers through it.
    std::unique_ptr<CEmuH8Q> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CH8QDevice* m_device = nullptr;
};

TEST_F(H8QOnlineTest, ReadingMirrorsTheControllerFieldByField)
{
    CH8QDevice* device = Connectable();
    // The state is changed on a copy and written back whole with SetState before connecting, so
    // the read sees all of it at once.
    CEmuH8QState state = m_emu->State();
    state.settings[84] = 45;  // screensaver time-out
    state.settings[92] = 1;   // orientation
    state.settings[101] = 1;  // daylight saving
    state.settings[105] = 10; // address
    state.users = {{"Anna", 123456}, {"Ben", 222}, {"Cleo", 999999}};
    // Pages 0-2 show the panes of slots 20, 70 and 40; page 1 is open to users 0 and 2.
    state.pageWords[0] = PageWord(2, 20, 0x1);
    state.pageWords[1] = PageWord(7, 70, 0x5);
    state.pageWords[2] = PageWord(4, 40);
    // Each kind k goes to slot 10 k, the slots the page words above name: kinds 2, 7 and 4 give
    // slots 20, 70 and 40.
    for (std::int32_t kind : {2, 7, 4})
        state.panes[std::size_t(10 * kind)] = SampleWire(kind, 10 * kind);
    // Only indices 3 and 8 are used; every other timed preset on the controller stays empty, which
    // the check of index 5 relies on.
    state.timedPresets[3].used = true;
    state.timedPresets[3].schedule = {0x0B, 6, 15, 0};
    state.timedPresets[3].entries = {{{0x02, 1, 2, 3, 4, 5}, 9}};
    state.timedPresets[8].used = true;
    state.timedPresets[8].name = "Evening";
    // The controller is one second short of midnight and the document's clock, set below, one
    // minute past the next midnight, so the offset read back is 1 + 60 = 61 seconds.
    state.clock = {2026, 5, 31, 23, 59, 59};
    state.serviceAnswer = 0;
    m_emu->SetState(state);
    namespace pt = boost::posix_time;
    device->SetClock([] { return pt::ptime(boost::gregorian::date(2026, 6, 1), pt::time_duration(0, 1, 0)); });
    device->GetTimedPreset(5).presets = {{Mac(kMacA), 1, 3}}; // unused on the controller: cleared

    // Direction 0 reads from the controller; the sending test passes 1.
    m_online.Connect(*m_core, 0);
    // Three 120s alone come before the two 172s that end the expected sequence, so Settle has to
    // hold as well.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(120) == 3 && m_online.Settle(); }));

    // The exact order the emulator received; any added, dropped or reordered request fails here.
    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated),
              (std::vector<std::int32_t>{104, 104, 166, 168, 164, 118, 170, 172, 172, 172, 172,
                                         172, 172, 172, 172, 172, 172, 120, 120, 120, 172, 172}));
    // 116 bytes, the size of state.settings, so WriteTo has to reproduce the controller's block
    // byte for byte, the four fields set above included.
    std::array<std::uint8_t, 116> settings{};
    device->GetSettings().WriteTo(settings.data());
    EXPECT_EQ(settings, state.settings);
    // The name given to the emulator's constructor.
    EXPECT_EQ(device->GetName(), "Hall");
    ASSERT_EQ(device->GetUserCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*device->GetUser(i),
                  (CUserInfo{state.users[std::size_t(i)].name, state.users[std::size_t(i)].pin, 0}));
    for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
        EXPECT_EQ(device->GetItemSlotWord(page), state.pageWords[std::size_t(page)]) << page;
    // Slots the controller holds empty must have no item; held ones must encode back to the exact
    // wire bytes the controller holds.
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot) {
        const CRemoteControlItemData* pane = device->GetItem(slot);
        if (state.panes[std::size_t(slot)].empty()) {
            EXPECT_EQ(pane, nullptr) << slot;
            continue;
        }
        ASSERT_NE(pane, nullptr) << slot;
        EXPECT_EQ(h8q::EncodePane(slot, *pane), state.panes[std::size_t(slot)]) << slot;
    }
    for (int i = 0; i < CH8QDevice::kTimedPresets; ++i) {
        SCOPED_TRACE("timed preset " + std::to_string(i));
        const CH8QTimedPresetRecallItemData& t = device->GetTimedPreset(i);
        const CEmuH8QTimedPreset& e = state.timedPresets[std::size_t(i)];
        // Every index is asked for at the start; a used one is asked for again after the list.
        const std::array<std::uint8_t, 4> schedule{t.flags, t.hour, t.minute, t.spare};
        EXPECT_EQ(schedule, e.schedule);
        EXPECT_EQ(t.name, e.name);
        ASSERT_EQ(t.presets.size(), e.entries.size());
        for (std::size_t k = 0; k < e.entries.size(); ++k) {
            EXPECT_EQ(t.presets[k].mac.Bytes(), e.entries[k].first);
            EXPECT_EQ(t.presets[k].preset, e.entries[k].second);
        }
    }
    EXPECT_EQ(device->GetClockOffset(), 61);
    // 61 is one past 60, the offset at which the paint plan test still shows no clock notice.
    EXPECT_TRUE(device->ClockNeedsSetting());
    EXPECT_TRUE(device->AreServiceControlsShown());
}

TEST_F(H8QOnlineTest, SendingLeavesTheControllerHoldingTheDocumentByteForByte)
{
    CH8QDevice* device = Connectable();
    // Fills the document that the assertions below compare against: the name Lobby, two users,
    // panes at slots 10 to 70 and timed preset 0.
    FillSample(*device);

    // Direction 1 sends the document to the controller.
    m_online.Connect(*m_core, 1);
    // 166 is the last command of the send, so a single one marks its end.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(166) == 1 && m_online.Settle(); }));

    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated),
              (std::vector<std::int32_t>{104, 138, 113, 165, 114, 114, 114, 114, 114, 114, 114, 163,
                                         173, 173, 173, 173, 173, 173, 173, 173, 173, 173, 171, 166}));
    const CEmuH8QState state = m_emu->State();
    // NameOf reads the name out of the settings block.
    EXPECT_EQ(CEmuH8Q::NameOf(state.settings), "Lobby");
    std::array<std::uint8_t, 116> settings{};
    device->GetSettings().WriteTo(settings.data());
    // The display fields: time-outs, orientation, bezel colour and the four flag bytes.
    EXPECT_TRUE(std::equal(settings.begin() + 84, settings.begin() + 104, state.settings.begin() + 84));
    EXPECT_EQ(state.users, (std::vector<CEmuH8QUser>{{"Anna", 123456}, {"Ben", 654321}}));
    for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
        EXPECT_EQ(state.pageWords[std::size_t(page)], device->GetItemSlotWord(page)) << page;
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot) {
        // FillSample's panes: slots 10, 20 up to 70 hold a pane of kind slot / 10; slot 0 and all
        // other slots stay empty.
        const bool held = slot % 10 == 0 && slot > 0 && slot <= 70;
        EXPECT_EQ(state.panes[std::size_t(slot)], held ? SampleWire(slot / 10, slot) : std::vector<std::uint8_t>())
            << slot;
    }
    EXPECT_EQ(state.timedPresets[0].schedule, (std::array<std::uint8_t, 4>{0x03, 7, 30, 0}));
    EXPECT_EQ(state.timedPresets[0].entries, (std::vector<std::pair<std::array<std::uint8_t, 6>, std::int32_t>>{
                                                 {{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}, 5}}));
    // Indices 1 to 9 carry default names numbered from one, so index 1 gets Timed Preset 2.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(state.timedPresets[std::size_t(i)].name, "Timed Preset " + std::to_string(i + 1));
}

// What the controller sends by itself: its status block, a notification and the actions done on it, which reach
// the DSP devices of the system.
TEST_F(H8QOnlineTest, WhatTheControllerSendsByItselfIsKeptPostedOrRelayed)
{
    CH8QDevice* device = Connectable();
    // A recording device stands for the DSP; what is relayed to it collects in received.
    auto* dsp = CCoreTestAccess::AddDevice(
        *m_core, std::make_unique<RecordingDevice>(m_core.get(), 203, 95, "Amp", CMACAddress(2, 0, 0, 0, 0, 12)));
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    // Drops what was posted while connecting, so the counts below cover only the three sends.
    m_window.Take();

    m_emulated->SendStatusReport({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    m_emulated->SendNotify(77);
    // A frame for command 135 whose first four bytes are not passed on: the DSP gets only the last
    // three.
    m_emulated->SendFrame(CEmuFrame{-1, 0, 135, {9, 9, 9, 9, 0x10, 0x20, 0x30}});
    // Only the relay is waited for; the status block and the posted messages are checked after it.
    ASSERT_TRUE(RunUntil([&] { return !dsp->received.empty(); }));
    EXPECT_EQ(device->GetStatusBlock(), (std::array<std::uint8_t, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const auto posted = m_window.Take();
    // One message each for the single status report and the single notification.
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_STATUS_REPORTED), 1);
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_WORD_REPORTED), 1);
    ASSERT_EQ(dsp->received.size(), 1u);
    EXPECT_EQ(dsp->received[0].first, 135);
    EXPECT_EQ(dsp->received[0].second, (std::vector<std::uint8_t>{0x10, 0x20, 0x30}));
}

} // namespace
} // namespace h8q_test
