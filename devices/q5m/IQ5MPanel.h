#pragma once

class CBaseControlPanel;
class CQ5MDevice;
class IFamilyHost;

// What a Q5M device asks of its control panel. The panel library (devices/q5m/panel/) implements it and installs
// its maker with CQ5MDevice::SetPanelMaker; until then a device has no panel and every panel condition is false.
// UI thread only.
class IQ5MPanel {
public:
    virtual ~IQ5MPanel() = default;

    // The panel the main window shows and repaints; only compared and posted, never called by the model.
    virtual CBaseControlPanel* GetControlPanel() = 0;
    // The panel is shown in its window.
    virtual bool IsShown() const = 0;
    virtual int GetCurrentPage() const = 0;
    virtual int GetSelectedChannel() const = 0;
    // Shows the page again with its layout and section visibility; the panel's refresh entry.
    virtual void ShowPage(int page) = 0;
    // Makes the channel the selected one and rebinds the controls that follow it.
    virtual void SelectChannel(int channel) = 0;
    // What page 0 shows: the command id of the Routing (8) or Limiters (9) view, or 29 for neither.
    virtual int GetMainView() const = 0;
    virtual void SetMainView(int view) = 0;
    // Every channel EQ graph shows (or stops showing) the other channels' curves.
    virtual void ShowGlobalEq(bool show) = 0;
    virtual void OnSampleRateChanged(int rate) = 0;
    // Marks every EQ, dynamic-EQ and compressor curve for rebuilding after a whole settings set was replaced.
    virtual void MarkGraphsDirty() = 0;
};
