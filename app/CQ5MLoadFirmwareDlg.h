#pragma once
// "Upgrade Firmware" (template 316), the firmware dialog of every family: tests the chosen file's header (the
// signature and a version newer than the device's) before a byte is sent, asks for confirmation, starts the
// upload through the device and shows its progress. "Firmware load complete" shows only when the device posts
// the confirmed end (10000); a failed upload posts CDSPDevice::kFirmwareProgressFailed, after which the device's
// own message has been shown and the dialog can be closed again. The dialog knows its device by key and looks it
// up in the model whenever it needs it, so a device removed while the dialog is open is never touched and its late
// progress is dropped. UI thread only.

#include "platform/CDialog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CDevice;
class IFamilyHost;

class CQ5MLoadFirmwareDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 316;
    static constexpr int IDC_SELECT = 1001;
    static constexpr int IDC_LOAD = 1004;
    static constexpr int IDC_FILE = 1005;
    static constexpr int IDC_PROGRESS = 1008;
    static constexpr int IDC_FILE_LABEL = 1179;

    // Registers itself as the firmware window of the model's device with that key until destroyed. An empty path
    // lets the user pick a file.
    CQ5MLoadFirmwareDlg(IFamilyHost& core, std::int32_t deviceKey, std::filesystem::path path, CWnd* parent = nullptr);
    ~CQ5MLoadFirmwareDlg() override;

    // The firmware version of a header as stored in a file (each byte bit-reversed), or nothing when the bytes are
    // fewer than the header or the signature is wrong.
    static std::optional<std::uint32_t> HeaderVersion(const std::uint8_t* stored, std::size_t size);

    bool IsUploading() const { return m_uploading; }

    void OnSelectFile();
    void OnLoadFirmware();
    void OnFirmwareProgress(int progress);

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnCancel() override;
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Warn(const std::string& text);
    void SetUploading(bool uploading);
    // The device, while the model still holds it.
    CDevice* Device() const;

    IFamilyHost& m_core;
    std::int32_t m_deviceKey;
    std::filesystem::path m_givenPath;
    bool m_completionAnnounced = false;
    bool m_uploading = false;
};
