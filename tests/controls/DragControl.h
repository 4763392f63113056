#pragma once

#include "tests/controls/TestPanel.h"

// A fader-like control: a left-button drag sets its integer parameter to the distance the mouse moved down from
// where the drag started. It takes the capture for the drag, as every dragging widget does.
class DragControl : public CountingControl {
public:
    DragControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress& address, int32_t style = 0);

    int32_t value = 0;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override { return "DragControl"; }

private:
    CIntPoint m_dragStart;
    int32_t m_valueAtStart = 0;
};
