// The H8Q's screensaver, logo and display-flash uploads on the model: which files pass their tests and what is
// told when one does not, the block messages byte for byte, and how each answer moves the transfer on.

#include "devices/wall/H8QUploadFiles.h"
#include "tests/devices/wall/H8QBytes.h"
#include "tests/devices/wall/H8QCommandFixture.h"
#include "tests/devices/wall/H8QUploadBytes.h"
#include "tests/devices/wall/WallProgressRecorder.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace h8q_test;

namespace {

// The refusal texts are compared word for word with what the message box shows.
const char* const kH8QScreensaverRefusal =
    "Bitmap file must be a PNG file no bigger than 320x320 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type";
const char* const kH8QLogoRefusal =
    "Bitmap file must be a PNG file no bigger than 180x60 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type";
const char* const kH8QCannotOpen = "Error opening bitmap file. Aborting.";

std::vector<std::uint8_t> H8QAnswer(std::int32_t status)
{
    // An answer is a single status word: 0 lets the transfer go on, -1 refuses it.
    return Bytes().Int(status).data;
}

// The block message as the layout gives it: number, count, bytes used, then 1024 bytes of the file.
std::vector<std::uint8_t> H8QBlockPayload(const std::vector<std::uint8_t>& file, std::int32_t n)
{
    // The count rounds up: 2049 bytes make 3 blocks. n must lie below count.
    const std::int32_t count = std::int32_t((file.size() + 1023) / 1024);
    const std::size_t at = std::size_t(n) * 1024;
    // Only the last block can be short: block 2 of 2049 bytes uses 2049 − 2048 = 1 byte.
    const std::size_t used = std::min<std::size_t>(1024, file.size() - at);
    Bytes b;
    b.Int(n).Int(count).Int(std::int32_t(used));
    b.data.insert(b.data.end(), file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + used));
    // Every message is 12 + 1024 = 1036 bytes, however many bytes are used; the rest is zero.
    b.data.resize(12 + 1024, 0);
    return b.data;
}

class H8QUploadsTest : public H8QCommandTest {
public:
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path path = m_folder.Path() / name;
        WriteBytes(path, bytes);
        return path;
    }
    // Chooses the file for the upload of the id and answers the warnings, or dismisses the progress dialog that
    // a started transfer shows (the transfer goes on without it); the warnings shown.
    std::vector<std::string> Upload(std::int32_t id, const std::filesystem::path& path, int warnings)
    {
        progressShown = false;
        ScopedModalScript modals;
        modals->ExpectOpenFile(path.string());
        for (int i = 0; i < warnings; ++i)
            modals->ExpectMessageBox(IDOK);
        // With warnings no transfer starts and no dialog is expected. Without them the progress
        // dialog is cancelled, and the transfer carries on.
        if (warnings == 0)
            modals->ExpectDialog({}, IDCANCEL);
        Command(id);
        std::vector<std::string> shown;
        // Message box texts are collected in order, and any dialog counts as the progress dialog
        // having been shown.
        for (const CModalRequest& r : modals->Asked()) {
            if (r.kind == ModalKind::MessageBox)
                shown.push_back(r.text);
            if (r.kind == ModalKind::Dialog)
                progressShown = true;
        }
        return shown;
    }

    // Set again by each Upload, so it tells only of the latest call.
    bool progressShown = false;

    // Every file a test writes goes into this folder.
    CScratchFolder m_folder;
};

TEST_F(H8QUploadsTest, PicturesPassOnlyWithinTheirLimits)
{
    struct Case {
        const char* name;
        PngShape shape;
        bool logo;
        const char* warning; // null: accepted
    };
    // Screensavers may be up to 320 × 320 and logos up to 180 × 60, one pixel past either side is
    // refused. At 8 bits, colour types 0, 2, 3 and 6 pass, while type 4, a depth of 16,
    // interlacing and bytes after IEND are refused.
    const Case cases[] = {
        {"320 x 320, 8 bits, RGBA, as screensaver", {320, 320, 8, 6, 0, 0}, false, nullptr},
        {"321 x 320", {321, 320, 8, 6, 0, 0}, false, kH8QScreensaverRefusal},
        {"320 x 321", {320, 321, 8, 0, 0, 0}, false, kH8QScreensaverRefusal},
        {"320 x 320 as logo", {320, 320, 8, 6, 0, 0}, true, kH8QLogoRefusal},
        {"180 x 60 as logo", {180, 60, 8, 2, 0, 0}, true, nullptr},
        {"181 x 60 as logo", {181, 60, 8, 2, 0, 0}, true, kH8QLogoRefusal},
        {"180 x 61 as logo", {180, 61, 8, 2, 0, 0}, true, kH8QLogoRefusal},
        {"greyscale", {16, 16, 8, 0, 0, 0}, false, nullptr},
        {"palette", {16, 16, 8, 3, 0, 0}, false, nullptr},
        {"greyscale with alpha", {16, 16, 8, 4, 0, 0}, false, kH8QScreensaverRefusal},
        {"16 bits", {16, 16, 16, 2, 0, 0}, false, kH8QScreensaverRefusal},
        {"Adam7 interlaced", {1, 1, 8, 6, 1, 0}, false, kH8QScreensaverRefusal},
        {"data after the end chunk", {16, 16, 8, 6, 0, 1}, false, kH8QScreensaverRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> png = MakePng(c.shape);
        // Each case overwrites the same file.
        const auto path = Write("picture.png", png);
        const std::int32_t id = c.logo ? H8Q_PARAM_SET_LOGO : H8Q_PARAM_SET_SCREENSAVER;
        const std::vector<std::string> shown = Upload(id, path, c.warning ? 1 : 0);
        const std::vector<QueuedDeviceFrame> frames = TakeQueue();
        if (c.warning) {
            EXPECT_EQ(shown, std::vector<std::string>{c.warning});
            EXPECT_TRUE(frames.empty());
            // A refused picture sends no frame and leaves the picture transfer stopped.
            EXPECT_FALSE(device->GetPictureTransfer().IsRunning());
            continue;
        }
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(progressShown);
        ASSERT_EQ(frames.size(), 1u);
        // Only block 0 goes out at once; later blocks wait for the device's answers.
        EXPECT_EQ(frames[0].command, c.logo ? 175 : 137);
        EXPECT_EQ(frames[0].payload, H8QBlockPayload(png, 0));
        // The block count rounds up, as in H8QBlockPayload.
        EXPECT_EQ(device->GetPictureTransfer().count, std::int32_t((png.size() + 1023) / 1024));
    }
}

TEST_F(H8QUploadsTest, APictureThatCannotBeReadWarnsAndSendsNothing)
{
    std::vector<std::uint8_t> cut = MakePng({8, 8, 8, 6, 0, 0});
    // Twenty bytes keep the signature and part of the header chunk but cut it off in the middle of
    // the width.
    cut.resize(20);
    for (const std::filesystem::path& path : {Write("cut.png", cut), m_folder.Path() / "missing.png",
                                              Write("text.png", std::vector<std::uint8_t>(400, 'x'))}) {
        SCOPED_TRACE(path.filename().string());
        // Cut, missing and non-PNG files all get the same single message, and no frame is sent.
        EXPECT_EQ(Upload(H8Q_PARAM_SET_SCREENSAVER, path, 1), std::vector<std::string>{kH8QCannotOpen});
        EXPECT_TRUE(TakeQueue().empty());
    }
    // Offline nothing is asked at all.
    device->SetConnected(false);
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    Command(H8Q_PARAM_SET_LOGO);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Cannot set bitmap file when offline");
}

TEST_F(H8QUploadsTest, FlashDataPassesWithItsHeaderLayoutAndChecksum)
{
    const char* const header = "EVE flash data file header invalid. Aborting.";
    const char* const checksum = "EVE flash data file checksum mismatch. Aborting.";
    struct Case {
        const char* name;
        EveShape shape;
        const char* warning; // null: accepted
    };
    // The header needs 0x1234, field2 7 and field4 5, plus the layout block unchanged at offset
    // 16. A header fault is reported ahead of a wrong checksum. A size of 79 is one byte short of
    // the 16-byte header and the 64-byte layout block. 217 bytes leave a checksummed area of 201
    // bytes, whose last word holds a single byte.
    const Case cases[] = {
        {"a valid file", {}, nullptr},
        {"field 4 of 4, checksum right", {.field4 = 4}, header},
        {"field 2 of 6", {.field2 = 6}, header},
        {"a changed layout block", {.layoutIntact = false}, header},
        {"field 4 of 5, checksum wrong", {.checksumDelta = 1}, checksum},
        {"a header fault wins over a wrong checksum", {.field4 = 4, .checksumDelta = 1}, header},
        {"a checksummed area of 4k + 1 bytes", {.size = 16 + 4 * 50 + 1}, nullptr},
        {"a file shorter than the header and layout", {.size = 79}, header},
        {"2048 bytes", {.size = 2048}, nullptr},
        {"2049 bytes", {.size = 2049}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = MakeEveFile(c.shape);
        const auto path = Write("flash.bin", file);
        // A refused file shows two messages, the specific one and then the general one, so two are
        // answered.
        const std::vector<std::string> shown = Upload(H8Q_PARAM_SET_EVE_FLASH, path, c.warning ? 2 : 0);
        const std::vector<QueuedDeviceFrame> frames = TakeQueue();
        if (c.warning) {
            EXPECT_EQ(shown, (std::vector<std::string>{c.warning, "EVE Flash not valid. Aborting"}));
            EXPECT_TRUE(frames.empty());
            continue;
        }
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(progressShown);
        ASSERT_EQ(frames.size(), 1u);
        // Flash data goes out with command 169, block 0 first.
        EXPECT_EQ(frames[0].command, 169);
        EXPECT_EQ(frames[0].payload, H8QBlockPayload(file, 0));
    }
    const auto missing = m_folder.Path() / "missing.bin";
    // A missing file shows the opening error first, then the same general message.
    EXPECT_EQ(
        Upload(H8Q_PARAM_SET_EVE_FLASH, missing, 2),
        (std::vector<std::string>{"Error opening EVE flash data file. Aborting.", "EVE Flash not valid. Aborting"}));
}

TEST_F(H8QUploadsTest, EachAnswerSendsTheNextBlockAndPostsTheProgress)
{
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::int32_t> byteCounts;
        std::vector<int> progress;
    };
    const Case cases[] = {
        {"2048 bytes in two blocks", 2048, {1024, 1024}, {50, 100}},
        {"2049 bytes in three blocks", 2049, {1024, 1024, 1}, {33, 66, 100}},
    };
    WallProgressRecorder progress;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = MakeEveFile({.size = c.size});
        Upload(H8Q_PARAM_SET_EVE_FLASH, Write("flash.bin", file), 0);
        // Attached after Upload, so the recorder holds only what the answers post.
        device->SetProgressWindow(&progress);
        std::vector<QueuedDeviceFrame> sent = TakeQueue();
        // Upload already sent block 0. Each answer but the last sends one more block, and the last
        // answer ends the transfer at 100.
        for (std::size_t answer = 0; answer < c.byteCounts.size(); ++answer) {
            device->OnDeviceMessage(169, 4, H8QAnswer(0).data());
            for (QueuedDeviceFrame& f : TakeQueue())
                sent.push_back(std::move(f));
        }
        ASSERT_EQ(sent.size(), c.byteCounts.size());
        for (std::size_t n = 0; n < sent.size(); ++n) {
            EXPECT_EQ(sent[n].payload, H8QBlockPayload(file, std::int32_t(n)));
            // Bytes 8–11 of each message hold the bytes used.
            EXPECT_EQ(WordAt(sent[n].payload, 8), c.byteCounts[n]);
        }
        EXPECT_EQ(progress.Take(), c.progress);
        EXPECT_FALSE(device->GetEVETransfer().IsRunning());
        // An answer after the end starts nothing.
        device->OnDeviceMessage(169, 4, H8QAnswer(0).data());
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(progress.Take().empty());
    }

    // A refusal ends the transfer at 100 and says so.
    Upload(H8Q_PARAM_SET_EVE_FLASH, Write("flash.bin", MakeEveFile({.size = 4000})), 0);
    device->SetProgressWindow(&progress);
    TakeQueue();
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    // Status -1 refuses; the transfer stops and posts 100 without sending another block.
    device->OnDeviceMessage(169, 4, H8QAnswer(-1).data());
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Error loading EVE flash file. Aborting.");
    EXPECT_EQ(progress.Take(), std::vector<int>{100});
    EXPECT_TRUE(TakeQueue().empty());

    // A file cut short while it is being sent ends the transfer at 100 instead of waiting for ever.
    const auto cut = Write("cut.bin", MakeEveFile({.size = 3000}));
    Upload(H8Q_PARAM_SET_EVE_FLASH, cut, 0);
    device->SetProgressWindow(&progress);
    TakeQueue();
    // Block 0 covered bytes 0–1023 of the original file. After the cut, block 1 at offset 1024
    // lies past the new end of 1000 bytes.
    std::filesystem::resize_file(cut, 1000);
    device->OnDeviceMessage(169, 4, H8QAnswer(0).data());
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(progress.Take(), std::vector<int>{100});
    EXPECT_FALSE(device->GetEVETransfer().IsRunning());
    // Detached before the local recorder goes out of scope.
    device->SetProgressWindow(nullptr);
}

} // namespace
