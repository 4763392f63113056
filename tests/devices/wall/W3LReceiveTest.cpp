// What a W3L does with the controller's frames: its information, directory and pages, status and notifications,
// picture answers, the relay of actions done on the controller, and frames that do not hold what they say.

#include "devices/wall/CH8QDevice.h"
#include "devices/wall/W3LPageRecord.h"
#include "tests/devices/wall/W3LFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace w3l_test;

namespace {

void Feed(CW3LDevice& d, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    // The length goes as a 32-bit int, and an empty payload goes as a null pointer with length 0.
    d.OnDeviceMessage(command, std::int32_t(payload.size()), payload.empty() ? nullptr : payload.data());
}

// The answer to a page request: the slot, then the record as the program writes it.
std::vector<std::uint8_t> PageAnswer(std::int32_t slot, const CW3LItemData& page)
{
    // The answer drops the 4 spare bytes at the end of the record the program sends, and puts the
    // slot in front.
    const auto payload = w3l::EncodePage(page, slot);
    Bytes b;
    b.Int(slot);
    b.data.insert(b.data.end(), payload->begin(), payload->end() - 4);
    return b.data;
}

std::vector<std::int32_t> Values(const std::vector<QueuedDeviceFrame>& frames, std::int32_t command)
{
    // Takes the first int of every frame with the given command: the slot for 120 and 116, the
    // chunk index for 137.
    std::vector<std::int32_t> out;
    for (const auto& f : frames)
        if (f.command == command)
            out.push_back(IntAt(f.payload, 0));
    return out;
}

TEST_F(W3LTest, TheInformationAnswerReplacesTheSettingsAndTheName)
{
    CW3LSettings reported;
    reported.SetName("Foyer");
    reported.SetMAC(Mac(0x21));
    reported.SetFirmwareVersion(10100000);
    reported.SetPrefixLength(22);
    const struct {
        std::uint8_t ipMode;
        std::uint8_t prefix;
    } cases[] = {{0, 16}, {1, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ipMode));
        reported.SetIpMode(c.ipMode);
        device->SetIPAddress("10.0.0.7");
        // The answer starts with the ints 401 and 0, then the raw settings record.
        Feed(*device, 104, Bytes().Int(401).Int(0).Raw({reported.Bytes().begin(), reported.Bytes().end()}).data);
        EXPECT_EQ(device->GetSettings(), reported);
        EXPECT_EQ(device->GetName(), "Foyer");
        EXPECT_EQ(device->GetIpEdit().GetIpAddress(), (std::array<std::uint8_t, 4>{10, 0, 0, 7}));
        // The prefix comes from the report only when the IP mode is 1. With mode 0 it is 16,
        // although the report says 22. The IP address set locally before the answer stays.
        EXPECT_EQ(device->GetIpEdit().GetPrefixLength(), c.prefix);
        const auto posted = window.Take();
        EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_LEFT_PANE), 1);
        EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_RIGHT_PANE), 1);
    }
}

TEST_F(W3LTest, TheDirectoryIsReadOrCleanedUpByTheModeOfGoingOnline)
{
    const struct {
        const char* name;
        int mode;
        int localPages;
        std::int32_t selected;
        std::vector<std::uint8_t> directory;
        std::vector<std::int32_t> reads, deletes;
        int pagesLeft;
        std::int32_t selectedAfter;
        int panelRefreshes;
    } cases[] = {
        {"reading requests the pages it holds", 0, 3, 5, {1, 0, 1}, {0, 2}, {}, 2, 1, 0},
        {"reading an empty controller", 0, 2, 0, {0}, {}, {}, 0, -1, 1},
        {"reading keeps a selection below the count", 0, 3, 0, {1, 1}, {0, 1}, {}, 2, 0, 0},
        {"writing drops the controller's extra pages", 1, 2, 0, {1, 1, 1, 0}, {}, {2}, 2, 0, 0},
        {"slots above the forty are not read",
         0,
         0,
         0,
         std::vector<std::uint8_t>(41, 1),
         [] {
             std::vector<std::int32_t> all;
             for (int i = 0; i < 40; ++i)
                 all.push_back(i);
             return all;
         }(),
         {},
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every slot is reset, and slots past localPages are cleared, so no case inherits pages
        // from the one before.
        for (int slot = 0; slot < CW3LDevice::kPageSlots; ++slot)
            device->SetPage(slot, slot < c.localPages ? std::make_unique<CW3LGainChangeItemData>("L") : nullptr);
        device->SetSelectedPage(c.selected);
        device->SetConnectMode(c.mode);
        window.Take();
        // The directory is a count, then one byte per slot; a nonzero byte marks a held slot.
        Feed(*device, 118, Bytes().Int(std::int32_t(c.directory.size())).Raw(c.directory).data);
        const auto frames = TakeQueue();
        EXPECT_EQ(Values(frames, 120), c.reads);
        EXPECT_EQ(Values(frames, 116), c.deletes);
        for (const auto& f : frames)
            EXPECT_TRUE(f.keepUnmerged);
        EXPECT_EQ(device->GetItemCount(), c.pagesLeft);
        EXPECT_EQ(device->GetSelectedPage(), c.selectedAfter);
        EXPECT_EQ(RecordingWindow::Count(window.Take(), WM_REFRESH_PANEL_WINDOW), c.panelRefreshes);
    }
}

TEST_F(W3LTest, PagesOfADirectoryWithGapsArriveStillPacked)
{
    device->SetConnectMode(0);
    Feed(*device, 118, Bytes().Int(4).Raw({0, 1, 0, 1}).data);
    EXPECT_EQ(Values(TakeQueue(), 120), (std::vector<std::int32_t>{1, 3}));
    Feed(*device, 120, PageAnswer(3, CW3LRoutingChangeItemData("third")));
    Feed(*device, 120, PageAnswer(1, CW3LGainChangeItemData("first")));
    ASSERT_EQ(device->GetItemCount(), 2);
    // Pages are packed in controller slot order, not arrival order: slot 1's page lands at index 0
    // even though slot 3 answered first.
    EXPECT_EQ(device->GetPage(0)->GetName(), "first");
    EXPECT_EQ(device->GetPage(1)->GetName(), "third");
}

TEST_F(W3LTest, APageAnswerOfEachKindBecomesThatPage)
{
    CW3LPresetRecallItemData preset("Scenes");
    // The third preset value is 0 here because the record does not carry it, so it cannot
    // round-trip.
    preset.presets = {{Mac(1), 4, 0}, {Mac(2), 0, 0}};
    CW3LGainChangeItemData gain("Levels");
    gain.minGain = -2000;
    gain.maxGain = 300;
    gain.step = 10;
    gain.displayOffset = -100;
    gain.flags = 2;
    gain.gains = {Target(1, 301, 0, 3, 0, 0)};
    CW3LRoutingChangeItemData routing("Mutes");
    routing.mutes = {Target(1, 301, 1, 3, 2, 1), Target(2, 302, 12, 0, 1, 0)};
    CW3LSourceSelectItemData source("Sources");
    source.outputs = {Target(3, 303, 0, 6, 0, 0)};
    source.states = {{"Stage", {Target(3, 303, 1, 6, 1, 0)}}, {"Off", {}}};
    const CW3LItemData* pages[] = {&preset, &gain, &routing, &source};
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("first"));
    device->SetSelectedPage(1);
    // Each kind's answer replaces slot 1 in turn, and each posts one panel refresh.
    for (const CW3LItemData* page : pages) {
        SCOPED_TRACE(page->GetName());
        window.Take();
        Feed(*device, 120, PageAnswer(1, *page));
        ASSERT_NE(device->GetPage(1), nullptr);
        ExpectSamePage(*device->GetPage(1), *page);
        EXPECT_EQ(RecordingWindow::Count(window.Take(), WM_REFRESH_PANEL_WINDOW), 1);
    }
}

TEST_F(W3LTest, AGainRecordEndingAfterItsEntriesHasNoOffsetOrFlags)
{
    Bytes answer;
    // The length 72 + 16 + 26 = 114 ends right after the one entry, so offset and flags are read
    // as 0.
    answer.Int(0).Int(72 + 16 + 26).Int(0).Int(2).Field("G", 60).Int(-600).Int(600).Int(50).Int(1);
    answer.Mac(TestMac(1)).Int(301).Int(0).Int(1).Int(0).Int(0);
    Feed(*device, 120, answer.data);
    const auto* gain = dynamic_cast<const CW3LGainChangeItemData*>(device->GetPage(0));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->minGain, -600);
    EXPECT_EQ(gain->maxGain, 600);
    EXPECT_EQ(gain->displayOffset, 0);
    EXPECT_EQ(gain->flags, 0);
    EXPECT_EQ(gain->gains.size(), 1u);
}

TEST_F(W3LTest, StatusReportsAndNotificationsAreKeptAndPosted)
{
    // A 12-byte status report is stored whole; a 4-byte notification is only posted.
    Feed(*device, 128, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(device->GetStatusReport(), (std::array<std::uint8_t, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    Feed(*device, 129, Bytes().Int(77).data);
    const auto posted = window.Take();
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_STATUS_REPORTED), 1);
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_WORD_REPORTED), 1);
}

TEST_F(W3LTest, EachPictureAnswerSendsTheNextChunkUntilAllWereTaken)
{
    // An answer while no picture is being sent starts nothing.
    Feed(*device, 137, {});
    EXPECT_TRUE(TakeQueue().empty());

    RecordingWindow progress;
    device->SetProgressWindow(&progress);
    device->SetPicture(std::vector<std::uint32_t>(128 * 128, 0xFF336699u));
    // StartPictureUpload queues chunk 0 itself. Answers then queue chunks 1 to 255, and the last
    // of the 256 answers queues nothing and leaves the counter at 256.
    device->StartPictureUpload();
    std::vector<std::int32_t> sent = Values(TakeQueue(), 137);
    for (int answer = 0; answer < 256; ++answer) {
        Feed(*device, 137, {});
        for (std::int32_t c : Values(TakeQueue(), 137))
            sent.push_back(c);
    }
    // The progress window is a local, so it is detached before it goes out of scope.
    device->SetProgressWindow(nullptr);
    std::vector<std::int32_t> expected(256);
    for (int c = 0; c < 256; ++c)
        expected[std::size_t(c)] = c;
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(device->GetPictureChunk(), 256);
    const auto posted = progress.Take();
    // The progress window receives 256 posts in all.
    ASSERT_EQ(posted.size(), 256u);
    Feed(*device, 137, {});
    EXPECT_TRUE(TakeQueue().empty());
}

// Keeps every device-level frame it is handed.
template <class Base>
class RelayWitness : public Base {
public:
    using Base::Base;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        // Records each frame instead of handling it, so the test sees exactly what a relay
        // delivered.
        received.push_back({command, std::vector<std::uint8_t>(payload, payload + length)});
    }
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> received;
};

TEST_F(W3LTest, AnActionOnTheControllerReachesEveryOtherDeviceButTheWallControllers)
{
    auto* dsp =
        CCoreTestAccess::AddDevice(core, std::make_unique<RelayWitness<CDSPDevice>>(&core, 301, 20, "DSP", Mac(0x20)));
    auto* touch = CCoreTestAccess::AddDevice(
        core, std::make_unique<RelayWitness<CH8QDevice>>(&core, 405, 21, "Touch", Mac(0x21)));
    auto* wall =
        CCoreTestAccess::AddDevice(core, std::make_unique<RelayWitness<CW3LDevice>>(&core, 401, 22, "Wall", Mac(0x22)));
    // The first four bytes are the controller's word and are stripped. Only the rest is relayed,
    // and only the DSP receives it: H8Q and W3L devices get nothing.
    Feed(*device, 135, {9, 9, 9, 9, 0x10, 0x20, 0x30});
    using Frames = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;
    EXPECT_EQ(dsp->received, (Frames{{135, {0x10, 0x20, 0x30}}}));
    EXPECT_TRUE(touch->received.empty());
    EXPECT_TRUE(wall->received.empty());
    // Without a record after the controller's word there is nothing to relay; shorter still is a bad frame.
    Feed(*device, 135, {9, 9, 9});
    // The 3-byte frame adds nothing to what the DSP received.
    EXPECT_EQ(dsp->received.size(), 1u);
}

// Frames whose lengths or counts do not hold what they say are dropped whole.
TEST_F(W3LTest, ABadFrameChangesNothing)
{
    Bytes goodHead;
    // A routing header (length 102 for one entry, slot 0, kind 3). The cases below append contents
    // that do not match it.
    goodHead.Int(0).Int(72 + 4 + 26).Int(0).Int(3).Field("R", 60);
    const struct {
        const char* name;
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    } cases[] = {
        {"information too short", 104, Bytes().Int(401).Int(0).Field("", 107).data},
        {"directory without its count", 118, {1, 0}},
        {"directory count past the frame", 118, Bytes().Int(5).Raw({1, 1, 1}).data},
        {"directory count negative", 118, Bytes().Int(-1).data},
        {"page answer too short", 120, Bytes().Int(0).Int(72).data},
        {"page slot 40", 120, PageAnswer(40, CW3LGainChangeItemData("G"))},
        {"page slot negative", 120, PageAnswer(-1, CW3LGainChangeItemData("G"))},
        {"record length past the payload", 120, Bytes().Int(0).Int(400).Int(0).Int(2).Field("G", 60).data},
        {"record length below the header", 120, Bytes().Int(0).Int(20).Int(0).Int(2).Field("G", 60).data},
        {"entry count past the record", 120,
         Bytes(goodHead).Int(2).Mac(TestMac(1)).Int(0).Int(0).Int(0).Int(0).Int(0).data},
        {"entry count negative", 120, Bytes(goodHead).Int(-1).Field("", 26).data},
        {"preset count past the record", 120, Bytes().Int(0).Int(72 + 4).Int(0).Int(1).Field("P", 60).Int(1).data},
        {"state count past the record", 120,
         Bytes().Int(0).Int(72 + 8).Int(0).Int(4).Field("S", 60).Int(0).Int(3).data},
        {"status report too short", 128, {1, 2, 3}},
        {"notification too short", 129, {1}},
        {"remote action too short", 135, {1, 2}},
        {"transfer answer with no upload running", 101, Bytes().Int(0).data},
    };
    // The state set here must survive every case: one page named "kept", selection 0, the
    // settings, a zeroed status report, an empty queue, no posts and no running transfer.
    device->SetPage(0, std::make_unique<CW3LGainChangeItemData>("kept"));
    device->SetSelectedPage(0);
    device->GetSettings().SetName("Settings");
    const CW3LSettings settings = device->GetSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.Take();
        Feed(*device, c.command, c.payload);
        EXPECT_EQ(device->GetSettings(), settings);
        EXPECT_EQ(device->GetItemCount(), 1);
        EXPECT_EQ(device->GetPage(0)->GetName(), "kept");
        EXPECT_EQ(device->GetSelectedPage(), 0);
        // The earlier cases leave no status report, so it stays all zeros.
        EXPECT_EQ(device->GetStatusReport(), (std::array<std::uint8_t, 12>{}));
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(window.Take().empty());
        EXPECT_FALSE(device->IsTransferBusy());
    }
}

} // namespace
