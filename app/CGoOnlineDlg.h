#pragma once
// The "Go Online" dialog (template 327): asks, when the system goes online, whether the devices' settings or
// the document's settings win, and whether to remember that choice. The control states are kept here by id,
// so the dialog's logic is the same whoever shows the controls. UI thread only.

class CGoOnlineDlg {
public:
    static constexpr int IDD = 327;
    static constexpr int IDC_GET_FROM_DEVICES = 1023;
    static constexpr int IDC_SEND_FROM_FILE = 1024;
    static constexpr int IDC_REMEMBER = 1025;

    // What the controls show between opening and closing.
    struct Controls {
        int radio = IDC_GET_FROM_DEVICES;
        bool remember = false;
    };

    // Shows the dialog modally; IDOK after "Go Online", IDCANCEL otherwise.
    int DoModal();

    // Opening: the first choice is selected and the box is clear.
    void OnInitDialog();
    // "Go Online": the results are read from the controls.
    void OnOK();

    Controls& GetControls() { return m_controls; }
    // Valid after OK.
    bool GetFromDevices() const { return m_getFromDevices; }
    bool GetRemember() const { return m_remember; }

private:
    Controls m_controls;
    bool m_getFromDevices = true;
    bool m_remember = false;
};
