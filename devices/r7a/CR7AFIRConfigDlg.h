#pragma once
// "FIR Configuration" (template 1675): chooses the FIR mode of an R7A device, which outputs run a FIR filter (a
// whole link group at a time) and the coefficient file of each, then sends the configuration on "Load". It works
// on a copy of the device's current FIR state; Cancel changes nothing. UI thread only.

#include "devices/r7a/R7AFir.h"
#include "platform/CDialog.h"

#include <cstdint>
#include <memory>

class CR7ADevice;

class CR7AFIRConfigDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 1675;
    static constexpr int IDC_MODE_NOT_USED = 1692;
    static constexpr int IDC_MODE_2X1024 = 1693;
    static constexpr int IDC_MODE_4X512 = 1694;
    static constexpr int IDC_MODE_8X256 = 1695;
    static constexpr int IDC_ENABLE = 1696;  // + row
    static constexpr int IDC_LOAD = 1704;    // + row
    static constexpr int IDC_LOADED = 1712;  // + row
    static constexpr int IDC_CHANNEL = 1720; // + row
    static constexpr int IDC_AUTO_DELAY = 1728;
    static constexpr int IDC_FILE_NAME = 1730; // + row

    explicit CR7AFIRConfigDlg(CR7ADevice* device, CWnd* parent = nullptr);

    std::uint8_t GetMode() const { return m_mode; }
    std::uint8_t GetEnabledMask() const { return m_enabled; }
    std::uint8_t GetLoadedMask() const { return m_loaded; }
    const r7a::FirRows& GetRows() const { return *m_rows; }
    const r7a::FirNames& GetNames() const { return m_names; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnModeChanged(std::uint8_t mode);
    void OnEnableChanged(int row);
    void OnAutoDelayChanged();
    void LoadChannelCoefficients(int row);
    void UpdateControls();
    // The outputs linked with output row+1, as a mask of rows (its own bit included).
    std::uint8_t LinkGroup(int row) const;

    CR7ADevice* m_device;
    std::uint8_t m_mode = 0;
    std::uint8_t m_enabled = 0;
    std::uint8_t m_loaded = 0;
    std::unique_ptr<r7a::FirRows> m_rows;
    std::int32_t m_flags = 0;
    r7a::FirNames m_names;
};
