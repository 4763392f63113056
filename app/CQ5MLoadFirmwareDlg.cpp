/*
 * Checks a firmware file on the UI thread, hands the upload to the device, then follows it through
 * progress messages the device posts to the window it was registered with. Each step looks the
 * device up again by key, so a device removed mid-way makes Load do nothing and its reports are
 * dropped. While an upload runs, Load and Cancel are disabled and OnCancel refuses to close. A
 * failure report releases them, and the final 10000 ends the dialog with OK.
 */
#include "app/CQ5MLoadFirmwareDlg.h"

#include "comm/CDSPDevice.h"
#include "comm/CFirmwareFile.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "platform/CModalService.h"

#include <array>
#include <fstream>

namespace {

// The device reports progress on this 0–10000 scale. Only this exact value counts as done.
constexpr int kProgressComplete = 10000;
constexpr std::array<std::uint8_t, 4> kSignature{0xDE, 0x51, 0xFF, 0x00};
constexpr std::size_t kVersionOffset = 20;

} // namespace

CQ5MLoadFirmwareDlg::CQ5MLoadFirmwareDlg(IFamilyHost& core, std::int32_t deviceKey, std::filesystem::path path,
                                         CWnd* parent)
    : CDialog(IDD, parent), m_core(core), m_deviceKey(deviceKey), m_givenPath(std::move(path))
{
    if (CDevice* device = Device())
        device->SetFirmwareWindow(this);
    OnClicked(IDC_SELECT, [this] { OnSelectFile(); });
    OnClicked(IDC_LOAD, [this] { OnLoadFirmware(); });
}

CQ5MLoadFirmwareDlg::~CQ5MLoadFirmwareDlg()
{
    // Progress posted after this would reach a window that no longer exists.
    CDevice* device = Device();
    // Cleared only if it still points at this dialog, so a window registered since then is left in
    // place.
    if (device && device->GetFirmwareWindow() == this)
        device->SetFirmwareWindow(nullptr);
}

CDevice* CQ5MLoadFirmwareDlg::Device() const
{
    return m_core.FindDevice(m_deviceKey);
}

std::optional<std::uint32_t> CQ5MLoadFirmwareDlg::HeaderVersion(const std::uint8_t* stored, std::size_t size)
{
    if (stored == nullptr || size < kFirmwareHeaderSize)
        return std::nullopt;
    std::array<std::uint8_t, kFirmwareHeaderSize> header{};
    // Bits are reversed first, so the signature is compared with the decoded bytes.
    for (std::size_t i = 0; i < header.size(); ++i)
        header[i] = ReverseBits(stored[i]);
    if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()))
        return std::nullopt;
    std::uint32_t version = 0;
    // Little-endian. Example: decoded bytes 20–23 holding 0x05, 0x01, 0x00, 0x00 give 0x0105, that
    // is 261.
    for (std::size_t i = 0; i < 4; ++i)
        version |= std::uint32_t(header[kVersionOffset + i]) << (8 * i);
    return version;
}

bool CQ5MLoadFirmwareDlg::OnInitDialog()
{
    SetRange(IDC_PROGRESS, 0, kProgressComplete);
    SetPos(IDC_PROGRESS, 0);
    // A path given by the caller is final, so its picker controls are hidden. The path still goes
    // into the hidden field because OnLoadFirmware reads it from there.
    if (!m_givenPath.empty()) {
        SetDlgItemText(IDC_FILE, m_givenPath.string());
        ShowDlgItem(IDC_SELECT, false);
        ShowDlgItem(IDC_FILE, false);
        ShowDlgItem(IDC_FILE_LABEL, false);
    } else {
        // With no path, the picker opens right away. Cancelling it leaves the field as it was.
        OnSelectFile();
    }
    return true;
}

void CQ5MLoadFirmwareDlg::OnSelectFile()
{
    CFileDialogOptions options;
    options.title = "Select Firmware File";
    options.filter = "Firmware Files (*.bin)|*.bin|All Files (*.*)|*.*||";
    options.defaultExtension = "bin";
    if (auto path = CModalService::Get().GetOpenFileName(options))
        SetDlgItemText(IDC_FILE, *path);
}

void CQ5MLoadFirmwareDlg::Warn(const std::string& text)
{
    MessageBox(text, "Sondera", MB_OK | MB_ICONEXCLAMATION);
}

void CQ5MLoadFirmwareDlg::SetUploading(bool uploading)
{
    m_uploading = uploading;
    EnableDlgItem(IDC_LOAD, !uploading);
    // The Close button stands for the system menu's Close item.
    EnableDlgItem(IDCANCEL, !uploading);
}

void CQ5MLoadFirmwareDlg::OnLoadFirmware()
{
    CDevice* device = Device();
    if (m_uploading || device == nullptr)
        return;
    // Read back from the field in both modes, so a given path and a picked one pass the same
    // checks.
    const std::filesystem::path path = GetDlgItemText(IDC_FILE);
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file || std::filesystem::is_directory(path)) {
        Warn("Error opening firmware file. Aborting.");
        return;
    }
    std::array<std::uint8_t, kFirmwareHeaderSize> stored{};
    file.read(reinterpret_cast<char*>(stored.data()), std::streamsize(stored.size()));
    // For a file shorter than the header, gcount is below the header size and HeaderVersion then
    // refuses it.
    const auto got = std::size_t(file.gcount());
    file.close();

    const auto version = HeaderVersion(stored.data(), got);
    if (!version) {
        Warn("Firmware file is does not contain correct signature. Aborting.");
        return;
    }
    const auto deviceVersion = std::uint32_t(device->GetFirmwareVersion());
    // A device version of 0 is refused, and so is any file version not above it. Example: with the
    // device at 261, a file of 261 is refused and 262 goes on.
    if (deviceVersion == 0 || *version <= deviceVersion) {
        Warn("Firmware file version invalid. Aborting.");
        return;
    }
    if (MessageBox("Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?", "Sondera",
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;

    // Reset before starting, so a completion from an earlier attempt can't block the new
    // announcement.
    m_completionAnnounced = false;
    SetPos(IDC_PROGRESS, 0);
    SetUploading(true);
    if (!device->UploadFile(path)) {
        // An upload already running was refused with its own message; no guess about the file is needed.
        if (!device->IsTransferBusy())
            Warn("Error : Wrong firmware file? Aborting.");
        // Nothing was sent, so nothing can be harmed by leaving: the dialog can be closed again.
        SetUploading(false);
        // SetUploading re-enabled Load; it is disabled again, so after a refused start only
        // closing remains.
        EnableDlgItem(IDC_LOAD, false);
    }
}

void CQ5MLoadFirmwareDlg::OnFirmwareProgress(int progress)
{
    if (progress == CDSPDevice::kFirmwareProgressFailed) {
        // The device has shown what failed; the user may close the dialog or try again.
        SetUploading(false);
        return;
    }
    SetPos(IDC_PROGRESS, progress);
    // The flag keeps a repeated 10000 from showing the message or ending the dialog a second time.
    if (progress == kProgressComplete && !m_completionAnnounced) {
        m_completionAnnounced = true;
        SetUploading(false);
        Warn("Firmware load complete. Now reboot the device.");
        EndDialog(IDOK);
    }
}

void CQ5MLoadFirmwareDlg::OnCancel()
{
    // Leaving while chunks go out would leave the device half-flashed with no one watching.
    if (m_uploading)
        return;
    CDialog::OnCancel();
}

LRESULT CQ5MLoadFirmwareDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_FIRMWARE_PROGRESS) {
        // Progress of another device, or of this one after the model let it go, is dropped.
        const auto* report = GetPayload<CFirmwareProgressPayload>();
        if (report && report->deviceKey == m_deviceKey && Device() != nullptr)
            OnFirmwareProgress(report->progress);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
