#pragma once
// "Enter Password" (template 344): asks for the password of a locked preset file. Any text is taken, the empty one
// too; the caller compares it. UI thread only.

#include "platform/CDialog.h"

#include <string>

class CPasswordDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 344;
    static constexpr int IDC_PASSWORD = 1338;
    static constexpr int IDC_PROMPT = 1339;

    explicit CPasswordDlg(std::string prompt, CWnd* parent = nullptr);

    // UTF-8, read after OK. Never log or show it.
    const std::string& GetPassword() const { return m_password; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_prompt;
    std::string m_password;
};
