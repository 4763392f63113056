#pragma once
// The permissions dialog of a ZKN52 device (template 348): "Disable Edit" and "Disable View" of the output gains, EQ
// and crossovers, network matrix, delay and limiters, a view box of the output phase, both columns of the output
// mutes, and the preset, linking and file boxes. Bits 17-31 have no box and come back cleared. UI thread only.

#include "panels/CEditControlPanelAccessDlg.h"

class CZKN52EditControlPanelAccessDlg : public CEditControlPanelAccessDlg {
public:
    static constexpr std::uint32_t IDD = 348;

    // The box of each bit of the word, bit 0 first; 0 for a bit without one.
    static const std::array<int, 32>& BoxOfBit();

    CZKN52EditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent = nullptr);
};
