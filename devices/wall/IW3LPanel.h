#pragma once

// What a W3L device asks of its drawn panel beyond every family's IDevicePanel: the panel library implements it,
// so that the device model never includes a control. None of these paints; the device posts the repaint. UI thread
// only.
class IW3LPanel {
public:
    virtual ~IW3LPanel() = default;

    // Lays the panel out again over its last client size, which ends by refreshing it from the device (the lock
    // caption and the firmware button follow).
    virtual void LayoutAgain() = 0;
    // Opens the page list's in-place name editor on the selected page; false when no window shows the list.
    virtual bool BeginPageNameEdit() = 0;
};
