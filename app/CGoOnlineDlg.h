#pragma once
// The "Go Online" dialog (template 327): asks, when the system goes online, whether the devices'
// settings or the document's settings win, and whether that choice is to be remembered.
// UI thread only.

#include "platform/CDialog.h"

class CGoOnlineDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 327;
    static constexpr int IDC_GET_FROM_DEVICES = 1023;
    static constexpr int IDC_SEND_FROM_FILE = 1024;
    static constexpr int IDC_REMEMBER = 1025;

    explicit CGoOnlineDlg(CWnd* parent = nullptr);

    // The results, read when "Go Online" closes the dialog.
    bool GetFromDevices() const { return m_getFromDevices; }
    bool GetRemember() const { return m_remember; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool m_getFromDevices = true;
    bool m_remember = false;
};
