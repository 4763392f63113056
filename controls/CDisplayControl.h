#pragma once

#include "controls/CBaseControl.h"

// A control that only shows its parameter (meters, progress, pictures): the mouse does nothing to it and it
// shows no hover, so entering and leaving it repaint nothing. UI thread only.
class CDisplayControl : public CBaseControl {
public:
    using CBaseControl::CBaseControl;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnMouseLeave() override;
    CIntRect OnMouseEnter() override;
};
