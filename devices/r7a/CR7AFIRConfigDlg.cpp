/*
 * Edits a copy of a device's FIR state: the mode, the enabled and loaded masks of the outputs, the
 * flags, and the coefficient rows and file names. The constructor copies that state and binds the
 * click handlers. Each handler changes the members and then calls UpdateControls, which redraws
 * every control from them. Enabling and loading act on an output's whole link group. OnOK checks
 * that the enabled and loaded counts match, computes the delay compensation and sends everything
 * to the device, which no earlier step touches.
 */
#include "devices/r7a/CR7AFIRConfigDlg.h"

#include "core/IFamilyHost.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CModalService.h"

#include <filesystem>

using namespace r7a;

// With a null device the members keep their defaults: mode 0, empty masks and flags, and default
// rows.
CR7AFIRConfigDlg::CR7AFIRConfigDlg(CR7ADevice* device, CWnd* parent)
    : CDialog(IDD, parent), m_device(device), m_rows(std::make_unique<FirRows>())
{
    if (m_device != nullptr) {
        m_mode = m_device->m_header.firMode;
        m_enabled = m_device->m_header.firChannelMask;
        // Rows already enabled on the device count as loaded, so OnOK's count check passes without
        // reloading files.
        m_loaded = m_enabled;
        m_flags = m_device->m_header.firParameter;
        *m_rows = m_device->CurrentFirRows();
        m_names = m_device->CurrentFirNames();
    }
    const std::pair<int, std::uint8_t> radios[] = {{IDC_MODE_NOT_USED, FIR_MODE_NOT_USED},
                                                   {IDC_MODE_2X1024, FIR_MODE_2X1024},
                                                   {IDC_MODE_4X512, FIR_MODE_4X512},
                                                   {IDC_MODE_8X256, FIR_MODE_8X256}};
    // The structured binding is copied into its own capture, because a lambda cannot capture a
    // structured binding directly before C++20.
    for (const auto& [id, mode] : radios)
        OnClicked(id, [this, mode = mode] { OnModeChanged(mode); });
    // Each per-row control is its base id plus the row, so every id block must be consecutive for
    // kFirChannels rows.
    for (int row = 0; row < kFirChannels; ++row) {
        OnClicked(IDC_ENABLE + row, [this, row] { OnEnableChanged(row); });
        OnClicked(IDC_LOAD + row, [this, row] { LoadChannelCoefficients(row); });
    }
    OnClicked(IDC_AUTO_DELAY, [this] { OnAutoDelayChanged(); });
}

bool CR7AFIRConfigDlg::OnInitDialog()
{
    UpdateControls();
    for (int row = 0; row < kFirChannels; ++row)
        SetDlgItemText(IDC_CHANNEL + row, m_device != nullptr ? m_device->GetChannelName(row + 4) : std::string());
    return true;
}

std::uint8_t CR7AFIRConfigDlg::LinkGroup(int row) const
{
    // Without a device, each output forms a group by itself; row 2 gives 0b100.
    if (m_device == nullptr)
        return std::uint8_t(1u << row);
    // The link byte of an output has bit j set for output j+1 (its own bit included).
    return m_device->m_header.linkMasks[std::size_t(4 + row)] | std::uint8_t(1u << row);
}

void CR7AFIRConfigDlg::UpdateControls()
{
    const int radio = m_mode == FIR_MODE_2X1024  ? IDC_MODE_2X1024
                      : m_mode == FIR_MODE_4X512 ? IDC_MODE_4X512
                      : m_mode == FIR_MODE_8X256 ? IDC_MODE_8X256
                                                 : IDC_MODE_NOT_USED;
    // Relies on the four mode radio ids running consecutively from NOT_USED to 8X256.
    CheckRadioButton(IDC_MODE_NOT_USED, IDC_MODE_8X256, radio);
    const bool used = m_mode != FIR_MODE_NOT_USED;
    for (int row = 0; row < kFirChannels; ++row) {
        const bool enabled = (m_enabled >> row) & 1;
        const bool loaded = (m_loaded >> row) & 1;
        CheckDlgButton(IDC_ENABLE + row, enabled ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(IDC_ENABLE + row, used);
        CheckDlgButton(IDC_LOADED + row, loaded ? BST_CHECKED : BST_UNCHECKED);
        // The loaded boxes are display only; OnOK counts them to check the state.
        EnableDlgItem(IDC_LOADED + row, false);
        EnableDlgItem(IDC_LOAD + row, used && enabled);
        SetDlgItemText(IDC_FILE_NAME + row, loaded ? m_names[std::size_t(row)] : std::string());
    }
    CheckDlgButton(IDC_AUTO_DELAY, (m_flags & FIR_FLAG_AUTO_DELAY) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CR7AFIRConfigDlg::OnModeChanged(std::uint8_t mode)
{
    // Clicking the current mode again does nothing and gives no warning.
    if (mode == m_mode)
        return;
    // Only leaving a used mode asks for confirmation and erases the rows and names.
    if (m_mode != FIR_MODE_NOT_USED) {
        if (!ShowWarning(1, "This will erase any loaded FIR coefficients")) {
            UpdateControls(); // the radio buttons go back
            return;
        }
        for (auto& row : *m_rows)
            row.fill(0);
        for (auto& name : m_names)
            name.clear();
    }
    m_mode = mode;
    // Every mode change clears both masks, so all outputs must be enabled and loaded again.
    m_enabled = 0;
    m_loaded = 0;
    if (mode != FIR_MODE_NOT_USED)
        m_flags |= FIR_FLAG_AUTO_DELAY;
    UpdateControls();
}

void CR7AFIRConfigDlg::OnEnableChanged(int row)
{
    const std::uint8_t group = LinkGroup(row);
    // A tick in NOT_USED mode falls to the else branch and clears the group.
    if (IsDlgButtonChecked(IDC_ENABLE + row) == BST_CHECKED && m_mode != FIR_MODE_NOT_USED) {
        int ticked = 0;
        for (int r = 0; r < kFirChannels; ++r)
            ticked += IsDlgButtonChecked(IDC_ENABLE + r) == BST_CHECKED ? 1 : 0;
        // ticked includes the clicked box, which the group's bit count also includes, hence the
        // minus 1. With 2 boxes ticked and a 2-output group, 2-1+2 = 3 is compared with the mode's
        // maximum.
        if (ticked - 1 + CountSetBits8(group) > GetFIRMaxChannels(m_mode)) {
            // m_enabled is not changed, so the final UpdateControls clears the tick again.
            ShowWarning(0, "Too many channels enabled. Change FIR config mode or disable another channel first");
        } else {
            m_enabled |= group;
            // Redraws before the file dialog opens. If that dialog is cancelled, the group stays
            // enabled but not loaded, and OnOK refuses to close.
            UpdateControls();
            LoadChannelCoefficients(row);
        }
    } else {
        // Clearing the group leaves its rows and names in place, but UpdateControls shows names
        // only for loaded rows.
        m_enabled &= std::uint8_t(~group);
        m_loaded &= std::uint8_t(~group);
    }
    UpdateControls();
}

void CR7AFIRConfigDlg::OnAutoDelayChanged()
{
    if (IsDlgButtonChecked(IDC_AUTO_DELAY) == BST_CHECKED)
        m_flags |= FIR_FLAG_AUTO_DELAY;
    else
        m_flags = 0;
    UpdateControls();
}

void CR7AFIRConfigDlg::LoadChannelCoefficients(int row)
{
    CFileDialogOptions options;
    options.title = "Open FIR Coefficients File";
    options.filter = "CSV & TXT Coefficient Files (*.txt;*.csv)|*.txt;*.csv||";
    options.defaultExtension = "txt";
    const auto path = CModalService::Get().GetOpenFileName(options);
    // A cancelled file dialog leaves all state unchanged.
    if (!path)
        return;
    const auto taps = unsigned(GetFIRTapCount(m_mode));
    FirRow& source = (*m_rows)[std::size_t(row)];
    // A failed read returns before any mask or name is changed.
    if (!ReadFIRCoefficients(std::filesystem::path(*path), source, taps))
        return;
    const std::string name = std::filesystem::path(*path).filename().string();
    const std::uint8_t group = LinkGroup(row);
    for (int r = 0; r < kFirChannels; ++r) {
        if (((group >> r) & 1) == 0)
            continue;
        if (r != row) {
            FirRow& copy = (*m_rows)[std::size_t(r)];
            copy.fill(0);
            // Each linked row gets the first taps of the source row, and its later entries stay
            // zero.
            std::copy_n(source.begin(), taps, copy.begin());
        }
        m_loaded |= std::uint8_t(1u << r);
        m_names[std::size_t(r)] = name;
    }
    UpdateControls();
}

void CR7AFIRConfigDlg::OnOK()
{
    int loaded = 0;
    int enabled = 0;
    for (int row = 0; row < kFirChannels; ++row) {
        loaded += IsDlgButtonChecked(IDC_LOADED + row) == BST_CHECKED ? 1 : 0;
        enabled += IsDlgButtonChecked(IDC_ENABLE + row) == BST_CHECKED ? 1 : 0;
    }
    // Only the counts are compared, not which rows are ticked.
    if (loaded != enabled) {
        ShowWarning(0, "Not all enabled channels have coefficients loaded");
        return;
    }
    const bool automatic = IsDlgButtonChecked(IDC_AUTO_DELAY) == BST_CHECKED;
    m_flags = automatic ? (m_flags | FIR_FLAG_AUTO_DELAY) : 0;
    const auto taps = unsigned(GetFIRTapCount(m_mode));
    const FirDelays delays = ComputeFIRDelayCompensation(*m_rows, m_mode, m_enabled, taps, automatic);
    // Without a device nothing is sent, but the dialog still closes and its getters hold the
    // result.
    if (m_device != nullptr)
        m_device->SendFIRConfig(m_mode, m_enabled, *m_rows, m_flags, delays, m_names, 0);
    CDialog::OnOK();
}
