// The firmware dialog: its header test on its own, and uploads through it against the loopback emulator.

#include "app/CQ5MLoadFirmwareDlg.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

using FirmwareDlg = CQ5MLoadFirmwareDlg;

// These are the exact message box texts the dialog shows: kConfirm before an upload starts, and
// kComplete once the upload has finished.
constexpr const char* kConfirm = "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?";
constexpr const char* kComplete = "Firmware load complete. Now reboot the device.";

// A device that reports a firmware version, as the families do from their information record.
class CVersionedDspDevice : public CTestDspDevice {
public:
    using CTestDspDevice::CTestDspDevice;
    // Defaults to 1000, so the fixture's file at version 1001 is newer. Tests set other values,
    // including 0, to reach the refusals.
    int version = 1000;
    int GetFirmwareVersion() override { return version; }
};

// The model's main window: counts the connections it is told of.
class CConnectedWindow : public CWindow {
public:
    int connected = 0;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        // The comparison yields 0 or 1, so only WM_DEVICE_CONNECTED raises the count. Every
        // message returns 0.
        connected += message == WM_DEVICE_CONNECTED;
        return 0;
    }
};

// Scripted answers that also let the test look at the world at the moment a message box asks.
class CWatchingModals : public CScriptedModalService {
public:
    // Any unexpected request is reported as a test failure. The constructor installs this object
    // as the modal service and keeps the one it replaced.
    CWatchingModals() : CScriptedModalService([](const std::string& failure) { ADD_FAILURE() << failure; })
    {
        m_previous = CModalService::Set(this);
    }
    // Puts the previous service back so later code does not reach this one.
    ~CWatchingModals() override { CModalService::Set(m_previous); }
    std::function<void(const std::string&)> onMessageBox;

protected:
    // CModalService
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override
    {
        // The callback runs before the scripted answer is returned. It therefore sees the state at
        // the moment the box appears, not after the dialog reacts to the answer.
        if (onMessageBox)
            onMessageBox(text);
        return CScriptedModalService::DoMessageBox(text, caption, type);
    }

private:
    CModalService* m_previous = nullptr;
};

// Pumps platform events until done holds or the timeout passes, and returns which of the two
// happened. The default wait is 8 seconds.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 8000)
{
    return CPlatformApp::ProcessEventsUntil(done, timeoutMs);
}

// Turns the recorded requests into comparable strings: the text for message boxes, and the kind's
// name for any other request.
std::vector<std::string> Texts(const CScriptedModalService& modals)
{
    std::vector<std::string> texts;
    for (const CModalRequest& r : modals.Asked())
        texts.push_back(r.kind == ModalKind::MessageBox ? r.text : ModalKindName(r.kind));
    return texts;
}

} // namespace

TEST(CQ5MLoadFirmwareDlg, ReadsTheSignatureAndVersionFromBitReversedBytes)
{
    struct Case {
        std::vector<std::uint8_t> stored;
        std::optional<std::uint32_t> version;
    };
    // Builds a header of 0x55 bytes, 30 long by default, with the stored signature in bytes 0 to 3
    // and a version in bytes 20 and 21. Bytes 22 and 23 are set to zero.
    auto header = [](std::uint8_t v20, std::uint8_t v21, std::size_t size = 30) {
        std::vector<std::uint8_t> h(size, 0x55);
        const std::uint8_t magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
        std::copy(magic, magic + std::min<std::size_t>(4, size), h.begin());
        // The version bytes are written only when the buffer reaches them; a shorter size also
        // cuts the signature copy.
        if (size > 23) {
            h[20] = v20;
            h[21] = v21;
            h[22] = h[23] = 0;
        }
        return h;
    };
    std::vector<std::uint8_t> unreversed = header(0x80, 0);
    // Only the first two bytes change, so this row differs from the first row in its signature
    // alone.
    unreversed[0] = 0xDE;
    unreversed[1] = 0x51;
    const Case cases[] = {
        {header(0x80, 0), 1},                // 0x80 reversed is 1
        {header(0x01, 0x80), 0x0180},        // byte 20 is the least significant
        {header(0x80, 0, 29), std::nullopt}, // one byte short
        {unreversed, std::nullopt},          // signature written without reversing
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareDlg::HeaderVersion(c.stored.data(), c.stored.size()), c.version);
}

TEST(CQ5MLoadFirmwareDlg, WithAGivenFileOnlyConfirmationIsAskedAndWithoutOneTheFileIsPickedAtOnce)
{
    CCore core;
    // The device is added unconnected. The dialogs below are created but never asked to load.
    CDevice& device = *core.AddDevice(std::make_unique<CVersionedDspDevice>(&core), 0, false);
    {
        // A given path hides the file picking controls. The dialog is registered as the device's
        // firmware window until it is destroyed, as the check after the block shows.
        FirmwareDlg dlg(core, device.GetKey(), "/tmp/R7A.bin");
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(device.GetFirmwareWindow(), &dlg);
        for (int id : {FirmwareDlg::IDC_SELECT, FirmwareDlg::IDC_FILE, FirmwareDlg::IDC_FILE_LABEL})
            EXPECT_FALSE(dlg.IsDlgItemVisible(id)) << id;
        dlg.DestroyWindow();
    }
    EXPECT_EQ(device.GetFirmwareWindow(), nullptr);
    // Without a path, the open-file request is made during Create, and its answer fills the file
    // field.
    ScopedModalScript modals;
    modals->ExpectOpenFile("/somewhere/R7A_2.bin");
    FirmwareDlg dlg(core, device.GetKey(), {});
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.IsDlgItemVisible(FirmwareDlg::IDC_SELECT));
    EXPECT_EQ(dlg.GetDlgItemText(FirmwareDlg::IDC_FILE), "/somewhere/R7A_2.bin");
    EXPECT_EQ(modals->Asked().at(0).file.title, "Select Firmware File");
    EXPECT_EQ(modals->Asked().at(0).file.defaultExtension, "bin");
    dlg.DestroyWindow();
}

TEST(CQ5MLoadFirmwareDlg, AProgressOfCompleteTwiceAnnouncesOnce)
{
    CCore core;
    const std::int32_t key = core.AddDevice(std::make_unique<CVersionedDspDevice>(&core), 0, false)->GetKey();
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    FirmwareDlg dlg(core, key, "/tmp/R7A.bin");
    ASSERT_TRUE(dlg.Create());
    // Posts half progress, then complete twice; 10000 is the full scale, as the finished upload
    // below also shows. The second complete must not show a second announcement.
    for (int p : {5000, 10000, 10000})
        dlg.PostMessage(WM_FIRMWARE_PROGRESS, 0, std::make_unique<CFirmwareProgressPayload>(key, p));
    // Posted messages are handled only when drained, so all three are processed here, in order.
    dlg.DrainPostedMessages();
    EXPECT_EQ(Texts(modals.Service()), std::vector<std::string>{kComplete});
    EXPECT_TRUE(dlg.IsEnded());
    // Answering the completion box with OK ends the dialog with IDOK.
    EXPECT_EQ(dlg.GetResult(), IDOK);
    dlg.DestroyWindow();
}

TEST(CQ5MLoadFirmwareDlg, ProgressCountsOnlyFromItsOwnDeviceAndOnlyWhileTheModelHoldsIt)
{
    CCore core;
    CDevice* device = core.AddDevice(std::make_unique<CVersionedDspDevice>(&core), 0, false);
    const std::int32_t key = device->GetKey();
    // Any message box would fail the script, so this also proves that nothing was announced.
    ScopedModalScript modals; // no message box is expected
    {
        FirmwareDlg dlg(core, key, "/tmp/R7A.bin");
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(device->GetFirmwareWindow(), &dlg);
        dlg.PostMessage(WM_FIRMWARE_PROGRESS, 0, std::make_unique<CFirmwareProgressPayload>(key, 4000));
        // A payload for another key must neither move the bar nor announce, even when it reports
        // complete.
        dlg.PostMessage(WM_FIRMWARE_PROGRESS, 0, std::make_unique<CFirmwareProgressPayload>(key + 1, 10000));
        dlg.DrainPostedMessages();
        EXPECT_EQ(dlg.GetPos(FirmwareDlg::IDC_PROGRESS), 4000);

        // Posted while the device was there, delivered after the model deleted it.
        dlg.PostMessage(WM_FIRMWARE_PROGRESS, 0, std::make_unique<CFirmwareProgressPayload>(key, 10000));
        // The device is removed before draining, so the queued complete arrives for a device the
        // model no longer holds and must be dropped.
        core.RemoveDevice(key, false).reset();
        dlg.DrainPostedMessages();
        EXPECT_EQ(dlg.GetPos(FirmwareDlg::IDC_PROGRESS), 4000);
        EXPECT_FALSE(dlg.IsEnded());
        dlg.DestroyWindow();
    } // the dialog's end looks for the device again and finds none
    EXPECT_TRUE(modals->Asked().empty());
}

namespace {

class FirmwareDlgUploadTest : public ::testing::Test {
protected:
    FirmwareDlgUploadTest()
    {
        // One emulated device answers firmware requests through the transfer recorder.
        m_emulated = &m_emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
        m_emulated->SetRequestHandler(m_transfer.Handler());
        // The device port is read from the settings, so they are reloaded after the variable is
        // set, and again in teardown after it is restored.
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        CNetworkSettings::Reload();
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        m_device = static_cast<CVersionedDspDevice*>(
            m_core->AddDevice(std::make_unique<CVersionedDspDevice>(m_core.get()), 0, false));
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
        // 20 KiB plus 17 bytes at version 1001, which is newer than the device's default of 1000.
        m_file = FirmwareBytes(20 * 1024 + 17, 1001);
        WriteFile(m_folder / "R7A_new.bin", m_file);
        // Setup blocks until the model window has been told of exactly one connection.
        m_device->Connect(m_core->GetIoService(), 0);
        EXPECT_TRUE(RunUntil([&] { return m_window.connected == 1; }));
    }

    ~FirmwareDlgUploadTest() override
    {
        // Teardown order: disconnect, remove the device, deliver the frames still queued, detach
        // the window, and drop the model. Only then are the environment and settings put back.
        m_device->Disconnect();
        m_core->RemoveDevice(m_device->GetKey(), false).reset();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    // Presses "Load Firmware" on a dialog for the file and lets the upload run until the dialog ends or may be
    // left again.
    void Load(FirmwareDlg& dlg)
    {
        ASSERT_TRUE(dlg.Create());
        dlg.SimulateClick(FirmwareDlg::IDC_LOAD);
        // Drains on every pass because progress and results arrive as posted messages. Stops when
        // the dialog ends or the upload stops running, as after a fault, and waits at most 20
        // seconds.
        RunUntil(
            [&] {
                dlg.DrainPostedMessages();
                return dlg.IsEnded() || !dlg.IsUploading();
            },
            20000);
    }

    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmuFirmwareTransfer m_transfer;
    CEmulatedDevice* m_emulated = nullptr;
    CConnectedWindow m_window;
    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    std::unique_ptr<CCore> m_core;
    CVersionedDspDevice* m_device = nullptr; // owned by the model
};

} // namespace

TEST_F(FirmwareDlgUploadTest, CompleteShowsOnlyAfterTheDeviceAnsweredTheLastStep)
{
    CWatchingModals modals;
    // The device's answer to the end step must already be in when the completion message shows.
    int endsAtCompletion = -1;
    // Records how many end-step answers the emulator had given at the moment the completion box
    // appears.
    modals.onMessageBox = [&](const std::string& text) {
        if (text == kComplete)
            endsAtCompletion = m_transfer.EndCount();
    };
    // Yes answers the confirmation and OK answers the completion announcement.
    modals.ExpectMessageBox(IDYES);
    modals.ExpectMessageBox(IDOK);
    FirmwareDlg dlg(*m_core, m_device->GetKey(), m_folder / "R7A_new.bin");
    ASSERT_TRUE(dlg.Create());
    dlg.SimulateClick(FirmwareDlg::IDC_LOAD);
    // While chunks go out, both Load and Cancel are disabled, and a simulated Cancel click does
    // not end the dialog.
    EXPECT_FALSE(dlg.IsDlgItemEnabled(FirmwareDlg::IDC_LOAD));
    EXPECT_FALSE(dlg.IsDlgItemEnabled(IDCANCEL));
    dlg.SimulateClick(IDCANCEL); // refused while chunks go out
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_TRUE(RunUntil([&] { return dlg.IsEnded(); }, 20000));
    EXPECT_EQ(endsAtCompletion, 1);
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_EQ(dlg.GetPos(FirmwareDlg::IDC_PROGRESS), 10000);
    EXPECT_EQ(Texts(modals), (std::vector<std::string>{kConfirm, kComplete}));
    // The emulator must have received the file byte for byte, and every scripted answer must have
    // been used.
    EXPECT_EQ(m_transfer.File(), m_file);
    EXPECT_TRUE(modals.Unused().empty());
    dlg.DestroyWindow();
}

TEST_F(FirmwareDlgUploadTest, AFaultShowsTheDevicesMessageAndTheDialogCanBeClosed)
{
    // The emulator refuses chunk 3 with status 9, and both numbers appear in the message the
    // dialog shows.
    CEmuTransferFaults refuseChunk;
    refuseChunk.refuseChunk = 3;
    refuseChunk.refuseStatus = 9;
    m_transfer.SetFaults(refuseChunk);
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    FirmwareDlg dlg(*m_core, m_device->GetKey(), m_folder / "R7A_new.bin");
    Load(dlg);
    // After the fault the dialog stays open with Cancel enabled, and Cancel ends it with IDCANCEL.
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(
        Texts(modals.Service()),
        (std::vector<std::string>{kConfirm, "Error : The device refused firmware chunk 3 (status 9). Aborting."}));
    EXPECT_TRUE(dlg.IsDlgItemEnabled(IDCANCEL));
    dlg.SimulateClick(IDCANCEL);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    dlg.DestroyWindow();
}

TEST_F(FirmwareDlgUploadTest, AFileThatIsNotFirmwareOrNotNewerIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int deviceVersion;
        std::string message;
    };
    // 4096 bytes of a single value carry no signature.
    std::vector<std::uint8_t> foreign(4096, 0x42);
    // A device version of 0 counts as unknown and refuses even a version 5000 file. The row with
    // no bytes is never written, so its path does not exist.
    const Case cases[] = {
        {"foreign", foreign, 1000, "Firmware file is does not contain correct signature. Aborting."},
        {"short", FirmwareBytes(29, 2000), 1000, "Firmware file is does not contain correct signature. Aborting."},
        {"same version", FirmwareBytes(4096, 1000), 1000, "Firmware file version invalid. Aborting."},
        {"older", FirmwareBytes(4096, 999), 1000, "Firmware file version invalid. Aborting."},
        {"device version unknown", FirmwareBytes(4096, 5000), 0, "Firmware file version invalid. Aborting."},
        {"missing", {}, 1000, "Error opening firmware file. Aborting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = m_folder / (std::string("R7A_") + c.name + ".bin");
        // Skipping the write for empty bytes is what produces the open error.
        if (!c.bytes.empty())
            WriteFile(path, c.bytes);
        m_device->version = c.deviceVersion;
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        FirmwareDlg dlg(*m_core, m_device->GetKey(), path);
        ASSERT_TRUE(dlg.Create());
        dlg.SimulateClick(FirmwareDlg::IDC_LOAD);
        EXPECT_EQ(Texts(modals.Service()), std::vector<std::string>{c.message});
        // Still usable: another try is possible and the dialog can be left.
        EXPECT_TRUE(dlg.IsDlgItemEnabled(FirmwareDlg::IDC_LOAD));
        EXPECT_TRUE(dlg.IsDlgItemEnabled(IDCANCEL));
        dlg.DestroyWindow();
    }
    // Pumps events for 200 ms so that any traffic a refused attempt might have started reaches the
    // emulator before it is checked.
    RunUntil([] { return false; }, 200);
    // No upload was announced and no chunk arrived in any case.
    EXPECT_EQ(m_transfer.Announced(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_TRUE(m_transfer.ChunkOrder().empty());
}

TEST_F(FirmwareDlgUploadTest, NoAnswersTheConfirmationAndSendsNothing)
{
    ScopedModalScript modals;
    // Answering No leaves Load enabled and the device's upload state idle.
    modals->ExpectMessageBox(IDNO);
    FirmwareDlg dlg(*m_core, m_device->GetKey(), m_folder / "R7A_new.bin");
    ASSERT_TRUE(dlg.Create());
    dlg.SimulateClick(FirmwareDlg::IDC_LOAD);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(FirmwareDlg::IDC_LOAD));
    EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Idle);
    dlg.DestroyWindow();
}
