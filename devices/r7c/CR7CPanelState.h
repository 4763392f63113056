#pragma once

#include <cstdint>

// The page and the selections of the R7C control panel: which page shows, which channel, EQ band, dynamic-EQ
// band and module slot the editing controls are bound to. The device owns it, so that its commands and its
// parameter access work the same with or without a panel; the panel shows what it holds and binds its controls
// to it. A plain value, UI thread only.
class CR7CPanelState {
public:
    // Pages; a page's number is also the command its tab sends.
    static constexpr int kOutputRouting = 0;
    static constexpr int kInputProc = 1;
    static constexpr int kOutputProc = 2;
    static constexpr int kPresets = 3;
    static constexpr int kSystem = 4;
    static constexpr int kModules = 5;
    static constexpr int kExportModule = 45;
    static constexpr int kFailover = 64;
    // Sub-pages of Input Proc.
    static constexpr int kEQSubPage = 6;
    static constexpr int kDEQSubPage = 7;

    int page = kInputProc;
    int inputSubPage = kEQSubPage;
    // 0-7 the inputs, 8-15 the outputs.
    int selectedChannel = 0;
    // The shown band number of the selected channel's band the band controls edit; -1 none.
    int selectedEQBand = -1;
    // 0-2; -1 none.
    int selectedDEQBand = -1;
    int selectedModuleSlot = 0;
    int moduleViewMode = 0;

    // The output 0-7 of the selected channel; -1 while an input is selected.
    int SelectedOutput() const { return selectedChannel >= 8 && selectedChannel < 16 ? selectedChannel - 8 : -1; }
};
