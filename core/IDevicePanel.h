#pragma once

#include "foundation/types/CIntRect.h"

#include <vector>

class CBaseControlPanel;

// What a device asks of its drawn control panel, for every family. The family's panel library implements it and
// registers its maker (CFamilyViews::makePanel), so the device model never includes a control. Page numbers and
// main-page views are the family's own constants. None of these paints: the device posts the repaint itself.
// UI thread only.
class IDevicePanel {
public:
    virtual ~IDevicePanel() = default;

    // The panel the main window shows and repaints; only compared and posted, never called by the model.
    virtual CBaseControlPanel* GetControlPanel() = 0;
    // Whether a window shows the panel now.
    virtual bool IsShown() const = 0;
    virtual int GetCurrentPage() const = 0;
    virtual int GetSelectedChannel() const = 0;
    // What the main page shows: the command id of its view, in the family's numbers.
    virtual int GetMainView() const = 0;
    virtual void SetMainView(int view) = 0;
    // The module library beside the main page; a family without one never shows it.
    virtual bool IsModuleLibraryShown() const { return false; }
    virtual void SetModuleLibraryShown(bool) {}
    // Un-hovers the control the mouse is over, as if the mouse had left, and returns its rectangle to repaint
    // (empty when none was hovered); for a page about to be rebuilt under the mouse.
    virtual CIntRect ForgetHoveredControl() { return CIntRect(); }

    // Shows the page: visibility of its sections by model, lock and permissions, its controls current.
    virtual void ShowPage(int page) = 0;
    // Applies the device's state and values to the current page and returns what to repaint: the whole view when
    // a control was shown or hidden, else the controls whose values changed (nothing when none did).
    virtual std::vector<CIntRect> RefreshPage() = 0;
    // Makes the channel the selected one and rebinds the controls that follow it.
    virtual void SelectChannel(int channel) = 0;
    // Gives the sample rate to the EQ graphs and lays the panel out again at its size.
    virtual void ApplySampleRate(int rate) = 0;

    // Mark curves for recomputation after bulk changes of the settings.
    virtual void InvalidateEQCurves() = 0;
    virtual void InvalidateDEQCurves() = 0;
    virtual void InvalidateGEQCurves() = 0;
    virtual void RefreshCompressorGraphs() = 0;
    // Every curve at once, after a whole settings set was replaced.
    virtual void InvalidateAllCurves()
    {
        InvalidateEQCurves();
        InvalidateDEQCurves();
        InvalidateGEQCurves();
        RefreshCompressorGraphs();
    }

    // Every channel's EQ graph draws the other channels' curves as well, or stops.
    virtual void ShowGlobalEQ(bool show) = 0;
    // Opens the preset list's name editor on the row; false when no window shows the list.
    virtual bool BeginPresetRename(int row) = 0;
};
