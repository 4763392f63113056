#pragma once

#include "controls/CScrollableListControl.h"

#include <cstdint>
#include <string>
#include <vector>

// What the lists of remote-control targets (gains, mutes, presets) and their trees share: the look (white text
// and frame on black, the accent colour behind the selected row, "Oxygen" 11 points), the pressed state between a
// left press inside the list and the release, and a redraw only for a bound value that says something. The
// panels that own a list fill its rows; the list reads the model only to name them. UI thread only.
class CTargetListControl : public CScrollableListControl {
public:
    CTargetListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t left,
                       int32_t top, int32_t right, int32_t bottom);

    bool IsPressed() const { return m_pressed; }

    // CScrollableListControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    // CBaseControl
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    CIntRect OnMouseLeave() override;

protected:
    // A left press inside the visible list, off the scroll bar, fell on the row (the lower one on the line between
    // two rows), before the list selects it and scrolls it into view. Nothing here.
    virtual void OnRowPressed(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty);
    // The row under a point of the list, off the scroll bar, the lower one on the line between two rows; -1
    // when there is none.
    int32_t RowUnder(const CIntPoint& point) const;

private:
    bool m_pressed = false;
};
