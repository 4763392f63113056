#pragma once
// Asks for the preset number (1 to 30, starting at 30) under which every device of the system
// stores its current settings, and confirms that the presets at that number are erased. Ends with
// IDOK only after the user confirmed. UI thread only.

#include "platform/CDialog.h"

#include <cstdint>

class CStoreGlobalPresetDlg : public CDialog {
public:
    static constexpr std::uint32_t kTemplateId = 347;
    static constexpr int IDC_NUMBER = 1404;
    static constexpr int IDC_NUMBER_SPIN = 1405;
    static constexpr int kFirstNumber = 1;
    static constexpr int kLastNumber = 30;

    explicit CStoreGlobalPresetDlg(CWnd* parent = nullptr);

    // The chosen number minus 1; valid after IDOK.
    int32_t GetPresetIndex() const { return m_presetIndex; }

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int32_t m_presetIndex = kLastNumber - 1;
};
