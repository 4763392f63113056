#pragma once
// The permissions dialog of an R7A device (template 342): input GEQ rows and an output-FIR box in place of the
// output DEQ rows and the sample-rate box; the AES box only for the models with AES configuration. UI thread only.

#include "panels/CEditControlPanelAccessDlg.h"

class CR7AEditControlPanelAccessDlg : public CEditControlPanelAccessDlg {
public:
    static constexpr std::uint32_t IDD = 342;
    static constexpr int IDC_DISABLE_FIR = 1738;

    // The box of each bit of the word, bit 0 first.
    static const std::array<int, 32>& BoxOfBit();

    CR7AEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent = nullptr);

protected:
    // CEditControlPanelAccessDlg
    bool IsBoxShown(int box) const override;
};
