// An R7B storage device against the loopback emulator: the edited remote file goes to the device chunk by chunk
// and comes back at the next session start; answers that are refused, repeated or damaged never leave a wrong
// file behind. The connection timings are the real ones, and every wait is bounded.

#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/r7b/CR7BDevice.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/emulator/r7b/CEmuRemoteStorage.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>

namespace {

const std::array<uint8_t, 6> kMacBytes = {0x00, 0x1C, 0x44, 0x50, 0x01, 0x02};
const CMACAddress kStorageMac(kMacBytes.data());

bool RunUntil(const std::function<bool()>& done, int timeoutMs = 8000)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

// Counts what the devices post to the main window.
class CCountingMainWindow : public CWindow {
public:
    int Count(UINT id) const
    {
        std::lock_guard guard(m_lock);
        return int(std::count(m_ids.begin(), m_ids.end(), id));
    }

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        std::lock_guard guard(m_lock);
        m_ids.push_back(message);
        return 0;
    }

private:
    mutable std::mutex m_lock;
    std::vector<UINT> m_ids;
};

std::unique_ptr<CUserInfo> User(const std::string& name, int32_t pin)
{
    auto user = std::make_unique<CUserInfo>();
    user->name = name;
    user->pin = pin;
    return user;
}

// A file whose store image is exactly `imageBytes` long once prepared for the storage device: the logo takes up
// what the name, the users and the page leave.
void FillFile(CRemoteFile& file, const std::string& name, uint32_t imageBytes)
{
    file.Clear();
    file.GetInfo().name = name;
    file.GetInfo().lockCode = 4711;
    file.AddUser(User("Manager", 1234));
    file.AddUser(User("Guest", 0));
    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName(name + " page");
    page->SetUserMask(0b11);
    file.AddPage(std::move(page));
    file.GetLogo().name = "logo.png";
    file.PrepareForStore(kStorageMac);
    const uint32_t bare = file.GetStoreImageSize();
    for (uint32_t i = bare; i < imageBytes; ++i)
        file.GetLogo().bytes.push_back(uint8_t(i * 13));
    file.PrepareForStore(kStorageMac);
}

// The bytes the storage device is to hold for the file: its store image once prepared for the device.
std::vector<uint8_t> StoreImage(const CRemoteFile& file)
{
    CRemoteFile prepared;
    prepared.CopyFrom(file);
    prepared.PrepareForStore(kStorageMac);
    std::vector<uint8_t> image;
    int32_t length = 0;
    for (uint32_t chunk = 0;; ++chunk) {
        const std::vector<char> bytes = prepared.GetChunk(chunk, length);
        if (bytes.empty())
            return image;
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
}

std::vector<uint8_t> InfoImage(const CRemoteFile& file)
{
    CRemoteFile prepared;
    prepared.CopyFrom(file);
    prepared.PrepareForStore(kStorageMac);
    int32_t length = 0;
    const std::vector<char> bytes = prepared.GetInfoData(length);
    return {bytes.begin(), bytes.end()};
}

// The whole file in its archive form, to tell whether a file changed.
std::vector<char> Contents(const CRemoteFile& file)
{
    CRemoteFile copy;
    copy.CopyFrom(file);
    CXPArchive archive;
    copy.Serialize(archive);
    return archive.GetData(archive.GetPosition(), 0);
}

// What a test does to the storage device's answers: the first answer to the named request is edited, and a
// marker follows the answer to `markAfter` (by default that same request), so that the test knows when the
// program has handled everything up to it.
struct CAnswerEdit {
    int32_t command = 0;
    int32_t subIndex = 0;
    std::function<void(CEmuFrame&)> edit;
    std::optional<std::pair<int32_t, int32_t>> markAfter;
};

class R7BRemoteFileTest : public ::testing::Test {
protected:
    R7BRemoteFileTest()
    {
        m_emulated =
            &m_emulator.AddDevice({CEmulator::DeviceAddress(0), EmuInfoRecord(501, kMacBytes, "Storage"), true});
        m_emulated->SetRequestHandler([this, storage = m_storage.Handler()](const CEmuFrame& request) {
            auto answers = storage(request);
            std::lock_guard guard(m_editLock);
            if (!answers || answers->empty() || !m_edit)
                return answers;
            const auto asked = std::make_pair(request.command, request.subIndex);
            const auto edited = std::make_pair(m_edit->command, m_edit->subIndex);
            if (asked == edited && !m_edited) {
                m_edited = true;
                m_edit->edit(answers->front());
            }
            if (asked == m_edit->markAfter.value_or(edited))
                answers->push_back(MarkerFrame());
            return answers;
        });
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        // Found as discovery finds it: the answer to the information request tells the firmware.
        const std::vector<uint8_t> info = EmuInfoRecord(501, kMacBytes, "Storage");
        const CDeviceMessage reply(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, int32_t(info.size()), info.data());
        auto device = m_core->CreateDeviceFromReply(reply, m_emulated->Address(), "127.0.0.1", nullptr);
        m_device = dynamic_cast<CR7BDevice*>(device.get());
        m_core->AddDevice(std::move(device), 0, false);
    }

    ~R7BRemoteFileTest() override
    {
        m_device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    // A device-information answer with the next marker firmware; the device takes it as it arrives.
    CEmuFrame MarkerFrame()
    {
        std::vector<uint8_t> info = EmuInfoRecord(501, kMacBytes, "Storage");
        const std::vector<uint8_t> word = [&] {
            std::vector<uint8_t> bytes;
            EmuPutInt32(bytes, ++m_marker);
            return bytes;
        }();
        std::copy(word.begin(), word.end(), info.begin() + 8 + 60);
        return CEmuFrame{-1, 0, DEVCMD_GET_INFO, info};
    }

    void EditAnswers(std::optional<CAnswerEdit> edit)
    {
        std::lock_guard guard(m_editLock);
        m_edit = std::move(edit);
        m_edited = false;
    }

    // Waits until the program has handled the next marker, and with it every answer sent before.
    bool NextMarkerHandled()
    {
        const int32_t marker = ++m_markersHandled;
        return RunUntil([&] { return m_device->GetFirmwareVersion() == marker; });
    }

    int Refreshes() const { return m_window.Count(WM_REFRESH_RIGHT_PANE); }

    // Waits until the session's read of the stored file has run: its chunks were asked for and it ended. (The
    // right pane alone tells nothing: the information answer refreshes it too.)
    bool ReadBack(size_t readsBefore)
    {
        return RunUntil(
            [&] { return m_storage.ReadsReceived().size() > readsBefore && !m_device->IsReadingRemoteFile(); });
    }

    // Connects reading the device (the session that reads the stored file back) and waits until it is online.
    void Connect()
    {
        m_device->Connect(m_core->GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return m_device->IsOnline() && m_emulated->OpenConnections() == 1; }));
    }

    void Reconnect()
    {
        m_device->Disconnect();
        ASSERT_TRUE(RunUntil([&] { return m_emulated->OpenConnections() == 0; }));
        Connect();
    }

    // Stores the file through the storage slot and waits until the device has taken its info image.
    void Store(const CRemoteFile& file)
    {
        const int refreshes = Refreshes();
        const int infos = m_storage.InfoCount();
        m_device->BeginRemoteFileStore(file, m_core->GetRemoteFileProgress());
        ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == infos + 1 && Refreshes() > refreshes; }));
    }

    static constexpr int32_t kFirstMarker = 200200;

    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmuRemoteStorage m_storage;
    CEmulatedDevice* m_emulated = nullptr;
    CCountingMainWindow m_window;
    std::unique_ptr<CCore> m_core;
    CR7BDevice* m_device = nullptr;

    std::mutex m_editLock;
    std::optional<CAnswerEdit> m_edit;
    bool m_edited = false;
    int32_t m_marker = kFirstMarker;         // the last marker sent (emulator thread, under m_editLock)
    int32_t m_markersHandled = kFirstMarker; // the last marker the test waited for
};

} // namespace

TEST_F(R7BRemoteFileTest, TheFileGoesToTheDeviceInChunksWithProgressAndComesBackEqualAtTheNextSession)
{
    struct Case {
        uint32_t imageBytes;
        std::vector<std::pair<int32_t, size_t>> chunks;
    };
    const Case cases[] = {
        {2500, {{0, 1024}, {1, 1024}, {2, 452}}},
        {2048, {{0, 1024}, {1, 1024}}},
        {3000, {{0, 1024}, {1, 1024}, {2, 952}}},
    };
    ASSERT_NE(m_device, nullptr);
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageBytes);
        CRemoteFile& edited = m_core->GetRemoteFile();
        FillFile(edited, "Hall " + std::to_string(c.imageBytes), c.imageBytes);
        const std::vector<char> editedBefore = Contents(edited);
        const size_t chunksBefore = m_storage.ChunksReceived().size();

        const int refreshes = Refreshes();
        const int infos = m_storage.InfoCount();
        CRemoteFileLoadSaveInfo& progress = m_core->GetRemoteFileProgress();
        m_device->BeginRemoteFileStore(edited, progress);
        EXPECT_EQ(progress.active, 1u);
        EXPECT_EQ(progress.total, uint32_t(c.chunks.size()));
        EXPECT_EQ(progress.done, 0u);
        // Each acknowledged chunk repaints the progress too: the store ends with the info image.
        ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == infos + 1 && Refreshes() > refreshes; }));

        // Each chunk once, in order, then the end and the info image of the file as prepared for this device.
        const auto chunks = m_storage.ChunksReceived();
        EXPECT_EQ(std::vector(chunks.begin() + std::ptrdiff_t(chunksBefore), chunks.end()), c.chunks);
        EXPECT_EQ(m_storage.Announced(), int32_t(c.imageBytes));
        EXPECT_EQ(m_storage.Image(), StoreImage(edited));
        EXPECT_EQ(m_storage.Image().size(), c.imageBytes);
        EXPECT_EQ(m_storage.Info(), InfoImage(edited));
        // Every acknowledged chunk was counted; the whole file is 100 %, which the progress keeps.
        EXPECT_EQ(progress.active, 1u);
        EXPECT_EQ(progress.done, uint32_t(c.chunks.size()));
        EXPECT_EQ(progress.GetPercent(), 100u);
        EXPECT_TRUE(m_device->HasRemoteFile());
        const CRemoteFileInfo& held = m_device->GetRemoteFile()->GetInfo();
        EXPECT_EQ(held.storageDevice, kStorageMac);
        EXPECT_EQ(held.imageSize, int32_t(c.imageBytes));
        EXPECT_EQ(Contents(edited), editedBefore); // the edited file is only read

        // The next session that reads the device finds the file there and brings it back whole.
        const std::vector<char> stored = Contents(*m_device->GetRemoteFile());
        m_device->GetRemoteFile()->Clear();
        const size_t readsBefore = m_storage.ReadsReceived().size();
        Reconnect();
        ASSERT_TRUE(ReadBack(readsBefore));
        const auto reads = m_storage.ReadsReceived();
        std::vector<std::pair<int32_t, int32_t>> expectedReads;
        for (const auto& [chunk, bytes] : c.chunks)
            expectedReads.emplace_back(chunk, int32_t(bytes));
        EXPECT_EQ(std::vector(reads.begin() + std::ptrdiff_t(readsBefore), reads.end()), expectedReads);
        EXPECT_TRUE(m_device->HasRemoteFile());
        EXPECT_EQ(Contents(*m_device->GetRemoteFile()), stored);
        EXPECT_EQ(m_device->GetRemoteFile()->GetPage(0)->GetName(), "Hall " + std::to_string(c.imageBytes) + " page");
        EXPECT_EQ(m_device->GetRemoteFile()->GetLogo().bytes, edited.GetLogo().bytes);
    }
}

TEST_F(R7BRemoteFileTest, ARefusedChunkEndsTheStoreAndItsProgress)
{
    Connect();
    FillFile(m_core->GetRemoteFile(), "Refused", 2500);
    m_storage.RefuseChunk(1, 1);
    EditAnswers(CAnswerEdit{CEmuRemoteStorage::kChunk, 1, [](CEmuFrame&) {}, std::nullopt});
    m_device->BeginRemoteFileStore(m_core->GetRemoteFile(), m_core->GetRemoteFileProgress());
    ASSERT_TRUE(NextMarkerHandled());

    const std::vector<std::pair<int32_t, size_t>> sent = {{0, 1024}, {1, 1024}};
    EXPECT_EQ(m_storage.ChunksReceived(), sent);
    EXPECT_EQ(m_storage.EndCount(), 0);
    EXPECT_EQ(m_storage.InfoCount(), 0);
    EXPECT_TRUE(m_storage.Image().empty());
    // No progress bar stands still at a third: the store is over.
    EXPECT_EQ(m_core->GetRemoteFileProgress().active, 0u);
    EXPECT_EQ(m_core->GetRemoteFileProgress().total, 0u);
    EXPECT_EQ(m_core->GetRemoteFileProgress().done, 0u);
}

TEST_F(R7BRemoteFileTest, ASecondAnswerToTheSameRequestMovesNothing)
{
    // Each answer of the store and of the read comes twice, as after a resend that crossed a slow answer.
    struct Case {
        const char* name;
        int32_t command;
        int32_t subIndex;
    };
    const Case cases[] = {
        {"begin", CEmuRemoteStorage::kBegin, 0},   {"chunk 0", CEmuRemoteStorage::kChunk, 0},
        {"chunk 2", CEmuRemoteStorage::kChunk, 2}, {"end", CEmuRemoteStorage::kEnd, 0},
        {"read 0", CEmuRemoteStorage::kRead, 0},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillFile(m_core->GetRemoteFile(), c.name, 2500);
        const auto chunksBefore = m_storage.ChunksReceived().size();
        const int endsBefore = m_storage.EndCount();
        m_emulated->SetRequestHandler([storage = m_storage.Handler(), c](const CEmuFrame& request) {
            auto answers = storage(request);
            if (answers && !answers->empty() && request.command == c.command && request.subIndex == c.subIndex)
                answers->push_back(answers->front());
            return answers;
        });
        ASSERT_NO_FATAL_FAILURE(Store(m_core->GetRemoteFile()));
        const auto chunks = m_storage.ChunksReceived();
        const std::vector<std::pair<int32_t, size_t>> once = {{0, 1024}, {1, 1024}, {2, 452}};
        EXPECT_EQ(std::vector(chunks.begin() + std::ptrdiff_t(chunksBefore), chunks.end()), once);
        EXPECT_EQ(m_storage.EndCount(), endsBefore + 1);
        EXPECT_EQ(m_storage.Image(), StoreImage(m_core->GetRemoteFile()));

        const std::vector<char> stored = Contents(*m_device->GetRemoteFile());
        m_device->GetRemoteFile()->Clear();
        const size_t readsBefore = m_storage.ReadsReceived().size();
        Reconnect();
        ASSERT_TRUE(ReadBack(readsBefore));
        EXPECT_EQ(Contents(*m_device->GetRemoteFile()), stored);
    }
}

TEST_F(R7BRemoteFileTest, DeletingClearsTheDevicesFileAndTheNextSessionFindsNone)
{
    Connect();
    FillFile(m_core->GetRemoteFile(), "Doomed", 2500);
    ASSERT_NO_FATAL_FAILURE(Store(m_core->GetRemoteFile()));
    ASSERT_TRUE(m_device->HasRemoteFile());
    const CUUID id = m_device->GetRemoteFile()->GetInfo().id;

    const int refreshes = Refreshes();
    m_device->SendRemoteFile();
    EXPECT_FALSE(m_device->HasRemoteFile());
    EXPECT_EQ(m_device->GetRemoteFile()->GetPageCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_storage.InfoCount() == 2 && Refreshes() > refreshes; }));

    // The info image the device got says: no name, no device, no lock, no image; the id stays the file's.
    const std::vector<uint8_t> sent = m_storage.Info();
    CRemoteFileInfo info;
    ASSERT_TRUE(LoadRemoteFileInfo(reinterpret_cast<const char*>(sent.data()), int32_t(sent.size()), info));
    EXPECT_TRUE(info.IsDefault());
    EXPECT_EQ(info.id, id);

    m_device->GetRemoteFile()->CopyFrom(m_core->GetRemoteFile());
    const size_t reads = m_storage.ReadsReceived().size();
    Reconnect();
    ASSERT_TRUE(RunUntil([&] { return !m_device->HasRemoteFile(); }));
    EXPECT_EQ(m_storage.ReadsReceived().size(), reads);
}

TEST_F(R7BRemoteFileTest, ADamagedReadIsRefusedAndLeavesEveryFileAsItWas)
{
    // The device holds file B; the program's copy of the device's file is A and its edited file C.
    CRemoteFile stored;
    FillFile(stored, "Stored on the device", 2500);
    m_storage.SetStored(StoreImage(stored), InfoImage(stored));
    CRemoteFile held;
    FillFile(held, "Known before", 1800);
    FillFile(m_core->GetRemoteFile(), "Being edited", 1200);
    const std::vector<char> heldBefore = Contents(held);
    const std::vector<char> editedBefore = Contents(m_core->GetRemoteFile());

    const auto setWord = [](size_t offset, int32_t value) {
        return [offset, value](CEmuFrame& answer) {
            std::vector<uint8_t> word;
            EmuPutInt32(word, value);
            std::copy(word.begin(), word.end(), answer.payload.begin() + std::ptrdiff_t(offset));
        };
    };
    const auto lastWord = [](int32_t value) {
        return [value](CEmuFrame& answer) {
            std::vector<uint8_t> word;
            EmuPutInt32(word, value);
            std::copy(word.begin(), word.end(), answer.payload.end() - 4);
        };
    };
    const auto cutTo = [](size_t bytes) { return [bytes](CEmuFrame& answer) { answer.payload.resize(bytes); }; };
    constexpr int32_t kGetInfo = CEmuRemoteStorage::kGetInfo;
    constexpr int32_t kRead = CEmuRemoteStorage::kRead;
    const int32_t infoBytes = int32_t(InfoImage(stored).size());

    struct Case {
        const char* name;
        CAnswerEdit edit;
    };
    const Case cases[] = {
        {"info answer of two bytes", {kGetInfo, 0, cutTo(2), {}}},
        {"info length beyond the answer", {kGetInfo, 0, setWord(0, infoBytes + 1), {}}},
        {"negative info length", {kGetInfo, 0, setWord(0, -4), {}}},
        {"info image cut short",
         {kGetInfo,
          0,
          [&](CEmuFrame& a) {
              setWord(0, infoBytes - 3)(a);
              cutTo(size_t(4 + infoBytes - 3))(a);
          },
          {}}},
        {"image size beyond any file", {kGetInfo, 0, lastWord(0x7FFFFFFF), {}}},
        {"negative image size", {kGetInfo, 0, lastWord(-2500), {}}},
        {"chunk answer of six bytes", {kRead, 1, cutTo(6), {}}},
        {"chunk number skipped ahead", {kRead, 1, setWord(0, 2), {}}},
        {"negative chunk number", {kRead, 0, setWord(0, -1), {}}},
        {"length above the chunk size", {kRead, 0, setWord(4, 1025), {}}},
        {"negative length", {kRead, 1, setWord(4, -1), {}}},
        {"length beyond the bytes sent", {kRead, 1, cutTo(8 + 900), {}}},
        {"truncated last chunk",
         {kRead,
          2,
          [&](CEmuFrame& a) {
              setWord(4, 400)(a);
              cutTo(8 + 400)(a);
          },
          {}}},
        {"image that is no remote file", {kRead, 0, setWord(8 + 4, 2), std::make_pair(kRead, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->Disconnect();
        ASSERT_TRUE(RunUntil([&] { return m_emulated->OpenConnections() == 0; }));
        m_device->GetRemoteFile()->CopyFrom(held);
        EditAnswers(c.edit);
        const size_t readsBefore = m_storage.ReadsReceived().size();
        Connect();
        ASSERT_TRUE(NextMarkerHandled());

        EXPECT_FALSE(m_device->IsReadingRemoteFile());
        EXPECT_EQ(Contents(*m_device->GetRemoteFile()), heldBefore);
        EXPECT_EQ(Contents(m_core->GetRemoteFile()), editedBefore);
        if (c.edit.command == kGetInfo) {
            EXPECT_EQ(m_storage.ReadsReceived().size(), readsBefore); // nothing asked for, nothing allocated
        }
    }

    // Undamaged, the same session brings the device's file in.
    EditAnswers(std::nullopt);
    const size_t readsBefore = m_storage.ReadsReceived().size();
    Reconnect();
    ASSERT_TRUE(ReadBack(readsBefore));
    EXPECT_EQ(Contents(*m_device->GetRemoteFile()), Contents(stored));
}
