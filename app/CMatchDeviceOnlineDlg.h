#pragma once
// The modeless dialog that offers a device found by discovery for matching: the user sends the
// settings of one of the system's offline devices of the same model to it (the offline device takes
// over the found device's network identity), or adds it as a new device whose settings are read
// from it. "Flash ID" makes the found device identify itself. The found device is always the first
// entry of the model's pending list; while it waits, the main window's timer shows this dialog.
// Every button does nothing when the pending list is empty. UI thread only.

#include "platform/CDialog.h"

class CCore;

class CMatchDeviceOnlineDlg : public CDialog {
public:
    static constexpr std::uint32_t kTemplateId = 333;
    static constexpr int IDC_FOUND_DEVICE = 1162;
    static constexpr int IDC_OFFLINE_DEVICES = 1000;
    static constexpr int IDC_SEND_SETTINGS = 1183;
    static constexpr int IDC_CREATE_NEW_DEVICE = 1192;
    static constexpr int IDC_FLASH_ID = 1163;

    // The window is made later, the first time a device waits (Create).
    explicit CMatchDeviceOnlineDlg(CCore& core);

    // True from the moment the main window decides to show the dialog until OK or Cancel.
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

    // Fills the dialog for the first pending device: its name, and the system's devices of its
    // model that have no MAC address yet, the first one selected.
    void RefreshList();

    // The found device's identity goes to the selected offline device, which is connected (sending
    // the file's settings) while online; the found device object is deleted. Closes with OK.
    void OnSendSettings();
    // The found device becomes a device of the system (read from the device while online). Closes
    // with OK.
    void OnCreateNewDevice();
    // Sends the identify frame's 16 header bytes as one datagram to the found device. Stays open.
    void OnFlashID();

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CCore& m_core;
    bool m_shown = false;
};
