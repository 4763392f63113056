#pragma once
// The permissions dialog of an R7B device (template 346): local and network input matrix rows and a network output
// routing row in place of a single matrix row, no FIR, AES or sample-rate box. Every row is offered on every
// model, 508 included, though it has no network audio. UI thread only.

#include "panels/CEditControlPanelAccessDlg.h"

class CZKM61EditControlPanelAccessDlg : public CEditControlPanelAccessDlg {
public:
    static constexpr std::uint32_t IDD = 346;

    // The box of each bit of the word, bit 0 first.
    static const std::array<int, 32>& BoxOfBit();

    CZKM61EditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent = nullptr);
};
