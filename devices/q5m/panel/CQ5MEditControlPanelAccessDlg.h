#pragma once
// The permissions dialog of a Q5M device (template 341): output DEQ rows and a sample-rate box; the AES box only
// for the models with AES configuration, the sample-rate box not for the models that cannot switch it. UI thread
// only.

#include "panels/CEditControlPanelAccessDlg.h"

class CQ5MEditControlPanelAccessDlg : public CEditControlPanelAccessDlg {
public:
    static constexpr std::uint32_t IDD = 341;
    static constexpr int IDC_DISABLE_SAMPLE_RATE = 1297;

    // The box of each bit of the word, bit 0 first.
    static const std::array<int, 32>& BoxOfBit();

    CQ5MEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent = nullptr);

protected:
    // CEditControlPanelAccessDlg
    bool IsBoxShown(int box) const override;
};
