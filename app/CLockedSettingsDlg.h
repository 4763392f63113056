#pragma once
// "Create Locked Settings" (template 343): edits the lock bits of a copy of a device's settings record and preset
// header, one output channel at a time, each change reaching every output linked to that channel, and collects
// the file's password. The records are the caller's copies, so Cancel leaves the device untouched; the caller writes
// the file after OK. Each family registers its layout with its views (CFamilyViews). UI thread only.

#include "core/CLockLayout.h"
#include "platform/CDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDevice;

class CLockedSettingsDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 343;
    static constexpr int IDC_PASSWORD = 1306;
    static constexpr int IDC_LOCK_LIMITER = 1307;
    static constexpr int IDC_LOCK_DELAY = 1308;
    static constexpr int IDC_LOCK_PHASE = 1309;
    static constexpr int IDC_LOCK_MUTE = 1310;
    static constexpr int IDC_LOCK_GAIN = 1311;
    static constexpr int IDC_LOCK_HPF = 1312;
    static constexpr int IDC_LOCK_LPF = 1313;
    static constexpr int IDC_PEQ_BAND_1 = 1314; // to 1329
    static constexpr int IDC_CHANNEL_1 = 1330;  // to 1337
    static constexpr int IDC_LOCK_ALL_FIR = 1729;
    static constexpr int IDC_SELECT_ALL = 1741;
    static constexpr int IDC_SELECT_NONE = 1742;
    static constexpr int IDC_LOCK_BAND_GAIN = 1744;

    // Edits `settings` and (for the FIR lock) `header` in place; both must outlive the dialog. Bytes beyond a
    // record's end are never touched.
    CLockedSettingsDlg(CDevice* device, const CLockLayout& layout, std::vector<std::uint8_t>& settings,
                       std::vector<std::uint8_t>& header, CWnd* parent = nullptr);

    // UTF-8, read after OK. Never log or show it.
    const std::string& GetPassword() const { return m_password; }
    int GetSelectedChannel() const { return m_channel; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectChannel(int channel);
    void SetUpChannelButtons();
    void RefreshBoxes();
    void OnLockBox(int id);
    void SetAllBands(bool locked);
    // The bit(s) that box `id` stands for, at output k; the offset is -1 for a box the family lacks.
    std::pair<int, std::uint8_t> BitOf(int id, int output, int band) const;
    // The outputs a change on the selected channel reaches.
    std::vector<int> LinkedOutputs() const;
    std::uint8_t Byte(const std::vector<std::uint8_t>& bytes, int offset) const;
    void SetBits(std::vector<std::uint8_t>& bytes, int offset, std::uint8_t bits, bool set);
    int OutputCount() const;

    CDevice* m_device;
    const CLockLayout& m_layout;
    std::vector<std::uint8_t>& m_settings;
    std::vector<std::uint8_t>& m_header;
    int m_channel = 0;
    std::string m_password;
};
