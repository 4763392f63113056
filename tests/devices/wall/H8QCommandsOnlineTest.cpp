// The H8Q's panel commands against an emulated H8Q on loopback: what the controller holds after a paste, a lock,
// a clock setting, a pane colour and the block uploads, and an edit that is still there after going offline and
// online again.

#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/H8QParams.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/devices/wall/H8QUploadBytes.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/wall/CEmuH8Q.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

namespace h8q_test {
namespace {

// The message the test expects when the lock is tried after three wrong PINs.
const char* const kH8QLockedOut = "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";

// The progress the device posts to the window registered on it.
class H8QOnlineProgress : public CWindow {
public:
    // The percentages in the order they were posted.
    std::vector<int> percents;

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        // The payload is read in the if's init-statement, but a value is kept only for a progress
        // message that carries one.
        if (const auto* p = GetPayload<COperationProgressPayload>(); message == WM_OPERATION_PROGRESS && p)
            percents.push_back(p->percent);
        return 0;
    }
};

// Wrong PINs are counted in the application-data folder that the model reads when it is made: the folder is set
// (a base before the fixture) before the model exists.
class H8QCommandsOnlineTest : protected ProgramUiHome, public H8QTest {
protected:
    // Runs before any member or base is destroyed, so the connection ends while the emulator and
    // model device still exist.
    ~H8QCommandsOnlineTest() override { m_online.Release(); }

    void GoOnline()
    {
        // The emulated controller is model 405 with a MAC ending in 0x77 and is named Hall; the
        // model device added below uses the same model and last byte, so the two pair up.
        m_emu = std::make_unique<CEmuH8Q>(405, std::array<std::uint8_t, 6>{0x02, 0x48, 0x38, 0x51, 0x00, 0x77}, "Hall");
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_device = Add(405, 0x77);
        Reconnect(0);
    }
    void Reconnect(int mode)
    {
        // Reconnecting reuses the same device and emulated pair, which lets a test go offline and
        // come back. The wait succeeds only once the device reports online and the link has
        // settled.
        m_online.Use(*m_device, *m_emulated);
        m_online.Connect(*m_core, mode);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_device->IsOnline() && m_online.Settle(); }));
    }
    void Command(std::int32_t id, std::int32_t value = 1)
    {
        std::vector<CIntRect> dirty;
        // Writes through the core as the panel does. The dirty rectangles are collected and then
        // dropped.
        m_core->SetParamValue(CParamValue(CParamAddress(m_device->GetKey(), -1, 0, id, 0, 0), value, PVT_INTEGER),
                              CParamChange{.dirtyRects = &dirty});
    }
    void Text(std::int32_t id, const std::string& text)
    {
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(CParamAddress(m_device->GetKey(), -1, 0, id, 0, 0), text),
                              CParamChange{.dirtyRects = &dirty});
    }
    bool Settle() { return m_online.Settle(); }
    // The word at offset 76 of the emulator's 116-byte settings block, which the lock test
    // compares with the PIN.
    std::int32_t EmuLockWord() { return WordAt(m_emu->State().settings, 76); }
    static std::int32_t WordAt(const std::array<std::uint8_t, 116>& b, std::size_t at)
    {
        // Little-endian: byte 0 is lowest. The top byte is widened to unsigned before the shift by
        // 24, so a value of 0x80 or more never shifts into int's sign bit.
        return std::int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
    }

    std::unique_ptr<CEmuH8Q> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CH8QDevice* m_device = nullptr;
};

TEST_F(H8QCommandsOnlineTest, PasteLeavesTheControllerEqualToTheSourceExceptItsOwnFields)
{
    GoOnline();
    const CEmuH8QState before = m_emu->State();
    CH8QDevice* source = Add(405, 0x10);
    // The source gets the sample content; its users and timed presets are checked further down.
    FillSample(*source);
    // Context command 1 on the source, then command 2 on the connected device, make up the paste
    // this test checks.
    source->OnContextCommand(1, 0);
    m_device->OnContextCommand(2, 0);
    ASSERT_TRUE(Settle());

    const CEmuH8QState after = m_emu->State();
    std::array<std::uint8_t, 116> copied{};
    // The source's settings are laid out in the same 116-byte form the emulator keeps, so they can
    // be compared byte by byte.
    source->GetSettings().WriteTo(copied.data());
    // The display fields come from the copy; the name, MAC, firmware, lock, permissions and network settings stay.
    for (std::size_t at = 0; at < 116; ++at) {
        // Only bytes 84 to 103 must match the copy; every other byte must be what the controller
        // held before the paste.
        const bool display = at >= 84 && at < 104;
        EXPECT_EQ(after.settings[at], display ? copied[at] : before.settings[at]) << "settings byte " << at;
    }
    for (int page = 0; page < 100; ++page)
        EXPECT_EQ(after.pageWords[std::size_t(page)], source->GetItemSlotWord(page)) << page;
    for (int slot = 0; slot < 100; ++slot) {
        const CRemoteControlItemData* pane = source->GetItem(slot);
        // An empty source slot must leave an empty record on the controller.
        EXPECT_EQ(after.panes[std::size_t(slot)], pane ? h8q::EncodePane(slot, *pane) : std::vector<std::uint8_t>{})
            << slot;
    }
    EXPECT_EQ(after.users, (std::vector<CEmuH8QUser>{{"Anna", 123456}, {"Ben", 654321}}));
    const CEmuH8QTimedPreset& timed = after.timedPresets[0];
    EXPECT_EQ(timed.schedule, (std::array<std::uint8_t, 4>{0x03, 7, 30, 0}));
    ASSERT_EQ(timed.entries.size(), 1u);
    EXPECT_EQ(timed.entries[0].second, 5);
    EXPECT_EQ(after.timedPresets[1].name, source->GetTimedPreset(1).name);
    // The model still describes the controller it is connected to.
    EXPECT_EQ(m_device->GetName(), "Hall");
    EXPECT_EQ(m_device->GetSettings().mac, (std::array<std::uint8_t, 6>{0x02, 0x48, 0x38, 0x51, 0x00, 0x77}));
}

TEST_F(H8QCommandsOnlineTest, LockUnlockAndThreeWrongPins)
{
    GoOnline();
    {
        // Each lock takes two PIN answers, the PIN and its confirmation, and the controller's lock
        // word becomes that PIN.
        ScopedModalScript modals;
        AnswerPin(modals, "2468");
        AnswerPin(modals, "2468");
        Command(WALL_PARAM_LOCK);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EmuLockWord(), 2468);
    EXPECT_TRUE(m_device->IsLocked());
    {
        // Unlocked with the PIN, then a lock whose confirmation differs: refused, nothing sent.
        ScopedModalScript modals;
        AnswerPin(modals, "2468");
        AnswerPin(modals, "1357");
        AnswerPin(modals, "1358");
        modals->ExpectMessageBox(IDOK);
        Command(WALL_PARAM_LOCK);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(EmuLockWord(), 0);
        Command(WALL_PARAM_LOCK, 2);
        // Four prompts were asked: the unlock PIN, the new PIN, the differing confirmation, and
        // the refusal message.
        ASSERT_EQ(modals->Asked().size(), 4u);
        EXPECT_EQ(modals->Asked()[3].text, "Confirmation PIN does not match");
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EmuLockWord(), 0);
    EXPECT_FALSE(m_device->IsLocked());
    {
        ScopedModalScript modals;
        AnswerPin(modals, "9753");
        AnswerPin(modals, "9753");
        Command(WALL_PARAM_LOCK, 3);
    }
    ASSERT_TRUE(Settle());
    // Each of the three wrong unlock attempts shows one PIN prompt followed by a message box.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ScopedModalScript modals;
        AnswerPin(modals, "1111");
        modals->ExpectMessageBox(IDOK);
        Command(WALL_PARAM_LOCK, 4 + attempt);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "Wrong PIN number");
    }
    {
        // After three wrong PINs no PIN is asked; only the lockout message appears, and the lock
        // with 9753 stays.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Command(WALL_PARAM_LOCK, 8);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, kH8QLockedOut);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EmuLockWord(), 9753);
    EXPECT_TRUE(m_device->IsLocked());
}

TEST_F(H8QCommandsOnlineTest, TheClockFrameCarriesTheLocalTimeInItsSeventeenBytes)
{
    GoOnline();
    namespace pt = boost::posix_time;
    // A fixed clock makes the frame predictable.
    m_device->SetClock([] { return pt::ptime(boost::gregorian::date(2027, 2, 28), pt::time_duration(23, 4, 59)); });
    m_device->SetClockOffset(500);
    Command(H8Q_PARAM_SET_DEVICE_TIME);
    ASSERT_TRUE(Settle());
    // The expected frame holds the fixed clock's year, month, day, hour, minute and second as
    // given, with no trace of the offset of 500, and the offset reads 0 afterwards.
    EXPECT_EQ(m_emu->State().lastClock, Bytes().Int(13).Int(2027).Raw({2, 28, 23, 4, 59}).Zeros(4).data);
    EXPECT_EQ(m_device->GetClockOffset(), 0);
}

TEST_F(H8QCommandsOnlineTest, ThePaneColourFromTheColourDialogReachesThePane)
{
    GoOnline();
    m_device->AddPage(H8Q_ADD_GAIN_CHANGE);
    ASSERT_TRUE(Settle());
    {
        ScopedModalScript modals;
        // The dialog answers 0x00332211, which in the stated order is red 0x11, green 0x22, blue
        // 0x33.
        modals->ExpectColour(0x00332211); // Windows order: blue, green, red
        Command(H8Q_PARAM_PANE_COLOUR, 0);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].colour, 0u) << "the dialog starts at black";
    }
    ASSERT_TRUE(Settle());
    const std::vector<std::uint8_t> record = m_emu->State().panes[0];
    ASSERT_GE(record.size(), 16u);
    // The record's colour word holds A, R, G, B from the highest byte down.
    EXPECT_EQ(std::uint32_t(record[12] | record[13] << 8 | record[14] << 16 | std::uint32_t(record[15]) << 24),
              0xFF112233u);
    EXPECT_EQ(m_device->GetItem(0)->GetColour().GetARGB(), 0xFF112233u);
    {
        // Cancelled: nothing changes and nothing goes out.
        ScopedModalScript modals;
        // A cancelled dialog: Idle confirms that no frame was queued.
        modals->ExpectColour(std::nullopt);
        Command(H8Q_PARAM_PANE_COLOUR, 0);
    }
    EXPECT_TRUE(m_online.Idle());
}

TEST_F(H8QCommandsOnlineTest, UploadsArriveBlockByBlockAndARefusalEndsAtAHundred)
{
    GoOnline();
    CScratchFolder folder;
    H8QOnlineProgress progress;
    // Each upload writes the file, clears the earlier percentages, scripts the file dialog and the
    // dismissed progress dialog, issues the command, and then registers the progress window.
    auto upload = [&](std::int32_t id, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        WriteBytes(path, bytes);
        progress.percents.clear();
        ScopedModalScript modals;
        modals->ExpectOpenFile(path.string());
        modals->ExpectDialog({}, IDCANCEL); // the progress dialog, dismissed: the transfer goes on
        Command(id);
        m_device->SetProgressWindow(&progress);
    };

    // 2049 bytes make three 1024-byte blocks (1024, 1024, 1). Integer percentages after each block
    // are 100 × 1 / 3 = 33, 200 / 3 = 66, and 100.
    const std::vector<std::uint8_t> flash = MakeEveFile({.size = 2049});
    upload(H8Q_PARAM_SET_EVE_FLASH, folder.Path() / "flash.bin", flash);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return progress.percents.size() == 3 && Settle(); }));
    EXPECT_EQ(progress.percents, (std::vector<int>{33, 66, 100}));
    CEmuH8QState state = m_emu->State();
    EXPECT_EQ(state.eveFlash.blocks, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(state.eveFlash.blockCount, 3);
    EXPECT_EQ(state.eveFlash.bytes, flash);

    const std::vector<std::uint8_t> picture = MakePng({100, 20, 8, 2, 0, 0});
    upload(H8Q_PARAM_SET_SCREENSAVER, folder.Path() / "saver.png", picture);
    // Rounds up, so a trailing partial block counts as one block.
    const std::size_t blocks = (picture.size() + 1023) / 1024;
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return progress.percents.size() == blocks && Settle(); }));
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_EQ(m_emu->State().screensaver.bytes, picture);

    // The controller takes block 0 of the logo and refuses block 1: the transfer ends, its progress goes to 100.
    state = m_emu->State();
    // With block 1 refused, block 0 is accepted, a warning is shown, and progress jumps to 100.
    state.refuseBlock = 1;
    m_emu->SetState(state);
    const std::vector<std::uint8_t> logo = MakePng({180, 60, 8, 2, 0, 0});
    const int logoBlocks = int((logo.size() + 1023) / 1024);
    // More than two blocks are needed so the refusal stops the transfer before its last block.
    // With 3 blocks, the expected percentages are 33, then 100.
    ASSERT_GT(logoBlocks, 2);
    {
        ScopedModalScript warning;
        warning->ExpectMessageBox(IDOK);
        upload(H8Q_PARAM_SET_LOGO, folder.Path() / "logo.png", logo);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return progress.percents.size() == 2 && Settle(); }));
        ASSERT_EQ(warning->Asked().size(), 1u);
        EXPECT_EQ(warning->Asked()[0].text, "Error loading logo bitmap file. Aborting.");
    }
    EXPECT_EQ(progress.percents, (std::vector<int>{100 / logoBlocks, 100}));
    EXPECT_EQ(m_emu->State().logo.blocks, std::vector<std::int32_t>{0});
    EXPECT_FALSE(m_device->GetPictureTransfer().IsRunning());
    m_device->SetProgressWindow(nullptr);
}

TEST_F(H8QCommandsOnlineTest, AnEditSurvivesGoingOfflineAndOnline)
{
    GoOnline();
    Text(WALL_PARAM_NAME, "Reception");
    Command(WALL_PARAM_SCREENSAVER_TIMEOUT, 75);
    Command(H8Q_PARAM_ORIENTATION_1);
    Command(H8Q_PARAM_RTC_FREQUENCY, 3276500);
    Command(H8Q_PARAM_SEND_RTC_FREQUENCY);
    m_device->AddPage(H8Q_ADD_ROUTING_CHANGE);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_emu->State().rtcFrequency, 3276500);

    // Going offline and then changing the model's name, timeout and slot 0 sets up the check
    // below: after reconnecting, the controller's values replace these local changes.
    m_online.Release();
    m_device->SetName("Forgotten");
    m_device->GetSettings().screensaverTimeout = 5;
    m_device->SetItemSlot(0, 0, nullptr);
    Reconnect(0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_emulated->CountCommand(120) >= 1 && Settle(); }));
    EXPECT_EQ(m_device->GetName(), "Reception");
    EXPECT_EQ(m_device->GetSettings().screensaverTimeout, 75);
    EXPECT_EQ(m_device->GetSettings().screenOrientation, 1);
    ASSERT_EQ(m_device->GetItemCount(), 1);
    ASSERT_NE(m_device->GetItem(0), nullptr);
    // Slot 0 again holds the routing-change pane added before going offline, under its default
    // name.
    EXPECT_EQ(m_device->GetItem(0)->GetKind(), 3);
    EXPECT_EQ(m_device->GetItem(0)->GetName(), "Routing Change");
}

TEST_F(H8QCommandsOnlineTest, ClosingTheFirmwareDialogWithoutAnUploadKeepsTheVersion)
{
    GoOnline();
    // No firmware file is found, so taking the newest version whatever the dialog did would set 0.
    m_device->GetSettings().firmwareVersion = 0x0105;
    ScopedModalScript modals;
    modals->ExpectOpenFile(std::nullopt);
    modals->ExpectDialog({}, IDCANCEL);
    Command(WALL_PARAM_UPGRADE_FIRMWARE);
    EXPECT_EQ(m_device->GetFirmwareVersion(), 0x0105);
}

} // namespace
} // namespace h8q_test
