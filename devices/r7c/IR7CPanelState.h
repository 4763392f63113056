#pragma once

// The selection state of the R7C control panel that the device's parameter access reads. The family's panel
// implements it beside IDevicePanel; without a panel the device reads no selection.
class IR7CPanelState {
public:
    virtual ~IR7CPanelState() = default;
    // The Input Proc page's sub-page: 6 EQ, 7 dynamic EQ.
    virtual int GetInputSubPage() const = 0;
    // The shown EQ band the editing controls are bound to; -1 when none.
    virtual int GetSelectedEQBand() const = 0;
    virtual int GetSelectedModuleSlot() const = 0;
};
