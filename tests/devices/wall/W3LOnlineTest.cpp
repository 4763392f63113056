// A W3L goes online against an emulated W3L on loopback: reading mirrors the controller field by field, writing
// leaves it holding the document's pages byte for byte; pictures, firmware and actions on the controller travel.

#include "devices/wall/W3LPageRecord.h"
#include "devices/wall/W3LParams.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/devices/wall/W3LFixture.h"
#include "tests/emulator/wall/CEmuW3L.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace w3l_test;

namespace {

// A page record as the controller keeps it: the program's write message without its four spare bytes.
std::vector<std::uint8_t> Record(const CW3LItemData& page, std::int32_t slot)
{
    // EncodePage's result is dereferenced without a check, so only a page that encodes may be
    // passed. The last four bytes are then dropped, so the message must hold at least four.
    auto payload = *w3l::EncodePage(page, slot);
    payload.resize(payload.size() - 4);
    return payload;
}

class W3LOnlineTest : public W3LTest {
protected:
    // The order matters: m_online creates the emulated device, the emulator is attached to it, and
    // only then is the W3L under test bound to it. No connection is made here; each test calls
    // Connect itself.
    W3LOnlineTest()
    {
        const CMACAddress mac = device->GetMACAddress();
        m_emu = std::make_unique<CEmuW3L>(mac.Bytes(), "Foyer");
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_online.Use(*device, *m_emulated);
    }
    // Releases the binding made by Use while the emulator and the emulated device are still
    // members of the fixture.
    ~W3LOnlineTest() override { m_online.Release(); }

    // Polls until done returns true, passing 10000 as FamilyOnline's bound. Every caller ASSERTs
    // the result, so a run that never gets there fails the test.
    bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 10000); }

    // Made before the emulator and gone after it, since the emulated device answers through it.
    std::unique_ptr<CEmuW3L> m_emu;
    FamilyOnline m_online;
    // Set in the constructor from the reference m_online.Emulate returns; the tests read the
    // commands seen and the device's address through it.
    CEmulatedDevice* m_emulated = nullptr;
};

TEST_F(W3LOnlineTest, ReadingMirrorsSettingsNameAddressAndPages)
{
    auto settings = m_emu->Settings();
    settings[76] = 0x39; // lock word
    settings[84] = 33;   // screensaver
    settings[92] = 1;    // static address 192.168.5.9/20
    settings[93] = 192;
    settings[94] = 168;
    settings[95] = 5;
    settings[96] = 9;
    settings[97] = 20;
    m_emu->SetSettings(settings);
    CW3LGainChangeItemData gain("Hall");
    gain.minGain = -2500;
    gain.displayOffset = 300;
    gain.gains = {Target(1, 301, 0, 1, 0, 0), Target(2, 302, 1, 2, 3, 0)};
    CW3LSourceSelectItemData source("Inputs");
    source.outputs = {Target(3, 303, 0, 4, 0, 0)};
    source.states = {{"Mic", {Target(3, 303, 1, 4, 0, 0)}}};
    CW3LPresetRecallItemData preset("Scenes");
    preset.presets = {{Mac(4), 12, 0}};
    // Each page is held as the controller keeps it, through Record, at the same slot its record
    // was encoded for.
    m_emu->SetPage(0, Record(gain, 0));
    m_emu->SetPage(1, Record(source, 1));
    m_emu->SetPage(2, Record(preset, 2));
    // Pages the document had that the controller does not are gone after reading.
    for (int slot = 0; slot < 5; ++slot)
        device->SetPage(slot, std::make_unique<CW3LRoutingChangeItemData>("old"));
    device->SetIPAddress(m_emulated->Address());

    m_online.Connect(core, 0);
    // Waits until the emulated device has seen command 120 three times, as many as the pages it
    // holds, and the connection has settled. The five "old" routing pages put in the document must
    // then be gone, leaving exactly three.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(120) == 3 && m_online.Settle(); }));

    // The whole settings block is taken byte for byte, including the lock word, screensaver and
    // address bytes written above.
    EXPECT_EQ(device->GetSettings().Bytes(), settings);
    EXPECT_EQ(device->GetName(), "Foyer");
    EXPECT_EQ(device->GetSettings().GetLockWord(), 0x39);
    EXPECT_EQ(device->GetIpEdit().GetIpAddress(), (std::array<std::uint8_t, 4>{127, 0, 0, 2}));
    EXPECT_EQ(device->GetIpEdit().GetPrefixLength(), 20);
    ASSERT_EQ(device->GetItemCount(), 3);
    ExpectSamePage(*device->GetPage(0), gain);
    ExpectSamePage(*device->GetPage(1), source);
    ExpectSamePage(*device->GetPage(2), preset);
}

TEST_F(W3LOnlineTest, AReadWithGapsInTheControllersSlotsLeavesBothHoldingTheSamePages)
{
    const CW3LPresetRecallItemData first("First");
    CW3LGainChangeItemData second("Second");
    second.gains = {Target(1, 301, 0, 1, 0, 0)};
    CW3LPresetRecallItemData third("Third");
    // The controller leaves slots 0 and 2 empty. After the read, the document holds the three
    // pages packed in order, so slot 3's "Second" becomes index 1, as the name check shows.
    m_emu->SetPage(1, Record(first, 1));
    m_emu->SetPage(3, Record(second, 3));
    m_emu->SetPage(4, Record(third, 4));

    m_online.Connect(core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(120) == 3 && m_online.Settle(); }));
    ASSERT_EQ(device->GetItemCount(), 3);
    EXPECT_EQ(device->GetPage(1)->GetName(), "Second");

    // An edit of the second page after the read.
    Set(CParamValue(CParamAddress(kKey, -1, 0, WALL_PARAM_SELECTED_PAGE, 0, 0), 1, PVT_INDEX));
    Set(CParamValue(CParamAddress(kKey, -1, 0, WALL_PARAM_PAGE_NAME, 1, 0), std::string("Renamed")));
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    // After the edit the controller is compacted as well: each slot holds exactly the record of
    // the document's page at that index, and every slot past the last page is empty.
    for (int slot = 0; slot < CEmuW3L::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const CW3LItemData* page = device->GetPage(slot);
        if (page == nullptr)
            EXPECT_TRUE(m_emu->Page(slot).empty());
        else
            EXPECT_EQ(m_emu->Page(slot), Record(*page, slot));
    }
}

TEST_F(W3LOnlineTest, WritingLeavesTheControllerHoldingTheDocumentsPagesOnly)
{
    // Six pages of the controller's own, so that four must be cleared when the document writes
    // only two.
    for (int slot = 0; slot < 6; ++slot)
        m_emu->SetPage(slot, Record(CW3LGainChangeItemData("controller's own"), slot));
    auto gain = std::make_unique<CW3LGainChangeItemData>("Hall");
    gain->gains = {Target(1, 301, 0, 1, 0, 0, 30)};
    gain->minGain = -2500;
    gain->maxGain = 600;
    gain->displayOffset = 150;
    auto routing = std::make_unique<CW3LRoutingChangeItemData>("Mutes");
    routing->mutes = {Target(2, 302, 12, 3, 1, 1, 31)};
    // The expected records are taken while the pages are still reachable, before they are moved
    // into the device.
    const std::vector<std::uint8_t> expected[] = {Record(*gain, 0), Record(*routing, 1)};
    device->SetPage(0, std::move(gain));
    device->SetPage(1, std::move(routing));
    device->SetName("Document");
    device->GetSettings().SetScreensaverTimeout(25);
    device->GetSettings().SetDisplayOffTimeout(90);

    m_online.Connect(core, 1);
    // Mode 1 is the writing mode of these tests. The wait is for command 116 four times, one for
    // each of slots 2 to 5 that must be emptied.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(116) == 4 && m_online.Settle(); }));

    // The connection's identity check, then the session.
    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated),
              (std::vector<std::int32_t>{104, 138, 113, 114, 114, 118, 116, 116, 116, 116}));
    // In the EmuW3L test below, 113 carries the name, 138 the two time-outs, each 114 writes a
    // page and each 116 clears a slot. So the two 114s and the four 116s in the sequence match the
    // two pages kept and the four cleared.
    EXPECT_EQ(m_emu->Page(0), expected[0]);
    EXPECT_EQ(m_emu->Page(1), expected[1]);
    // What the controller read, field by field from its own layout.
    const auto held0 = m_emu->DecodedPage(0);
    ASSERT_TRUE(held0);
    EXPECT_EQ(held0->kind, CW3LItemData::KindGainChange);
    EXPECT_EQ(held0->name, "Hall");
    // The step was never set on the page, so 50 is the value it holds from construction, and the
    // controller decodes the same.
    EXPECT_EQ(std::make_tuple(held0->minimum, held0->maximum, held0->step, held0->displayOffset),
              std::make_tuple(-2500, 600, 50, 150));
    ASSERT_EQ(held0->targets.size(), 1u);
    // The device key 30 given to the target has no place among the fields the controller decodes;
    // the MAC ending 1 and the point fields are what it holds.
    EXPECT_EQ(held0->targets[0], (CEmuWallTarget{{0x02, 0x10, 0x20, 0x30, 0x40, 1}, 301, 0, 1, 0, 0}));
    const auto held1 = m_emu->DecodedPage(1);
    ASSERT_TRUE(held1);
    ASSERT_EQ(held1->targets.size(), 1u);
    EXPECT_EQ(held1->targets[0], (CEmuWallTarget{{0x02, 0x10, 0x20, 0x30, 0x40, 2}, 302, 12, 3, 1, 1}));
    for (int slot = 2; slot < CEmuW3L::kSlots; ++slot)
        EXPECT_TRUE(m_emu->Page(slot).empty()) << slot;
    const auto held = m_emu->Settings();
    // The name is read as a C string from the start of the settings block, and the two time-outs
    // as little-endian integers at bytes 84 and 88.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data())), "Document");
    EXPECT_EQ(IntAt({held.begin(), held.end()}, 84), 25);
    EXPECT_EQ(IntAt({held.begin(), held.end()}, 88), 90);
}

TEST_F(W3LOnlineTest, WritingKeepsTheDocumentsNameAndTimeOutsInTheModelAsOnTheController)
{
    // The controller holds "Foyer" and its own time-outs; the document others.
    auto own = m_emu->Settings();
    // The controller's time-outs 40 and 50 differ from the document's 25 and 90, so the checks can
    // tell which side's values were kept.
    own[84] = 40;
    own[88] = 50;
    m_emu->SetSettings(own);
    device->SetName("Document");
    device->GetSettings().SetName("Document");
    device->GetSettings().SetScreensaverTimeout(25);
    device->GetSettings().SetDisplayOffTimeout(90);

    m_online.Connect(core, 1);
    // Waits for one command 118 to reach the controller; in the sequence of the previous test, 118
    // follows the page writes.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(118) == 1 && m_online.Settle(); }));

    const auto held = m_emu->Settings();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data())), "Document");
    EXPECT_EQ(IntAt({held.begin(), held.end()}, 84), 25);
    EXPECT_EQ(IntAt({held.begin(), held.end()}, 88), 90);
    // The answer to the connection's identity request, made before the session wrote them, takes neither back.
    EXPECT_EQ(device->GetName(), "Document");
    EXPECT_EQ(device->GetSettings().GetName(), "Document");
    EXPECT_EQ(device->GetSettings().GetScreensaverTimeout(), 25);
    EXPECT_EQ(device->GetSettings().GetDisplayOffTimeout(), 90);
    // What the controller reported of itself is taken.
    EXPECT_EQ(device->GetSettings().GetMAC(), device->GetMACAddress());
}

// Hand to hand rather than over the connection, which writes one message per reply tick: the 256 round trips
// would cost seconds of waiting and test nothing the other sessions do not.
TEST_F(W3LTest, TheControllerRebuildsThePictureFromItsChunksOnePerAnswer)
{
    // 128 x 128 = 16384 pixels, which the exchange below expects to travel in 256 chunks.
    std::vector<std::uint32_t> picture(128 * 128);
    // Each pixel has its top byte full and low bits that vary with its index, so a chunk placed at
    // the wrong offset would change the rebuilt picture.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    // This controller is not attached to any connection. Frames reach it through Answer, and its
    // replies go back through OnDeviceMessage.
    CEmuW3L controller(device->GetMACAddress().Bytes(), "Foyer");
    device->SetPicture(picture);
    device->StartPictureUpload();
    int rounds = 0;
    // Each round takes the device's queue, which must hold exactly one frame, answers it and feeds
    // the single answer back. The cap of 300 ends the loop if the device never stops sending, and
    // the count check then fails.
    for (auto frames = TakeQueue(); !frames.empty() && rounds < 300; frames = TakeQueue(), ++rounds) {
        ASSERT_EQ(frames.size(), 1u);
        const auto answers =
            controller.Answer({frames[0].index, frames[0].subIndex, frames[0].command, frames[0].payload});
        ASSERT_TRUE(answers && answers->size() == 1u);
        const CEmuFrame& answer = answers->front();
        // An empty answer payload is passed as nullptr with length 0.
        device->OnDeviceMessage(answer.command, std::int32_t(answer.payload.size()),
                                answer.payload.empty() ? nullptr : answer.payload.data());
    }
    // 256 rounds of one chunk each, and the controller counted the same 256.
    EXPECT_EQ(rounds, 256);
    EXPECT_EQ(controller.ChunksReceived(), 256);
    EXPECT_EQ(controller.Picture(), picture);
}

TEST_F(W3LOnlineTest, AFirmwareTransferEndsWithTheFinishOrWithTheFailureReported)
{
    CScratchFolder folder;
    const auto file = folder / "W3L1_v2.bin";
    // The same bytes are written to the file and later compared with what the controller received.
    WriteFile(file, FirmwareBytes(1300, 20000000));
    m_online.Connect(core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));

    CFirmwareProgressWindow progress;
    device->SetFirmwareWindow(&progress);
    // UploadFile returns with the transfer still busy; completion is seen by polling the
    // emulator's finish count.
    ASSERT_TRUE(device->UploadFile(file));
    EXPECT_TRUE(device->IsTransferBusy());
    ASSERT_TRUE(RunUntil([&] { return m_emu->Transfer().FinishCount() == 1 && m_online.Settle(); }));
    EXPECT_FALSE(device->IsTransferBusy());
    EXPECT_EQ(device->GetUploadState(), CDSPDevice::UploadState::Complete);
    EXPECT_EQ(m_emu->Transfer().File(), FirmwareBytes(1300, 20000000));
    ASSERT_FALSE(progress.progress.empty());
    // 10000 is the last progress value on success; a failure reports kFirmwareProgressFailed
    // instead.
    EXPECT_EQ(progress.progress.back(), 10000);

    // The controller refuses a chunk: the upload ends there, failed, and the device is free again.
    CEmuTransferFaults refuse;
    refuse.refuseChunk = 1;
    m_emu->Transfer().SetFaults(refuse);
    ScopedModalScript script;
    // With the fault set, the failure shows a message box, answered here with IDOK.
    script->ExpectMessageBox(IDOK);
    ASSERT_TRUE(device->UploadFile(file));
    ASSERT_TRUE(
        RunUntil([&] { return device->GetUploadState() == CDSPDevice::UploadState::Failed && m_online.Settle(); }));
    EXPECT_FALSE(device->IsTransferBusy());
    EXPECT_EQ(progress.progress.back(), CDSPDevice::kFirmwareProgressFailed);
    // The failed upload adds no finish, so the count stays at the first upload's 1.
    EXPECT_EQ(m_emu->Transfer().FinishCount(), 1);
    // The progress window is a local, so the device is handed nullptr before the window goes out
    // of scope.
    device->SetFirmwareWindow(nullptr);
}

// Keeps the remote actions it is handed.
class ActionWitness : public CDSPDevice {
public:
    using CDSPDevice::CDSPDevice;
    // Only remote actions are kept, each as a copy of its payload bytes; every other command is
    // ignored. A non-empty action must come with a non-null payload.
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        if (command == DEVCMD_REMOTE_ACTION)
            actions.emplace_back(payload, payload + length);
    }
    std::vector<std::vector<std::uint8_t>> actions;
};

TEST_F(W3LOnlineTest, AnActionOnTheControllerReachesTheDSPDevices)
{
    // A DSP device with model 301, key 40 and the MAC ending 0x40 joins the system before the W3L
    // goes online.
    auto* dsp = CCoreTestAccess::AddDevice(core, std::make_unique<ActionWitness>(&core, 301, 40, "DSP", Mac(0x40)));
    m_online.Connect(core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    // The first argument does not appear in what the DSP keeps: only the five payload bytes are
    // expected, arriving once.
    CEmuW3L::SendRemoteAction(*m_emulated, 0x11223344, {1, 2, 3, 4, 5});
    ASSERT_TRUE(RunUntil([&] { return !dsp->actions.empty(); }));
    EXPECT_EQ(dsp->actions, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3, 4, 5}}));
}

} // namespace

namespace {

// What the emulated controller takes into its state from the program's settings messages.
TEST(EmuW3L, TheControllerKeepsTheSettingsItIsSent)
{
    // This controller has no connection; frames go straight to Answer with index -1 and sub-index
    // 0.
    CEmuW3L controller({2, 0, 0, 0, 0, 9}, "Emu");
    const struct {
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    } frames[] = {
        {113, Bytes().Int(50).Field("Renamed", 50).data},
        {131, Bytes().Int(0x104D2).data},
        {138, Bytes().Int(40).Int(80).data},
        {188, {1, 10, 0, 0, 9, 24}},
    };
    // Each settings message must get exactly one reply carrying the same command number.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.command);
        const auto answers = controller.Answer({-1, 0, f.command, f.payload});
        ASSERT_TRUE(answers && answers->size() == 1u);
        EXPECT_EQ(answers->front().command, f.command);
    }
    const auto s = controller.Settings();
    const std::vector<std::uint8_t> held(s.begin(), s.end());
    // 113's name, after its leading integer, is held at the start of the block. 131's integer
    // becomes the lock word, 138's two integers land at bytes 84 and 88, and 188's six bytes
    // become the IP configuration unchanged.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data())), "Renamed");
    EXPECT_EQ(controller.LockWord(), 0x104D2);
    EXPECT_EQ(IntAt(held, 84), 40);
    EXPECT_EQ(IntAt(held, 88), 80);
    EXPECT_EQ(controller.IpConfig(), (std::array<std::uint8_t, 6>{1, 10, 0, 0, 9, 24}));
    // A write of a page to slot 3, then its deletion.
    CW3LGainChangeItemData page("G");
    // The full write message is sent, but the slot keeps it without its four spare bytes, which is
    // exactly what Record gives.
    controller.Answer({-1, 0, 114, *w3l::EncodePage(page, 3)});
    EXPECT_EQ(controller.Page(3), Record(page, 3));
    // Command 116, with the slot number as its only integer, empties that slot.
    controller.Answer({-1, 0, 116, Bytes().Int(3).data});
    EXPECT_TRUE(controller.Page(3).empty());
}

// ---- commands against the controller ----

class W3LCommandOnlineTest : private ProgramUiHome, public W3LOnlineTest {
protected:
    void GoOnline(int mode = 0)
    {
        // Use is called again so that GoOnline also works after Release, as the read-back test
        // needs.
        m_online.Use(*device, *m_emulated);
        m_online.Connect(core, mode);
        // Waits until the device reports being online and the connection has settled.
        ASSERT_TRUE(RunUntil([&] { return device->IsOnline() && m_online.Settle(); }));
    }
    void Command(std::int32_t id, std::int32_t value = 1, std::int32_t sub = 0)
    {
        // Sends the command as an integer parameter at the W3L's key, with sub as the address's
        // sub field.
        Set(CParamValue(CParamAddress(kKey, -1, 0, id, sub, 0), value, PVT_INTEGER));
    }
    bool Settle() { return m_online.Settle(); }
};

TEST_F(W3LCommandOnlineTest, LockingAndUnlockingReachTheController)
{
    GoOnline();
    {
        ScopedModalScript modals;
        // Locking takes two answers, the PIN and its confirmation, both 4321.
        AnswerPin(modals, "4321");
        AnswerPin(modals, "4321");
        Command(WALL_PARAM_LOCK);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(m_emu->LockWord(), 4321);
    EXPECT_TRUE(device->IsLocked());
    {
        ScopedModalScript modals;
        // The unlock takes one PIN, 4321. The next lock takes 1234 and then a confirmation of 1243
        // that differs, which raises the message box answered with IDOK, so four modals are asked
        // in all.
        AnswerPin(modals, "4321");
        AnswerPin(modals, "1234");
        AnswerPin(modals, "1243");
        modals->ExpectMessageBox(IDOK);
        // Unlocked, then a lock whose confirmation differs: refused, nothing sent.
        Command(WALL_PARAM_LOCK);
        ASSERT_TRUE(Settle());
        Command(WALL_PARAM_LOCK, 2);
        ASSERT_EQ(modals->Asked().size(), 4u);
        EXPECT_EQ(modals->Asked()[3].text, "Confirmation PIN does not match");
    }
    ASSERT_TRUE(Settle());
    // The refused lock sent nothing, so the controller keeps what the unlock left.
    EXPECT_EQ(m_emu->LockWord(), 0);
    EXPECT_FALSE(device->IsLocked());
}

TEST_F(W3LCommandOnlineTest, ThreeWrongPinsLockOutTheLockCommandAndThePanel)
{
    GoOnline();
    {
        ScopedModalScript modals;
        AnswerPin(modals, "2468");
        AnswerPin(modals, "2468");
        Command(WALL_PARAM_LOCK);
    }
    ASSERT_TRUE(Settle());
    // The lock command and the panel count their wrong PINs together; locked out, neither asks for one.
    ExpectThreeWrongPinsLockOut(
        [&](int attempt) {
            // Attempts 1 and 4 only check that the panel will not open. Attempts 2 and 3 send the
            // lock command with the values 3 and 5, so the lock command and the panel draw on one
            // count of wrong PINs.
            if (attempt == 1 || attempt == 4)
                EXPECT_FALSE(device->MayOpenPanel());
            else
                Command(WALL_PARAM_LOCK, attempt == 3 ? 5 : attempt + 1);
        },
        2);
    // A fatal failure inside the helper returns only from the helper, so it is checked here before
    // going on.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Settle());
    // The lock word set first is left unchanged by the wrong attempts.
    EXPECT_EQ(m_emu->LockWord(), 2468);
}

TEST_F(W3LCommandOnlineTest, AFirmwareFileThatCannotBeSentSendsNothingAndLeavesTheDeviceFree)
{
    CScratchFolder folder;
    // Three files are refused in turn: W3L_v2.bin, one that does not exist, and W3L1_text.bin of
    // 40 'x' bytes. W3L1_v2.bin with the same bytes as the first is accepted in the firmware test
    // above.
    WriteFile(folder / "W3L_v2.bin", FirmwareBytes(1300, 20000000));
    WriteFile(folder / "W3L1_text.bin", std::vector<std::uint8_t>(40, 'x'));
    GoOnline();
    for (const char* name : {"W3L_v2.bin", "W3L1_missing.bin", "W3L1_text.bin"}) {
        SCOPED_TRACE(name);
        // The commands seen so far, so that the later check shows the refusal sent none.
        const std::size_t before = FamilyOnline::ReadCommands(*m_emulated).size();
        ScopedModalScript modals;
        // Each refusal shows one message box, answered with IDOK.
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->UploadFile(folder / name));
        EXPECT_FALSE(device->IsTransferBusy());
        ASSERT_TRUE(Settle());
        EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated).size(), before);
    }
    // No transfer reached the controller for any of the three files.
    EXPECT_EQ(m_emu->Transfer().File(), std::vector<std::uint8_t>{});
}

TEST_F(W3LCommandOnlineTest, ClosingTheFirmwareDialogWithoutAnUploadKeepsTheVersion)
{
    GoOnline();
    // No firmware file is found, so taking the newest version would set 0.
    device->GetSettings().SetFirmwareVersion(10200003);
    const std::int32_t version = device->GetSettings().GetFirmwareVersion();
    ScopedModalScript modals;
    // The file dialog is cancelled with no file, and the dialog after it with IDCANCEL.
    modals->ExpectOpenFile(std::nullopt);
    modals->ExpectDialog({}, IDCANCEL);
    Command(WALL_PARAM_UPGRADE_FIRMWARE);
    EXPECT_EQ(device->GetSettings().GetFirmwareVersion(), version);
}

TEST_F(W3LCommandOnlineTest, EditsReachTheControllerAndReadBackAfterGoingOfflineAndOnline)
{
    GoOnline();
    // With three pages, the page selected at 0 is edited and moved, and then the page selected at
    // 1 is deleted, leaving two. The checks at the end expect the edited page at index 1.
    device->AddPage(4);
    device->AddPage(3);
    device->AddPage(5);
    Command(WALL_PARAM_SELECTED_PAGE, 0);
    Set(CParamValue(CParamAddress(kKey, -1, 0, WALL_PARAM_GAIN_MAX, 0, 0), 600));
    Set(CParamValue(CParamAddress(kKey, -1, 0, WALL_PARAM_PAGE_NAME, 0, 0), std::string("Hall level")));
    Command(WALL_PARAM_MOVE_PAGE, 2);
    Command(WALL_PARAM_SELECTED_PAGE, 1);
    Command(WALL_PARAM_DELETE_PAGE);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(device->GetItemCount(), 2);
    EXPECT_GE(m_emulated->CountCommand(DEVCMD_STORE_PRESET), 6);
    // Once settled, each slot of the controller holds the record of the document's page at that
    // index, and every slot past the last page is empty.
    for (int slot = 0; slot < CW3LDevice::kPageSlots; ++slot) {
        SCOPED_TRACE(slot);
        const CW3LItemData* page = device->GetPage(slot);
        EXPECT_EQ(m_emu->Page(slot), page ? Record(*page, slot) : std::vector<std::uint8_t>{});
    }
    // Clones are kept so the pages can be compared after the document's own are cleared and read
    // back.
    std::vector<std::unique_ptr<CW3LItemData>> kept;
    for (int slot = 0; slot < device->GetItemCount(); ++slot)
        kept.push_back(device->GetPage(slot)->Clone());

    // Going offline and clearing every slot makes the second connection's read the only source of
    // the pages.
    m_online.Release();
    for (int slot = 0; slot < CW3LDevice::kPageSlots; ++slot)
        device->SetPage(slot, nullptr);
    // Mode 0, the reading mode of the tests above; the wait is for the two pages to come back.
    GoOnline(0);
    ASSERT_TRUE(RunUntil([&] { return device->GetItemCount() == 2 && Settle(); }));
    for (std::size_t slot = 0; slot < kept.size(); ++slot)
        ExpectSamePage(*device->GetPage(int(slot)), *kept[slot]);
    EXPECT_EQ(device->GetPage(1)->GetName(), "Hall level");
    EXPECT_EQ(dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(1))->maxGain, 600);
}

} // namespace
