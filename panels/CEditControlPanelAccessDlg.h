#pragma once
// "Edit Control Panel Permissions": the permission word of a locked device, one box per bit (a set bit disables),
// in a "Disable Edit" and a "Disable View" column per panel section plus single boxes. Each family names its
// template and which box stands for which bit, and hides the boxes its model does not offer; a hidden box keeps
// the state of its bit. Opened by the PIN dialog's "Edit" button when locking; the caller takes the word after OK.
// UI thread only.

#include "platform/CDialog.h"

#include <array>
#include <cstdint>

class CDevice;

class CEditControlPanelAccessDlg : public CDialog {
public:
    static constexpr int IDC_DISABLE_OUTPUT_MUTES = 1300;
    static constexpr int IDC_HIDE_OUTPUT_MUTES = 1301;
    static constexpr int IDC_DISABLE_AES = 1298;

    // The edited word; the word given until OK.
    std::uint32_t GetPermissions() const { return m_permissions; }

protected:
    CEditControlPanelAccessDlg(std::uint32_t templateId, const std::array<int, 32>& boxOfBit, std::uint32_t permissions,
                               CDevice* device, CWnd* parent);

    // Whether the device's model offers the box; every box by default.
    virtual bool IsBoxShown(int box) const;
    CDevice* GetDevice() const { return m_device; }

    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Ticking an output-mute box warns; unticking says nothing.
    void OnDisableOutputMutes();
    void OnHideOutputMutes();

    const std::array<int, 32>& m_boxOfBit;
    std::uint32_t m_permissions;
    CDevice* m_device;
};
