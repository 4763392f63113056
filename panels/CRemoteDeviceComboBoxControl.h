#pragma once

#include "controls/CComboBoxControl.h"

// The picker of the device that stores the remote file: one entry per storage device (its name, its device key as
// value). Besides the name an entry shows a dot when that device holds a remote file and a padlock left of the dot
// when that file is locked with a lock code; the room for both stays free either way. UI thread only.
class CRemoteDeviceComboBoxControl : public CComboBoxControl {
public:
    CRemoteDeviceComboBoxControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const CParamAddress* address, uint32_t highlightArgb, int32_t style);
    ~CRemoteDeviceComboBoxControl() override;

    // Where an entry drawn in the rectangle puts its indicators: the stored-file dot at the right end and the
    // padlock left of it (squares of the rectangle's height, inset by 2 pixels).
    static CIntRect DotRect(const CIntRect& rect);
    static CIntRect LockRect(const CIntRect& rect);
    // Whether the entry's device holds a non-empty remote file, and whether that file has a lock code.
    bool HoldsFile(int32_t item) const;
    bool HoldsLockedFile(int32_t item) const;

    // CComboBoxControl
    void DrawList(CDC* dc, CGraphics* graphics, int32_t item, const CIntRect& rect, CColour colour) override;
};
