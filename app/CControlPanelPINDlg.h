#pragma once
// "Enter PIN" (template 335): asks for a numeric PIN to lock or unlock a device, open a locked device's panel or
// load a locked remote file; when locking it can also carry the device's two lock options. The field takes digits
// only and is masked. The dialog judges nothing: the caller compares the PIN and counts wrong ones.
// UI thread only.

#include "platform/CDialog.h"

#include <cstdint>
#include <string>

class CDevice;

class CControlPanelPINDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 335;
    static constexpr int IDC_PIN = 1196;
    static constexpr int IDC_PROMPT = 1197;
    static constexpr int IDC_ALLOW_RECALL = 1269;
    static constexpr int IDC_ALLOW_RESTRICTED = 1270;
    static constexpr int IDC_EDIT_PERMISSIONS = 1271;

    CControlPanelPINDlg(std::string prompt, bool showRecallOption, bool showRestrictedOption, bool recallAllowed,
                        bool restrictedAllowed, std::uint32_t permissions, CDevice* device, int maxDigits,
                        CWnd* parent = nullptr);

    // Read after OK; meaningless after Cancel.
    std::int32_t GetEnteredPin() const { return m_pin; }
    bool IsRecallAllowed() const { return m_recallAllowed; }
    bool IsRestrictedAccessAllowed() const { return m_restrictedAllowed; }
    std::uint32_t GetPermissions() const { return m_permissions; }

    // The leading decimal digits of the text as a number; 0 when there are none.
    static std::int32_t ParsePin(const std::string& text);

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnEditPermissions();

    std::string m_prompt;
    bool m_showRecallOption;
    bool m_showRestrictedOption;
    bool m_recallAllowed;
    bool m_restrictedAllowed;
    std::uint32_t m_permissions;
    CDevice* m_device;
    int m_maxDigits;
    std::int32_t m_pin = 0;
};
