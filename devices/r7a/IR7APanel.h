#pragma once

#include "foundation/types/CIntRect.h"

#include <vector>

class CBaseControlPanel;

// What an R7A device asks of its control panel. The panel library implements it and hands the device a factory
// (CR7ADevice::SetPanelMaker), so the device model never includes a control. UI thread only.
class IR7APanel {
public:
    // The pages, in the order of the page buttons' commands.
    enum Page : int {
        kPageMain = 0, // channel strips with the routing matrix or the limiters
        kPageEQ = 1,
        kPageDEQ = 2,
        kPageGEQ = 3,
        kPagePresets = 4,
        kPageSystem = 5,
        kPageMonitor = 6,
    };
    // The views of the main page.
    enum View : int {
        kViewRouting = 9,
        kViewLimiters = 10,
    };

    virtual ~IR7APanel() = default;

    // The panel the main window shows and repaints; only compared and posted by the model.
    virtual CBaseControlPanel* GetControlPanel() = 0;
    // Whether a window shows the panel now.
    virtual bool IsShown() const = 0;
    virtual int GetCurrentPage() const = 0;
    virtual int GetSelectedChannel() const = 0;
    virtual int GetMainViewMode() const = 0;
    virtual void SetMainViewMode(int mode) = 0;
    virtual bool IsModuleLibraryShown() const = 0;
    virtual void SetModuleLibraryShown(bool shown) = 0;
    // Shows the page: visibility of its sections, its controls current; pages 0 and 6 are laid out again.
    // Does not paint.
    virtual void ShowPage(int page) = 0;
    // Applies the device's state (lock, permissions, routing and FIR settings) and values to the current page
    // and returns what to repaint: the whole view when a control was shown or hidden, else the controls whose
    // values changed (nothing when none did). Does not paint.
    virtual std::vector<CIntRect> RefreshPage() = 0;
    virtual void SelectChannel(int channel) = 0;
    // Gives the sample rate to every channel's EQ graph and lays the panel out again at its size. Does not
    // paint.
    virtual void ApplySampleRate(int rate) = 0;
    // Marks curves for recomputation after bulk changes of the settings; does not paint.
    virtual void InvalidateEQCurves() = 0;
    virtual void InvalidateDEQCurves() = 0;
    virtual void InvalidateGEQCurves() = 0;
    virtual void RefreshCompressorGraphs() = 0;
    // Every channel's EQ graph draws the other channels' curves as well, or stops; does not paint.
    virtual void ShowGlobalEQ(bool show) = 0;
    // Opens the preset list's name editor on the row; false when no window shows the list.
    virtual bool BeginPresetRename(int row) = 0;
};
