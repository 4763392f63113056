#pragma once
// "Edit Control Panel Permissions" (template 342): the permission word of an R7A device, one box per bit, in a
// "Disable Edit" and a "Disable View" column per panel section plus single boxes. Opened by the PIN dialog's
// "Edit" button when locking; the caller takes the word after OK. UI thread only.

#include "platform/CDialog.h"

#include <array>
#include <cstdint>

class CDevice;

class CR7AEditControlPanelAccessDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 342;
    static constexpr int IDC_DISABLE_OUTPUT_MUTES = 1300;
    static constexpr int IDC_HIDE_OUTPUT_MUTES = 1301;
    static constexpr int IDC_DISABLE_AES = 1298;
    static constexpr int IDC_DISABLE_FIR = 1738;

    // The box of each bit of the word, bit 0 first.
    static const std::array<int, 32>& BoxOfBit();

    CR7AEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent = nullptr);

    // The edited word; the word given until OK.
    std::uint32_t GetPermissions() const { return m_permissions; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnOutputMutesBox(int id, const char* warning);

    std::uint32_t m_permissions;
    CDevice* m_device;
};
